zendrel_add_test(NAME tst_platform SOURCES platform/tst_platform.cpp)
zendrel_add_test(NAME tst_modalhost SOURCES platform/tst_modalhost.cpp GUI)
