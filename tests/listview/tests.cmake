zendrel_add_test(NAME tst_linklistmodel SOURCES listview/tst_linklistmodel.cpp GUI)
zendrel_add_test(NAME tst_linklist SOURCES listview/tst_linklist.cpp GUI)
zendrel_add_test(NAME tst_customcolumns SOURCES listview/tst_customcolumns.cpp GUI)
