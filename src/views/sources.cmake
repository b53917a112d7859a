list(APPEND ZENDREL_CORE_SOURCES
    views/RuleMatch.cpp
    views/ViewRules.cpp)
list(APPEND ZENDREL_GUI_SOURCES
    views/Form1View.cpp
    views/TFilter.cpp
    views/TForm5.cpp
    views/TForm7.cpp
    views/TRules.cpp)
