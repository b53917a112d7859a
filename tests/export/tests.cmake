zendrel_add_test(NAME tst_reports SOURCES export/tst_reports.cpp)
zendrel_add_test(NAME tst_makereport SOURCES export/tst_makereport.cpp GUI)
