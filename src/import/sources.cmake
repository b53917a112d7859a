list(APPEND ZENDREL_CORE_SOURCES
    import/BookmarkImport.cpp
    import/DropImport.cpp
    import/FavoritesImport.cpp
    import/ImportIndex.cpp
    import/LinkLine.cpp)
list(APPEND ZENDREL_GUI_SOURCES
    import/Dropfileu.cpp
    import/Form1Import.cpp
    import/Form1Rip.cpp
    import/TImport.cpp)
