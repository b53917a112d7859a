/*
 * Lets the user export the links as a report and opens the result. The button and the menu action
 * both lead to MakeReport, which asks for kind and scope in the reports dialog, takes the file
 * dialog's texts from kKinds, writes the file through Reports and passes it to the desktop.
 * Leaving either dialog ends the work with nothing written.
 */
#include "gui/window/MainWindow.h"

#include "core/export/LeftOut.h"
#include "core/export/Reports.h"
#include "core/platform/DialogFolders.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"
#include "gui/dialogs/ReportsDialog.h"
#include "gui/platform/ModalHost.h"

#include <QAction>
#include <QDir>
#include <QToolButton>
#include <QUrl>

namespace {

// The file dialog's texts for one kind of report. The filter holds the label and the pattern with
// a bar between them.
struct ReportKind
{
    const char* filter;
    const char* title;
    const char* fileName;
    const char* defaultExt;
};

// Indexed by the number of the chosen report kind, so the order here must follow that enum. A new
// kind needs its row at the matching place.
constexpr ReportKind kKinds[] = {
    {"HTML List (*.htm)|*.htm", "Export to HTML List", "List.htm", "HTM"},
    {"HTML Table with index (*.htm)|*.htm", "Export", "Table.htm", "HTM"},
    {"Netscape Bookmark file (*.htm)|*.htm", "Export Netscape Bookmark File", "bookmark.htm",
     "HTM"},
    {"XBEL bookmark file (*.xbel)|*.xbel", "Export XBEL Bookmark File", "bookmarks.xbel", "XBEL"},
};

} // namespace

void MainWindow::ConnectReportEvents()
{
    connect(reportsButton, &QToolButton::clicked, this, [this] { MakeReport(); });
    connect(reportsAction, &QAction::triggered, this, [this] { MakeReport(); });
}

void MainWindow::MakeReport()
{
    ModalHost& host = ModalHost::Current();
    // The current view is the list's scope as it is now; else every active link.
    const ListScope scope = ShownScope();
    // Builds the text about links a report would leave out. With a scope it covers the current
    // view, with null the whole database; the dialog gets both, as the user picks between them
    // there.
    const auto note = [this](const ListScope* shown) {
        return Text::ToQString(Reports::LeftOutMessage(Reports::LeftOutLinks({db(), shown})));
    };
    const std::optional<ReportChoice> choice = reportsDialog->Ask({note(&scope), note(nullptr)});
    if (!choice)
        return;
    const int kind = static_cast<int>(choice->kind);
    // Guards the table access: with its four rows, kinds 0 to 3 pass and anything else ends here.
    if (kind < 0 || kind >= static_cast<int>(std::size(kKinds)))
        return;

    // This local hides the window's own settings, which is why those are reached through this->
    // below.
    ModalHost::FileDialogSettings settings;
    settings.title = QString::fromLatin1(kKinds[kind].title);
    settings.defaultExt = QString::fromLatin1(kKinds[kind].defaultExt);
    settings.fileName = QString::fromLatin1(kKinds[kind].fileName);
    settings.filter = QString::fromLatin1(kKinds[kind].filter);
    settings.filterIndex = 1;
    settings.initialDir =
        DialogFolders::StartFolder(DialogFolders::Kind::Report, this->settings.reportFolder);
    settings.overwritePrompt = false;
    const QString chosen = host.SaveFile(this, settings);
    if (chosen.isEmpty())
        return;
    // Remembered before writing, so the next file dialog starts in this folder even if the report
    // fails.
    this->settings.reportFolder = DialogFolders::FolderOf(chosen);

    const std::string path = Paths::FromQt(chosen);
    const Status status = Reports::Write(
        choice->kind, path, {db(), choice->currentView ? &scope : nullptr, choice->includeLeftOut},
        startDir);
    // A report that could not be written is not opened: the browser would show an old file or
    // nothing at all.
    if (!status) {
        ShowError(status);
        return;
    }
    // The report is already written here, so a failure to open it is told as information, along
    // with the path where it can be found.
    if (!OpenInShell(path)) {
        host.Inform(this,
                    QStringLiteral("The report was written to %1, but no program on this desktop "
                                   "could open it.")
                        .arg(QDir::toNativeSeparators(chosen)),
                    QStringLiteral("Reports"));
    }
}

bool MainWindow::OpenInShell(const std::string& path)
{
    return ModalHost::Current().OpenUrl(QUrl::fromLocalFile(Paths::ToQt(path)));
}
