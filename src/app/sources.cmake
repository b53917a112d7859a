list(APPEND ZENDREL_CORE_SOURCES
    app/ZDdocument.cpp)
list(APPEND ZENDREL_GUI_SOURCES
    app/TForm1.cpp
    app/CreateForms.cpp)
