list(APPEND ZENDREL_CORE_SOURCES)
list(APPEND ZENDREL_GUI_SOURCES
    dialogs/Form1Dialog.cpp
    dialogs/TAbout.cpp
    dialogs/TOptions.cpp)
