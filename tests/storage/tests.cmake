zendrel_add_test(NAME tst_options SOURCES storage/tst_options.cpp)
zendrel_add_test(NAME tst_database SOURCES storage/tst_database.cpp)
zendrel_add_test(NAME tst_databasecommands SOURCES storage/tst_databasecommands.cpp GUI)
zendrel_add_test(NAME tst_damagedfiles SOURCES storage/tst_damagedfiles.cpp)
