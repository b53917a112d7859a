list(APPEND ZENDREL_CORE_SOURCES
    editing/CountText.cpp)
list(APPEND ZENDREL_GUI_SOURCES
    editing/Form1Editing.cpp
    editing/LinkEditing.cpp
    editing/CategoryEditing.cpp
    editing/TCatAdd.cpp
    editing/TCategories.cpp
    editing/TForm3.cpp)
