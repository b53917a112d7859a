list(APPEND ZENDREL_CORE_SOURCES
    views/RuleMatch.cpp)
list(APPEND ZENDREL_GUI_SOURCES
    views/Form1View.cpp)
