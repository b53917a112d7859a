list(APPEND ZENDREL_CORE_SOURCES
    views/RuleMatch.cpp)
