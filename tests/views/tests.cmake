zendrel_add_test(NAME tst_rulematch SOURCES views/tst_rulematch.cpp)
zendrel_add_test(NAME tst_viewdialogs SOURCES views/tst_viewdialogs.cpp GUI)
