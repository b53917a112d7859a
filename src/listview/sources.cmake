list(APPEND ZENDREL_CORE_SOURCES
    listview/RowOrder.cpp)
list(APPEND ZENDREL_GUI_SOURCES
    listview/Form1Columns.cpp
    listview/Form1List.cpp
    listview/Form1Sort.cpp
    listview/TCustomColumns.cpp
    listview/ZDLinkListModel.cpp
    listview/ZDTabControl.cpp)
