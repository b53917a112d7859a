zendrel_add_test(NAME tst_cli_database SOURCES cli/tst_cli_database.cpp CLI)
