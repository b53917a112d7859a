zendrel_add_test(NAME tst_bookmarkimport SOURCES import/tst_bookmarkimport.cpp)
zendrel_add_test(NAME tst_favorites SOURCES import/tst_favorites.cpp)
zendrel_add_test(NAME tst_rip SOURCES import/tst_rip.cpp GUI)
