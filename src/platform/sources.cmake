list(APPEND ZENDREL_CORE_SOURCES
    platform/Clock.cpp
    platform/FileCopy.cpp
    platform/IniFile.cpp
    platform/LineFile.cpp
    platform/Numbers.cpp
    platform/Paths.cpp
    platform/Text.cpp)
list(APPEND ZENDREL_GUI_SOURCES
    platform/ModalHost.cpp
    platform/QtModalHost.cpp
    platform/ScriptedModalHost.cpp)
