#pragma once

#include "common/TestSupport.h"
#include "common/TestWindow.h"
#include "core/platform/Clock.h"
#include "gui/list/LinkListModel.h"
#include "gui/list/TabStrip.h"
#include "gui/window/MainWindow.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QTest>
#include <QTreeView>

#include <initializer_list>

namespace EditingFixture {

inline const QDate kToday(2026, 3, 14);

// A main window with its dialogs over a small database: categories "default" (order 1), "news"
// (order 2) and "tools" (order 3); the built-in views; links given by the test. It starts in
// category mode on "All Links".
class Window
{
public:
    Window()
    {
        Clock::SetFixedDate(kToday);
        // Start-up opens a new database; the tests put their own in its place.
        TestWindow(form)
            .StartedUp()
            .Category("default", "The Default Category", 1, 1)
            .Category("news", "", 2, 1)
            .Category("tools", "", 3, 0)
            .BuiltInViews()
            .Dialogs();
    }
    ~Window() { Clock::SetFixedDate(std::nullopt); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Link& AddLink(const std::string& description, const std::string& url, int visits = 0,
                  const std::string& cat1 = "default", const std::string& cat2 = "",
                  int favorite = 0)
    {
        return TestSupport::AddLink(form.document, description, url, visits, cat1, cat2, favorite,
                                    "1/1/2020", "2/2/2020");
    }

    // Shows what is loaded, as after opening a database, on the tab given.
    void Show(int tab = 0) { TestWindow(form).Show(tab); }

    int Rows() const { return form.listModel->rowCount(); }
    Link* Row(int row) const { return form.listModel->LinkAt(row); }
    int Count() const { return form.linkCountLabel->text().toInt(); }

    void Select(std::initializer_list<int> rows)
    {
        QItemSelectionModel* selection = form.linkList->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(form.listModel->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (rows.size() > 0)
            selection->setCurrentIndex(form.listModel->index(*rows.begin(), 0),
                                       QItemSelectionModel::NoUpdate);
    }

    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        for (Link* link : form.SelectedLinks())
            rows.push_back(form.listModel->RowOf(link));
        return rows;
    }

    QStringList Tabs() const { return form.tabStrip->Captions(); }

    TestSupport::WorkFolder work;
    MainWindow form;
};

} // namespace EditingFixture
