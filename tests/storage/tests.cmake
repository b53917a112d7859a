zendrel_add_test(NAME tst_options SOURCES storage/tst_options.cpp)
