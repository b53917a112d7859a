zendrel_add_test(NAME tst_editcore SOURCES editing/tst_editcore.cpp)
zendrel_add_test(NAME tst_linkediting SOURCES editing/tst_linkediting.cpp editing/EditingFixture.h GUI)
zendrel_add_test(NAME tst_categories SOURCES editing/tst_categories.cpp editing/EditingFixture.h GUI)
