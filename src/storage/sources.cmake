list(APPEND ZENDREL_CORE_SOURCES
    storage/OptionsFile.cpp)
list(APPEND ZENDREL_GUI_SOURCES
    storage/Form1Database.cpp)
