#pragma once

#include "common/TestSupport.h"
#include "gui/window/MainWindow.h"

#include <QString>

#include <string>

// Builds the main window a test needs, step by step, on a window the test owns:
//
//     MainWindow form;
//     TestWindow(form).InFolder(work).DefaultColumns().Dialogs().Show(0);
//
// Every step is what the program itself does at that point (start-up, CreateDialogs, the rebuild
// after a load); the records come from TestSupport::AddLink and AddCategory.
class TestWindow
{
public:
    explicit TestWindow(MainWindow& window)
        : form(window)
    {
    }

    // The start-up in the current folder. It must succeed; the new database it opens is
    // dropped unless keepDatabase, so the test puts its own in its place.
    TestWindow& StartedUp(bool keepDatabase = false);
    // startDir, where start-up would take the current folder.
    TestWindow& InFolder(const TestSupport::WorkFolder& work);
    // The dialogs, created as the program creates them after the main window.
    TestWindow& Dialogs();
    TestWindow& DefaultColumns();
    TestWindow& BuiltInViews();
    TestWindow& Category(const std::string& code, const std::string& description, int order,
                         int exportFlag);
    TestWindow& Link(const std::string& description, const std::string& url, int visits = 0,
                     const std::string& category1 = "default", const std::string& category2 = "",
                     int favorite = 0);
    // Shows what is loaded on that tab, as after opening a database.
    TestWindow& Show(int tab);

private:
    MainWindow& form;
};
