zendrel_add_test(NAME tst_dialogs SOURCES dialogs/tst_dialogs.cpp GUI)
