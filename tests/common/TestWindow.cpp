/*
 * Prepares a main window for a test through chained steps, which change the one window and return
 * the builder. The data steps fill its document and settings; Show belongs after them, since it
 * rebuilds the view from what they left. StartedUp belongs before the record steps, because it
 * empties the database unless told to keep it.
 */
#include "common/TestWindow.h"

#include "core/platform/Paths.h"

#include <QTest>

TestWindow& TestWindow::StartedUp(bool keepDatabase)
{
    if (const Status status = form.Startup(); !status)
        QTest::qFail(qPrintable(QStringLiteral("start-up failed: ") + status.message()), __FILE__,
                     __LINE__);
    if (!keepDatabase)
        form.document.ClearDatabase();
    // The links of tests lead nowhere real: their sites' icons are not asked for.
    form.settings.fetchIcons = 0;
    return *this;
}

TestWindow& TestWindow::InFolder(const TestSupport::WorkFolder& work)
{
    form.startDir = Paths::FromQt(work.path());
    return *this;
}

TestWindow& TestWindow::Dialogs()
{
    CreateDialogs(form);
    return *this;
}

TestWindow& TestWindow::DefaultColumns()
{
    form.settings.AddDefaultColumns();
    return *this;
}

TestWindow& TestWindow::BuiltInViews()
{
    form.db().AddBuiltInViews();
    return *this;
}

TestWindow& TestWindow::Category(const std::string& code, const std::string& description, int order,
                                 int exportFlag)
{
    TestSupport::AddCategory(form.document, code, description, order, exportFlag);
    return *this;
}

TestWindow& TestWindow::Link(const std::string& description, const std::string& url, int visits,
                             const std::string& category1, const std::string& category2,
                             int favorite)
{
    // Both dates are left to AddLink's defaults, so the link starts with empty ones.
    TestSupport::AddLink(form.document, description, url, visits, category1, category2, favorite);
    return *this;
}

TestWindow& TestWindow::Show(int tab)
{
    // Set before the rebuild, so that the view comes up on this tab.
    form.settings.startTabIndex = tab;
    form.RebuildMainView();
    return *this;
}
