zendrel_add_test(NAME tst_exportcommand SOURCES cli/tst_exportcommand.cpp CLI)
