list(APPEND ZENDREL_CORE_SOURCES
    storage/DatabaseFile.cpp
    storage/OldDatabase.cpp
    storage/OptionsFile.cpp)
list(APPEND ZENDREL_GUI_SOURCES
    storage/DatabaseCommands.cpp
    storage/Form1Database.cpp)
