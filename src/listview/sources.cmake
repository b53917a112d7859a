list(APPEND ZENDREL_CORE_SOURCES
    listview/RowOrder.cpp)
list(APPEND ZENDREL_GUI_SOURCES
    listview/Form1List.cpp
    listview/ZDTabControl.cpp)
