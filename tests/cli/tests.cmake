zendrel_add_test(NAME tst_cliimport SOURCES cli/tst_cliimport.cpp CLI)
