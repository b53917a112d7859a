list(APPEND ZENDREL_CORE_SOURCES
    export/Reports.cpp)
list(APPEND ZENDREL_GUI_SOURCES
    export/Form1Report.cpp
    export/TExport.cpp
    export/ZDRadioGroup.cpp)
