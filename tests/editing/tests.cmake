zendrel_add_test(NAME tst_editcore SOURCES editing/tst_editcore.cpp)
