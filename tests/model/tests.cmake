zendrel_add_test(NAME tst_model SOURCES model/tst_model.cpp)
