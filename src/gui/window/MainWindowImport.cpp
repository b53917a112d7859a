/*
 * Brings links in from HTML files, Favorites, the clipboard, browser profiles and files dropped on
 * the window. Each way in gets a fresh Ripper from LinkRipper, whose callback adds the row and
 * marks the document modified as links arrive. Most importers note the number of categories first
 * and pass it to ShowRipCategories, which rebuilds the tabs only if that number changed. Drops
 * come through an event filter on the application and end in HandleAppMessage.
 */
#include "gui/window/MainWindow.h"

#include "core/platform/DialogFolders.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"
#include "gui/dialogs/RipDialog.h"
#include "gui/list/TabStrip.h"
#include "gui/platform/ModalHost.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <string>
#include <vector>

void MainWindow::ConnectImportEvents()
{
    connect(ripButton, &QToolButton::clicked, this, &MainWindow::RipLinks);
    connect(ripAction, &QAction::triggered, this, &MainWindow::RipLinks);
}

namespace {

// The hourglass for the length of an import; the cursor before it comes back on every way out.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so a copy would restore once too often and take away a
    // cursor set by someone else.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Whether a drag carries local files, the only drops the main window takes.
bool HasDroppedFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    // One local file is enough. A web address dragged from a browser also arrives as a URL, but it
    // is not local and is refused.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return true;
    }
    return false;
}

// Fills the list afresh with the local paths of a drop, in the order the drop lists them, and
// answers whether there was any.
bool GetDroppedFiles(const QMimeData* data, std::vector<std::string>& list)
{
    list.clear();
    if (data) {
        for (const QUrl& url : data->urls()) {
            if (url.isLocalFile())
                list.push_back(Paths::FromQt(url.toLocalFile()));
        }
    }
    return !list.empty();
}

// Installed on the application, so a drop anywhere on the main window reaches
// MainWindow::HandleAppMessage, whichever of its widgets lies under the mouse.
class DropHook : public QObject
{
public:
    // The window owns the hook, and Qt drops an event filter when it is destroyed, so nothing has
    // to be removed from the application by hand.
    explicit DropHook(MainWindow& form_)
        : QObject(&form_)
        , form(form_)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* widget = qobject_cast<QWidget*>(watched);
            // The application's filter sees the events of every window; this test leaves dialogs
            // and other windows to their own handling. Objects that are not widgets fail the cast
            // and pass through as well.
            if (widget && widget->window() == &form)
                return form.HandleAppMessage(event);
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    MainWindow& form;
};

} // namespace

// The callback has to run right after each link is appended, before the next one: ShowAppendedLink
// judges whether to show the link by the last position in db().links. It also captures this, so
// the Ripper must not outlive the window.
Ripper MainWindow::LinkRipper()
{
    return Ripper(db(), folderStack, [this](Link& link) {
        ShowAppendedLink(link);
        document.SetModified(true);
    });
}

void MainWindow::RipLinks()
{
    const std::optional<RipChoice> choice = ripDialog->Ask();
    if (!choice)
        return;
    switch (choice->source) {
    case RipSource::HtmlFiles:
        ImportHtmlFiles();
        break;
    case RipSource::Favorites:
        ImportFavorites();
        break;
    case RipSource::Clipboard:
        ImportClipboard();
        break;
    case RipSource::Browsers:
        ImportBrowsers(*choice);
        break;
    }
}

void MainWindow::ImportHtmlFiles()
{
    // This local hides the member of the same name, which is why the member is reached through
    // this->settings below.
    ModalHost::FileDialogSettings settings;
    settings.defaultExt = QStringLiteral("HTM");
    settings.fileName = QStringLiteral("*.htm");
    settings.title = QStringLiteral("Import HTML File");
    settings.multiSelect = true;
    settings.mustExist = true;
    settings.overwritePrompt = false;
    // Pages, Netscape bookmark files and XBEL files are all ripped alike.
    settings.filter =
        QStringLiteral("Bookmark files (*.htm *.html *.xbel)|*.htm;*.html;*.xbel|All files (*)|*");
    settings.filterIndex = 1;
    settings.initialDir =
        DialogFolders::StartFolder(DialogFolders::Kind::Rip, this->settings.ripFolder);
    const QStringList files = ModalHost::Current().OpenFiles(this, settings);
    if (files.isEmpty())
        return;
    // The folder is remembered as soon as files are chosen, even if reading them then fails.
    this->settings.ripFolder = DialogFolders::FolderOf(files.front());

    std::vector<std::string> paths;
    for (const QString& file : files)
        paths.push_back(Paths::FromQt(file));
    BusyCursor busy;
    // Must be taken before the import; afterwards there would be no difference for
    // ShowRipCategories to see.
    const size_t categoriesBefore = db().categories.size();
    const RipResult result = LinkRipper().RipHtmlFiles(paths);
    // The folders of the files read before a failure stay, and so do their tabs.
    ShowRipCategories(categoriesBefore);
    if (!result.status) {
        ShowError(result.status);
        return;
    }
    ModalHost::Current().Inform(this, Text::ToQString(result.message),
                                QStringLiteral("Import HTML files"));
}

void MainWindow::ImportFavorites()
{
    // Asks again until the path is a Favorites folder or the user cancels this box. Cancelling the
    // options dialog instead leaves the path unchanged, so the question returns.
    while (!Ripper::IsFavoritesFolder(settings.favoritesPath)) {
        const auto answer = ModalHost::Current().MessageBox(
            this,
            QStringLiteral("Cannot locate your Favorites directory.  Please locate it so the "
                           "Import process can continue."),
            QStringLiteral("Error"), ModalHost::Buttons::OkCancel);
        if (answer != ModalHost::Button::Ok)
            return;
        ShowOptions();
    }
    const RipResult result = LinkRipper().RipFavorites(settings.favoritesPath);
    const QString caption = QStringLiteral("MSIE Import");
    // Nothing was added, so the tabs and rows stay as they are and only the message is shown.
    if (result.added <= 0) {
        ModalHost::Current().Inform(this, Text::ToQString(result.message), caption);
        return;
    }
    RefreshTabs();
    FillGoToBox();
    ModalHost::Current().Inform(this, Text::ToQString(result.message), caption);
    // With categories as tabs, index 0 is the tab of all links, so 1 is the first category. The
    // index is checked afterwards because a strip may have no tab to select, and currentTab then
    // keeps its value.
    tabStrip->SetTabIndex(1);
    if (tabStrip->TabIndex() >= 0)
        currentTab = tabStrip->CaptionBytes(tabStrip->TabIndex());
    FillList();
    // FillList sorts only when self-sorting is on; this puts the rows in order in either case.
    SortRows();
}

void MainWindow::ImportClipboard()
{
    const size_t categoriesBefore = db().categories.size();
    const RipResult result =
        LinkRipper().RipText(Text::FromQString(ModalHost::Current().ClipboardText()));
    ShowRipCategories(categoriesBefore);
    ModalHost::Current().Inform(this, Text::ToQString(result.message),
                                QStringLiteral("Clipboard Import"));
}

void MainWindow::ImportBrowsers(const RipChoice& choice)
{
    const QString caption = QStringLiteral("Import from browsers");
    const std::vector<BrowserProfile>& ticked = choice.tickedProfiles;
    // Stops here only if profiles were listed and none was ticked. If none were listed, the empty
    // choice still goes to the Ripper and its result is what the user is told.
    if (ticked.empty() && choice.profilesListed) {
        ModalHost::Current().Inform(this, QStringLiteral("No browser profile is ticked."), caption);
        return;
    }
    RipResult result;
    const size_t categoriesBefore = db().categories.size();
    {
        // The inner block ends the hourglass before any message box opens.
        BusyCursor busy;
        result = LinkRipper().RipBrowserProfiles(ticked);
    }
    ShowRipCategories(categoriesBefore);
    if (!result.status) {
        ModalHost::Current().Inform(this, result.status.message(), caption);
        return;
    }
    // A profile that cannot be read is named in a box of its own; the others were ripped.
    for (const Status& skipped : result.skipped)
        ShowError(skipped);
    ModalHost::Current().Inform(this, Text::ToQString(result.message), caption);
}

void MainWindow::InstallDropHook()
{
    // Qt sends drag events only to widgets that accept drops, so without this the hook would have
    // nothing to catch over the window.
    setAcceptDrops(true);
    qApp->installEventFilter(new DropHook(*this));
}

// DropHook returns this answer as its own: true ends the event here, false stops this filter's
// handling of it and lets it travel on to the widget.
bool MainWindow::HandleAppMessage(QEvent* event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both kinds.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!HasDroppedFiles(drag->mimeData()))
            return false;
        // A drag has to be accepted before Qt will deliver the drop that follows it.
        drag->acceptProposedAction();
        return true;
    }
    if (event->type() != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    std::vector<std::string> paths;
    if (!GetDroppedFiles(drop->mimeData(), paths))
        return false;
    const size_t categoriesBefore = db().categories.size();
    // The category for the dropped files is worked out from what the list shows at this moment,
    // before the import can add categories.
    LinkRipper().ImportDroppedFiles(paths, DropCategory(db(), ShownScope()));
    ShowRipCategories(categoriesBefore);
    drop->acceptProposedAction();
    return true;
}
