zendrel_add_test(NAME tst_rulematch SOURCES views/tst_rulematch.cpp)
