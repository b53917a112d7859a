zendrel_add_test(NAME tst_viewdialogs SOURCES views/tst_viewdialogs.cpp GUI)
