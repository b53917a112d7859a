/*
 * Drives the rip dialog's browser source from the profile files on disk to the links, tabs and
 * message boxes of a main window. Each test sets up a home folder for the browser search, builds a
 * window and queues scripts that act as the user inside the modal dialog. Opening the dialog runs
 * the next script and returns once it is done, so the checks after the call see the finished
 * import.
 */
#include "common/BrowserHome.h"
#include "common/DialogChild.h"
#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "core/platform/Paths.h"
#include "gui/dialogs/RipDialog.h"
#include "gui/list/TabStrip.h"
#include "gui/window/MainWindow.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A main window with one category, "default", the built-in views and no links, so every link found
// later comes from a rip. RebuildMainView runs last, when there is a category and a set of views
// to show.
struct Window
{
    explicit Window(const TestSupport::WorkFolder& work)
    {
        form.startDir = Paths::FromQt(work.path());
        form.db().categories.push_back(
            std::make_unique<Category>("default", "The Default Category", 1, 0));
        form.db().AddBuiltInViews();
        form.settings.AddDefaultColumns();
        CreateDialogs(form);
        form.RebuildMainView();
    }
    MainWindow form;
};

// The rows of the profile list as the user sees them: tick, browser, profile, bookmarks.
QTreeWidget& ProfileList(const QDialog& import)
{
    // Looked up by object name on each call, so the helpers need nothing but the dialog a script
    // is given.
    return Child<QTreeWidget>(import, "profileList");
}

// Takes the common button base class, so one helper serves both the radio button "browserItem" and
// the push button "okButton". The click runs the connected slots before it returns.
void Press(const QDialog& import, const char* button)
{
    Child<QAbstractButton>(import, button).click();
}

// One string per row, such as "x|Firefox|default-release|3"; a row without its tick starts with a
// blank instead of the x.
QStringList ListRows(const QDialog& import)
{
    QStringList rows;
    for (int i = 0; i < ProfileList(import).topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ProfileList(import).topLevelItem(i);
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(row->checkState(0) == Qt::Checked ? "x" : " ", row->text(0), row->text(1),
                         row->text(2));
    }
    return rows;
}

// The links in database order as category, address and description, so a comparison also checks
// the order in which they were added.
QStringList Links(const MainWindow& form)
{
    QStringList rows;
    for (const auto& link : form.db().links)
        rows << QString::fromStdString(link->category1 + "|" + link->url + "|" +
                                       link->description.str());
    return rows;
}

} // namespace

class TestBrowserRip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The fourth source lists the profiles found with their bookmarks, each ticked; the ticked
    // ones are ripped, and a tick taken away stays away the next time.
    void tickedProfilesAreRipped()
    {
        // The home is filled before the scope points the browser search at it. Locals go in
        // reverse order, so the window is gone before the scope and the folder are.
        TestSupport::WorkFolder work;
        const QString home = work.QPath(QStringLiteral("home"));
        BrowserHome::Write(home);
        BrowserHome::Scope scope(home);
        Window window(work);
        ScopedScriptedHost host;
        QStringList listed;
        bool waitedForItsItem = false;
        // The script runs inside the click on ripButton below, while the variables it refers to
        // are still alive.
        host->dialogScripts.push_back([&listed, &waitedForItsItem](QDialog& dialog) {
            // Taken before the browser item is chosen: until then the list must be disabled and
            // empty.
            waitedForItsItem = !ProfileList(dialog).isEnabled() && ListRows(dialog).isEmpty();
            Press(dialog, "browserItem");
            listed = ListRows(dialog);
            // Row 1 is Chrome. The tick goes after the list was noted, so `listed` still shows
            // both ticked.
            ProfileList(dialog).topLevelItem(1)->setCheckState(0, Qt::Unchecked);
            Press(dialog, "okButton");
            return dialog.result();
        });
        window.form.ripButton->click();

        QVERIFY(waitedForItsItem);
        QCOMPARE(Child<QRadioButton>(*window.form.ripDialog, "browserItem").text(),
                 QStringLiteral("From an installed browser"));
        QCOMPARE(listed,
                 (QStringList{"x|Firefox|default-release|3", "x|Google Chrome|Person 1|2"}));
        // All three come from Firefox; the two bookmarks of the unticked Chrome profile stay out.
        QCOMPARE(Links(window.form),
                 (QStringList{"default|https://zendrel.example.org/|Zendrel home",
                              "News|https://news.example/|Daily news",
                              "News|https://weather.example/|Weather"}));
        // The new categories have their tabs at once, as after every other rip.
        QCOMPARE(window.form.tabStrip->Captions(),
                 (QStringList{"All Links", "default", "Bookmarks Toolbar", "News"}));
        QCOMPARE(window.form.goToBox->count(), 3);
        QCOMPARE(host->BoxTexts(), QStringList{"3 New links imported from 1 browser profile."});
        QCOMPARE(host->boxes.back().caption, QStringLiteral("Import from browsers"));
        QVERIFY(window.form.document.modified);

        // Shown again on the browser item: the list is read afresh, Chrome still unticked;
        // ticking it rips only what is new.
        host->dialogScripts.push_back([&listed](QDialog& dialog) {
            // No press on browserItem this time: the source chosen in the first run must still be
            // in force, with the list already filled.
            listed = ListRows(dialog);
            ProfileList(dialog).topLevelItem(1)->setCheckState(0, Qt::Checked);
            Press(dialog, "okButton");
            return dialog.result();
        });
        window.form.RipLinks();
        QCOMPARE(listed,
                 (QStringList{"x|Firefox|default-release|3", " |Google Chrome|Person 1|2"}));
        // Skips the three links of the first run. Both profiles are ripped, five bookmarks in all,
        // but only one adds a link; the message still counts two profiles.
        QCOMPARE(Links(window.form).mid(3),
                 QStringList{"Bookmarks bar|https://doc.qt.io/|Qt documentation"});
        QCOMPARE(host->BoxTexts().last(),
                 QStringLiteral("1 New link imported from 2 browser profiles."));
        QVERIFY(host->unexpected.isEmpty());
    }

    // A profile that cannot be read shows as such, its error names the file, and the other
    // ticked profile is ripped all the same.
    void unreadableProfileIsNamedAndTheOthersGoOn()
    {
        TestSupport::WorkFolder work;
        const QString home = work.QPath(QStringLiteral("home"));
        BrowserHome::Write(home);
        const QString places = BrowserHome::FirefoxProfile(home) + QStringLiteral("/places.sqlite");
        // Must follow BrowserHome::Write, which lays out the profile. The file is still there, so
        // the profile is found and listed, but 4096 letters x are no SQLite database and reading
        // it fails.
        TestSupport::WriteAll(places, std::string(4096, 'x'));
        BrowserHome::Scope scope(home);
        Window window(work);
        ScopedScriptedHost host;
        QStringList listed;
        host->dialogScripts.push_back([&listed](QDialog& dialog) {
            Press(dialog, "browserItem");
            listed = ListRows(dialog);
            Press(dialog, "okButton");
            return dialog.result();
        });
        window.form.RipLinks();
        // An unreadable profile keeps its tick, so Ok tries it and its error gets reported.
        QCOMPARE(listed, (QStringList{"x|Firefox|default-release|unreadable",
                                      "x|Google Chrome|Person 1|2"}));
        // The error box comes first, then the summary, which counts only the profile that was
        // read.
        QCOMPARE(host->boxes.size(), size_t(2));
        QCOMPARE(host->boxes[0].caption, QStringLiteral("Error"));
        // The path is shown with the platform's separators. Only the start is compared, since the
        // reason after the colon is not fixed here.
        QVERIFY2(host->boxes[0].text.startsWith(QDir::toNativeSeparators(places) + ": "),
                 qPrintable(host->boxes[0].text));
        QCOMPARE(host->boxes[1].text,
                 QStringLiteral("2 New links imported from 1 browser profile."));
        QCOMPARE(window.form.db().links.size(), size_t(2));
    }

    void noProfileFoundIsSaid()
    {
        TestSupport::WorkFolder work;
        // Nothing is written to this home, so the search has no profile to find.
        BrowserHome::Scope scope(work.QPath(QStringLiteral("empty-home")));
        Window window(work);
        ScopedScriptedHost host;
        host->dialogScripts.push_back([](QDialog& dialog) {
            Press(dialog, "browserItem");
            Press(dialog, "okButton");
            return dialog.result();
        });
        window.form.RipLinks();
        QCOMPARE(host->BoxTexts(), QStringList{"No browser profile found."});
        QVERIFY(window.form.db().links.empty());
        // An import that brings no link must not leave the document asking to be saved.
        QVERIFY(!window.form.document.modified);
    }
};

// The tests use widgets, so they need the full application object this macro creates.
QTEST_MAIN(TestBrowserRip)
#include "tst_browserrip.moc"
