zendrel_add_test(NAME tst_form1 SOURCES app/tst_form1.cpp GUI)
zendrel_add_test(NAME tst_polish SOURCES app/tst_polish.cpp GUI)
