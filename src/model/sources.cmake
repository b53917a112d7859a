list(APPEND ZENDREL_CORE_SOURCES
    model/ZDlink.cpp
    model/ZDColumnDefCol.cpp)
