zendrel_add_test(NAME tst_cli_database SOURCES cli/tst_cli_database.cpp CLI)
zendrel_add_test(NAME tst_exportcommand SOURCES cli/tst_exportcommand.cpp CLI)
zendrel_add_test(NAME tst_cliimport SOURCES cli/tst_cliimport.cpp CLI)
zendrel_add_test(NAME tst_roundtrip SOURCES cli/tst_roundtrip.cpp CLI)
