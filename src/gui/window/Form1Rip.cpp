/*
 * Brings in links from HTML files, the Favorites folder, the clipboard and files dropped on the
 * window. RipLinks runs the dialog and dispatches on the item chosen there, while drops arrive as
 * application events through HandleAppMessage. The three imports behind the dialog take the size
 * of links before they start and report its growth as the number added.
 */
#include "core/import/ImportIndex.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"
#include "gui/dialogs/TImport.h"
#include "gui/list/ZDTabControl.h"
#include "gui/platform/ModalHost.h"
#include "gui/window/Dropfileu.h"
#include "gui/window/TForm1.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>

namespace {

// The hourglass for the length of an import; the cursor before it comes back on every way out.
class BusyCursor
{
public:
    // Qt keeps override cursors on a stack, so each one set here needs exactly one restore.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away one that somebody else had set.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The Favorites folder counts as found when it is an existing folder that can be listed; the
// process's current directory stays as it is.
bool IsListableFolder(const std::string& path)
{
    const QFileInfo info(Paths::ToQt(path));
    // A folder needs read permission for listing its names and execute permission for reaching its
    // entries.
    return !path.empty() && info.isDir() && info.isReadable() && info.isExecutable();
}

} // namespace

void TForm1::RipLinks()
{
    if (ModalHost::Current().ExecDialog(*Import) != QDialog::Accepted)
        return;
    switch (Import->ItemIndex()) {
    case 0:
        ImportHtmlFiles();
        break;
    case 1:
        ImportFavorites();
        break;
    case 2:
        ImportClipboard();
        break;
    default:
        break;
    }
}

void TForm1::ImportHtmlFiles()
{
    ModalHost::FileDialogSettings settings;
    settings.defaultExt = QStringLiteral("HTM");
    settings.fileName = QStringLiteral("*.htm");
    settings.title = QStringLiteral("Import HTML File");
    settings.multiSelect = true;
    settings.mustExist = true;
    settings.overwritePrompt = false;
    settings.filter = QStringLiteral("HTM files (*.htm)|*.htm|All files (*.*)|*.*");
    settings.filterIndex = 1;
    settings.initialDir = Paths::ToQt(startDir);
    const QStringList files = ModalHost::Current().OpenFiles(this, settings);
    if (files.isEmpty())
        return;

    BusyCursor busy;
    const size_t before = links.size();
    {
        ImportScope scope(*this);
        for (const QString& file : files) {
            // The first file that fails ends the import: the files after it are not read and no
            // summary is shown.
            if (ZDstatus status = ImportHtmlFile(Paths::FromQt(file)); !status) {
                ShowError(status);
                return;
            }
        }
    }
    // Counted over all files together: 40 links before and 52 after give 12.
    const int added = static_cast<int>(links.size() - before);
    ModalHost::Current().Inform(
        this, Text::ToQString(HtmlImportMessage(added, static_cast<int>(files.size()))),
        QStringLiteral("Import HTML files"));
}

void TForm1::ImportFavorites()
{
    const size_t before = links.size();
    // The path is tested again after each visit to the options, so the loop ends only with a
    // folder that can be listed or with an answer other than OK.
    while (!IsListableFolder(favoritesPath)) {
        const auto answer = ModalHost::Current().MessageBox(
            this,
            QStringLiteral("Cannot locate your Favorites directory.  Please locate it so the "
                           "Import process can continue."),
            QStringLiteral("Error"), ModalHost::Buttons::OkCancel);
        if (answer != ModalHost::Button::Ok)
            return;
        ShowOptions();
    }
    ImportFavoritesFolder(favoritesPath, "default");
    const int added = static_cast<int>(links.size() - before);
    const QString caption = QStringLiteral("MSIE Import");
    // With nothing added, the tabs, the selected tab and the rows stay as they are.
    if (added <= 0) {
        ModalHost::Current().Inform(this, Text::ToQString(FavoritesImportMessage(added)), caption);
        return;
    }
    RefreshTabs();
    ModalHost::Current().Inform(this, Text::ToQString(FavoritesImportMessage(added)), caption);
    TabControl1->SetTabIndex(1);
    // currentTab takes its name from the tab the strip really selected; when none is selected, the
    // index is negative and the old name stays.
    if (TabControl1->TabIndex() >= 0)
        currentTab = TabControl1->CaptionBytes(TabControl1->TabIndex());
    FillList();
    SortRows();
}

void TForm1::ImportClipboard()
{
    const QString text = ModalHost::Current().ClipboardText();
    const QString caption = QStringLiteral("Clipboard Import");
    if (text.isEmpty()) {
        ModalHost::Current().Inform(this, QStringLiteral("No data in Clipboard"), caption);
        return;
    }
    const size_t before = links.size();
    ImportText(Text::FromQString(text));
    const int added = static_cast<int>(links.size() - before);
    ModalHost::Current().Inform(this, Text::ToQString(ClipboardImportMessage(added)), caption);
}

void TForm1::InstallDropHook()
{
    // Qt delivers drag events only to widgets that accept drops, so without this the filter would
    // have no drop to see.
    setAcceptDrops(true);
    qApp->installEventFilter(new DropHook(*this));
}

bool TForm1::HandleAppMessage(QEvent* event)
{
    // QDragEnterEvent derives from QDragMoveEvent, so one cast fits both. The enter event has to
    // be accepted, or Qt sends neither the moves nor the drop that would follow.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!HasDroppedFiles(drag->mimeData()))
            return false;
        drag->acceptProposedAction();
        return true;
    }
    if (event->type() != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    if (!HasDroppedFiles(drop->mimeData()))
        return false;
    std::vector<std::string> paths;
    const bool handled = GetDroppedFiles(*drop, paths);
    ImportDroppedFiles(paths);
    drop->acceptProposedAction();
    return handled;
}
