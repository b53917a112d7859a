#include "gui/window/MainWindow.h"

#include "core/health/HealthStore.h"
#include "core/health/LinkChecker.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/dialogs/CategoriesDialog.h"
#include "gui/dialogs/CategoryDialog.h"
#include "gui/dialogs/ColumnsDialog.h"
#include "gui/dialogs/LinkDialog.h"
#include "gui/dialogs/OptionsDialog.h"
#include "gui/dialogs/ReportsDialog.h"
#include "gui/dialogs/RipDialog.h"
#include "gui/dialogs/RuleDialog.h"
#include "gui/dialogs/RulesDialog.h"
#include "gui/dialogs/ViewNameDialog.h"
#include "gui/dialogs/ViewsDialog.h"
#include "gui/list/IconCache.h"
#include "gui/list/LinkListModel.h"
#include "gui/list/ListLook.h"
#include "gui/list/TabStrip.h"
#include "gui/platform/Mnemonics.h"
#include "gui/platform/ModalHost.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace {

// Flat buttons: a border in the button face colour, raised under the mouse; a disabled one's text
// in the palette's disabled colour, which reads on light and dark palettes alike. Set on each
// button alone: a style sheet on a parent would put every other control (the tab strip with its
// thousand tabs among them) under the much slower style-sheet style.
void SetFlatLook(QToolButton* button)
{
    button->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid palette(button); border-radius: 2px; padding: 1px; }"
        "QToolButton:hover { border: 1px solid palette(mid); background: palette(light); }"
        "QToolButton:pressed { background: palette(midlight); }"));
}

// A tool button's picture: the desktop theme's icon of that role, else the program's own
// drawing (SVG, sharp at every scale; the bitmap where Qt cannot draw SVG).
QIcon ToolIcon(const char* icon)
{
    static const std::pair<const char*, const char*> kThemeNames[] = {
        {"new", "document-new"},        {"open", "document-open"},
        {"save", "document-save"},      {"rip", "document-import"},
        {"reports", "document-export"}, {"add", "list-add"},
        {"delete", "edit-delete"},      {"edit", "document-edit"},
        {"views", "view-filter"},       {"options", "configure"},
        {"categories", "tag"},          {"columns", "view-file-columns"},
        {"exit", "application-exit"},   {"help", "help-contents"},
        {"about", "help-about"},
    };
    const QString own = QStringLiteral(":/icons/%1").arg(QLatin1String(icon));
    QIcon fallback(own + QStringLiteral(".svg"));
    if (fallback.pixmap(QSize(16, 16)).isNull())
        fallback = QIcon(own + QStringLiteral(".png"));
    for (const auto& [ownName, themeName] : kThemeNames) {
        if (std::string_view(ownName) == icon)
            return QIcon::fromTheme(QLatin1String(themeName), fallback);
    }
    return fallback;
}

// Lays the window out again whenever its client area changes size, not only the window: a status
// line that appears takes its room from the client area's bottom, and the tab strip, which lies on
// that edge, moves up with the list's bottom edge instead of going under the status line.
class ClientResizeFilter : public QObject
{
public:
    explicit ClientResizeFilter(MainWindow& form_)
        : QObject(&form_)
        , form(form_)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            form.FormResize();
        return QObject::eventFilter(watched, event);
    }

private:
    MainWindow& form;
};

// The form's design: client area 875 x 408, first placed at 230, 250.
constexpr int kClientWidth = 875;
constexpr int kClientHeight = 408;
constexpr int kDesignLeft = 230;
constexpr int kDesignTop = 250;
constexpr int kHelpLeft = 816;
constexpr int kAboutLeft = 842;

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    CreateComponents();
    client->installEventFilter(new ClientResizeFilter(*this));
    CreateMenus();
    InstallDropHook();
    ConnectEvents();
    connect(&document, &Document::modifiedChanged, this, &MainWindow::OnModifiedChanged);
    connect(&document, &Document::aboutToClear, this, &MainWindow::OnDatabaseCleared);
    connect(&document, &Document::aboutToOpen, this, &MainWindow::OnDatabaseOpening);
    connect(&document, &Document::replaced, this, &MainWindow::RebuildMainView);
    Mnemonics::GiveAll(*menuBar());
    Mnemonics::GiveAll(*listMenu);
    setMinimumSize(MinimumWindowSize());
    resize(DesignSize());
    move(kDesignLeft, kDesignTop);
}

QSize MainWindow::DesignSize() const
{
    return QSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}

QSize MainWindow::MinimumWindowSize() const
{
    // Wide enough for the whole tool bar (its buttons stand where the form put them) and the
    // search row; high enough for the list's header and a few rows above the tabs, by the
    // layout rule of FormResize (the list is 165 pixels lower than the outer window).
    int right = 0;
    for (const QWidget* widget : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget != linkList && widget != tabStrip)
            right = std::max(right, widget->geometry().right() + 1);
    }
    constexpr int kRows = 6;
    const int rowHeight = linkList->fontMetrics().height() + 4;
    const int list =
        linkList->header()->sizeHint().height() + kRows * rowHeight + 2 * linkList->frameWidth();
    const QSize frame = OuterSize() - size();
    return QSize(right + 2, list + 165 - frame.height());
}

// The members go in the reverse order of their declaration: the list's model and the rest that
// point into the records before the document, the document before the widgets.
MainWindow::~MainWindow() = default;

void MainWindow::OnDatabaseCleared()
{
    // The default category's Export box outlives its database: the options keep it.
    settings.defaultCategoryExport = db().DefaultCategoryExport(settings.defaultCategoryExport);
    if (listModel)
        listModel->ResetRows({});
    // A check still running holds links that are about to go.
    if (runningCheck) {
        checkAbandoned = true;
        runningCheck->Cancel();
    }
}

QToolButton* MainWindow::MakeButton(const char* name, const QString& caption, const QString& hint,
                                    const QRect& place, const char* icon)
{
    auto* button = new QToolButton(client);
    button->setObjectName(QString::fromLatin1(name));
    SetFlatLook(button);
    button->setGeometry(place);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setIcon(ToolIcon(icon));
    button->setIconSize(QSize(16, 16));
    if (caption.isEmpty()) {
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

void MainWindow::CreateComponents()
{
    // The form's face font is the small sans-serif the layout was drawn for; the nearest
    // metric-compatible families stand in where it is missing.
    // The family is picked once: a font that lists several families is matched anew for every
    // text measured, which made a strip of a thousand tabs several times slower.
    QFont face = font();
    for (const char* family :
         {"MS Sans Serif", "Liberation Sans", "Arial", "Nimbus Sans", "Helvetica"}) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            face.setFamily(QString::fromLatin1(family));
            break;
        }
    }
    face.setPixelSize(11);
    setFont(face);
    // The dialogs were laid out for this face; the larger desktop default clips their texts.
    QApplication::setFont(face);

    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    newButton = MakeButton("newButton", QStringLiteral("New"),
                           QStringLiteral("Create a new Links Database"), {0, 0, 57, 25}, "new");
    openButton = MakeButton("openButton", {}, QStringLiteral("Open a Links Database"),
                            {58, 0, 33, 25}, "open");
    saveButton =
        MakeButton("saveButton", QStringLiteral("Save"),
                   QStringLiteral("Save the Current Links Database"), {92, 0, 65, 25}, "save");
    ripButton = MakeButton("ripButton", QStringLiteral("Rip"),
                           QStringLiteral("Get Links from your Browser's Favories or Bookmarks"),
                           {158, 0, 51, 25}, "rip");
    reportsButton =
        MakeButton("reportsButton", QStringLiteral("Make Reports"),
                   QStringLiteral("Make your own HTML reports"), {210, 0, 105, 25}, "reports");
    addButton = MakeButton("addButton", QStringLiteral("Add"), QStringLiteral("Add a new Link"),
                           {316, 0, 55, 25}, "add");
    deleteButton = MakeButton("deleteButton", {}, QStringLiteral("Delete the current Link(s)"),
                              {374, 0, 29, 25}, "delete");
    editButton = MakeButton("editButton", QStringLiteral("Edit"),
                            QStringLiteral("Edit the current Link(s)"), {406, 0, 57, 25}, "edit");
    viewsButton = MakeButton("viewsButton", QStringLiteral("Views"),
                             QStringLiteral("Edit Custom Views"), {464, 0, 65, 25}, "views");
    optionsButton = MakeButton("optionsButton", QStringLiteral("Options"),
                               QStringLiteral("Options"), {530, 0, 73, 25}, "options");
    categoriesButton = MakeButton("categoriesButton", {}, QStringLiteral("Edit your Categories"),
                                  {604, 0, 37, 25}, "categories");
    columnsButton =
        MakeButton("columnsButton", QStringLiteral("Columns"),
                   QStringLiteral("Customize your Columns"), {646, 0, 73, 25}, "columns");
    exitButton = MakeButton("exitButton", QStringLiteral("Exit"), QStringLiteral("Exit"),
                            {720, 0, 49, 25}, "exit");
    helpButton =
        MakeButton("helpButton", {}, QStringLiteral("Help"), {kHelpLeft, 0, 25, 25}, "help");
    aboutButton =
        MakeButton("aboutButton", {}, QStringLiteral("About"), {kAboutLeft, 0, 25, 25}, "about");
    saveButton->setEnabled(false);

    searchLabel = new QLabel(QStringLiteral("Quick Search"), client);
    searchLabel->setObjectName(QStringLiteral("searchLabel"));
    searchLabel->move(8, 35);
    searchLabel->adjustSize();

    searchBox = new QLineEdit(client);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    searchBox->setGeometry(88, 32, 153, 19);
    searchBox->setFrame(true);
    searchBox->setPlaceholderText(QStringLiteral("Ctrl+F"));

    clearSearchButton = new QToolButton(client);
    clearSearchButton->setObjectName(QStringLiteral("clearSearchButton"));
    clearSearchButton->setText(QStringLiteral("Clear Search"));
    // A button that looks like one, not a flat caption beside the box.
    clearSearchButton->setAutoRaise(false);
    clearSearchButton->setGeometry(241, 32, 72, 19);

    viewModeBox = new QComboBox(client);
    viewModeBox->setObjectName(QStringLiteral("viewModeBox"));
    viewModeBox->setGeometry(336, 32, 145, 21);
    viewModeBox->addItem(QStringLiteral("View by Category"));
    viewModeBox->addItem(QStringLiteral("View by Views"));

    goToLabel = new QLabel(QStringLiteral("Go To"), client);
    goToLabel->setObjectName(QStringLiteral("goToLabel"));
    goToLabel->move(502, 37);
    goToLabel->adjustSize();

    goToBox = new QComboBox(client);
    goToBox->setObjectName(QStringLiteral("goToBox"));
    goToBox->setGeometry(536, 32, 65, 21);
    // A database has hundreds of categories: a scrolling list of a few, not a list the height of
    // the screen, which some styles give by default.
    goToBox->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    goToBox->setMaxVisibleItems(20);

    linkCountCaption = new QLabel(QStringLiteral("Number of Links:"), client);
    linkCountCaption->setObjectName(QStringLiteral("linkCountCaption"));
    linkCountCaption->move(616, 34);
    linkCountCaption->adjustSize();

    linkCountLabel = new QLabel(QStringLiteral("0"), client);
    linkCountLabel->setObjectName(QStringLiteral("linkCountLabel"));
    linkCountLabel->move(704, 34);
    linkCountLabel->setMinimumWidth(60);
    linkCountLabel->adjustSize();

    linkList = new QTreeView(client);
    linkList->setObjectName(QStringLiteral("linkList"));
    linkList->setGeometry(8, 64, 761, 297);
    linkList->setRootIsDecorated(false);
    linkList->setUniformRowHeights(true);
    linkList->setItemsExpandable(false);
    linkList->setAllColumnsShowFocus(true);
    linkList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    linkList->setSelectionBehavior(QAbstractItemView::SelectRows);
    linkList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    linkList->setContextMenuPolicy(Qt::CustomContextMenu);
    linkList->header()->setSectionsMovable(false);
    // The last column takes the width the others leave (FillLastColumn).
    linkList->header()->setStretchLastSection(false);
    linkList->header()->setSectionsClickable(true);
    QFont listFont = face;
    listFont.setPixelSize(12);
    linkList->setFont(listFont);
    ListLook::Apply(*linkList, palette());

    tabStrip = new TabStrip(client);
    tabStrip->setObjectName(QStringLiteral("tabStrip"));
    tabStrip->setGeometry(7, 360, 618, 27);
}

void MainWindow::CreateMenus()
{
    auto action = [](QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& keys = {}) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty())
            item->setShortcut(keys);
        return item;
    };
    fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    newAction = action(fileMenu, "newAction", QStringLiteral("&New"), QKeySequence::New);
    openAction = action(fileMenu, "openAction", QStringLiteral("&Open"), QKeySequence::Open);
    saveAction = action(fileMenu, "saveAction", QStringLiteral("&Save"), QKeySequence::Save);
    saveAsAction = action(fileMenu, "saveAsAction", QStringLiteral("Save &As ..."),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mergeWithAction = action(fileMenu, "mergeWithAction", QStringLiteral("&Merge With\u2026"));
    syncServerAction =
        action(fileMenu, "syncServerAction", QStringLiteral("S&ync with Server\u2026"));
    fileMenu->addSeparator();
    ripAction = action(fileMenu, "ripAction", QStringLiteral("&Import"));
    reportsAction = action(fileMenu, "reportsAction", QStringLiteral("&Export"));
    fileMenu->addSeparator();
    exitAction =
        action(fileMenu, "exitAction", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q));

    editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    undoDeleteAction = action(editMenu, "undoDeleteAction", QStringLiteral("&Undo Delete"),
                              QKeySequence(Qt::CTRL | Qt::Key_Z));
    editMenu->addSeparator();
    addAction = action(editMenu, "addAction", QStringLiteral("&Add URL"));
    deleteAction = action(editMenu, "deleteAction", QStringLiteral("&Delete URL(s)"),
                          QKeySequence(Qt::Key_Delete));
    editAction = action(editMenu, "editAction", QStringLiteral("Edit &Properties"),
                        QKeySequence(Qt::Key_F2));
    editMenu->addSeparator();
    selectAllAction = action(editMenu, "selectAllAction", QStringLiteral("Select A&ll"),
                             QKeySequence(Qt::CTRL | Qt::Key_A));
    findAction = action(editMenu, "findAction", QStringLiteral("&Quick Search"),
                        QKeySequence(Qt::CTRL | Qt::Key_F));

    viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    customViewsAction = action(viewMenu, "customViewsAction", QStringLiteral("&Custom Views"));

    toolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    optionsAction = action(toolsMenu, "optionsAction", QStringLiteral("&Options"));
    categoriesAction = action(toolsMenu, "categoriesAction", QStringLiteral("C&ategories"));
    toolsMenu->addSeparator();
    checkLinksAction = action(toolsMenu, "checkLinksAction", QStringLiteral("Check &Links\u2026"));
    findDuplicatesAction =
        action(toolsMenu, "findDuplicatesAction", QStringLiteral("Find &Duplicates\u2026"));
    showDeadLinksAction =
        action(toolsMenu, "showDeadLinksAction", QStringLiteral("Show D&ead Links"));
    fetchTitlesAction =
        action(toolsMenu, "fetchTitlesAction", QStringLiteral("Fetch &Titles\u2026"));

    helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    helpAction =
        action(helpMenu, "helpAction", QStringLiteral("Zendrel &Help"), QKeySequence(Qt::Key_F1));
    aboutAction = action(helpMenu, "aboutAction", QStringLiteral("&About"));

    // The list's own menu. Delete and Ctrl+C work while the list has the focus, so that in the
    // search box they still act on its text.
    listMenu = new QMenu(this);
    listMenu->setObjectName(QStringLiteral("listMenu"));
    listVisitAction = action(listMenu, "listVisitAction", QStringLiteral("&Open"));
    listCopyUrlAction = action(listMenu, "listCopyUrlAction", QStringLiteral("&Copy URL"),
                               QKeySequence(Qt::CTRL | Qt::Key_C));
    listCopyBothAction =
        action(listMenu, "listCopyBothAction", QStringLiteral("Copy Description &and URL"));
    listMenu->addSeparator();
    // Delete and F2 are the Edit menu's keys; this menu only shows them.
    listEditAction = action(listMenu, "listEditAction", QStringLiteral("&Edit Properties\tF2"));
    listDeleteAction = action(listMenu, "listDeleteAction", QStringLiteral("&Delete\tDel"));
    QFont bold = listVisitAction->font();
    bold.setBold(true);
    listVisitAction->setFont(bold);
    for (QAction* item : {deleteAction, listCopyUrlAction}) {
        item->setShortcutContext(Qt::WidgetShortcut);
        linkList->addAction(item);
    }
    connect(linkList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { listMenu->popup(linkList->viewport()->mapToGlobal(at)); });
}

void MainWindow::ConnectEvents()
{
    connect(exitButton, &QToolButton::clicked, this, &QWidget::close);
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    ConnectListEvents();
    ConnectDatabaseEvents();
    ConnectEditingEvents();
    ConnectViewEvents();
    ConnectImportEvents();
    ConnectReportEvents();
    ConnectDialogEvents();
    ConnectHealthEvents();
    ConnectWebEvents();
    ConnectMergeEvents();
}

Status MainWindow::Startup()
{
    return Startup(Paths::CurrentDir(), std::string());
}

Status MainWindow::Startup(const std::string& folder, const std::string& database)
{
    // Everything starts empty, then the fixed names, the working folder and the two settings
    // files, then the first database.
    document.ClearDatabase();
    folderStack.clear();
    settings.columnDefs.Clear();
    appTitle = "Zendrel 5";
    untitledName = "Untitled.zdd";
    db().defaultCategory = "default";
    db().allLinksName = "All Links";
    currentTab = db().allLinksName;
    viewModeBox->setCurrentIndex(0);
    startDir = folder;
    if (Status status = ReadWindowParams(); !status)
        return status;
    if (const int slot = windowSlot.Take(Paths::ToQt(startDir)); slot > 0)
        SetWindowRect(WindowRect().translated(slot * kWindowStep, slot * kWindowStep));
    if (Status status = ReadOptions(); !status)
        return status;
    viewModeBox->setCurrentIndex(settings.viewModeIndex);
    UpdateCaption();
    Status opened = database.empty() ? OpenFirstDatabase() : OpenGivenDatabase(database);
    // The copies a sync tool left are offered once the window is up, then the sync at start.
    if (opened)
        QTimer::singleShot(0, this, [this] {
            OfferConflictCopies();
            if (settings.syncAtStartAndExit == 1)
                (void)SyncUnattended(SyncOccasion::Start);
        });
    return opened;
}

void MainWindow::SayInStatusLine(const QString& text, int timeoutMs)
{
    // The status line takes its room from the client area when it first shows: the tab strip
    // moves up with the list's bottom edge. A status bar made on a shown window would show only
    // later, by itself, after the layout was worked out without it: it is shown here, before.
    QStatusBar* line = statusBar();
    line->showMessage(text, timeoutMs);
    if (isVisible()) {
        line->show();
        FormResize();
    }
}

void MainWindow::UpdateCaption()
{
    const QString caption =
        Text::ToQString(appTitle) + QStringLiteral(" - ") + Text::ToQString(document.dbPath);
    // The window title is also the task-bar text.
    setWindowTitle(caption);
}

QSize MainWindow::OuterSize() const
{
    // The layout rule counts the window's frame: title bar and borders. Until a window manager
    // has framed the window (or where there is none) the frame the form was drawn with stands in:
    // 4-pixel borders and a 23-pixel caption, the menu bar being inside the window already.
    QSize frame = frameGeometry().size() - size();
    if (frame.width() <= 0 && frame.height() <= 0)
        frame = QSize(8, 31);
    return size() + frame;
}

void MainWindow::FormResize()
{
    // The list is 30 pixels narrower than the outer window; the tab strip below it lies on the
    // window's bottom edge and the list reaches down to it. Help and About keep to the right edge.
    // The client area takes its size from the window's layout, which a hidden window has not
    // run yet.
    if (layout())
        layout()->activate();
    const int width = OuterSize().width();
    const int bottom = client->height();
    const int tabsTop = std::max(linkList->y() + 1, bottom - tabStrip->height());
    tabStrip->setGeometry(tabStrip->x(), tabsTop, width - 30, tabStrip->height());
    linkList->resize(width - 30, tabsTop - linkList->y());
    const int right = client->width();
    aboutButton->move(right - kClientWidth + kAboutLeft, aboutButton->y());
    helpButton->move(right - kClientWidth + kHelpLeft, helpButton->y());
    UpdateCaption();
}

bool MainWindow::FormCloseQuery()
{
    // The save question; a cancelled or failed save keeps the window open.
    return SaveChangesFirst();
}

void MainWindow::FormClose()
{
    if (Status status = WriteWindowParams(); !status)
        ShowError(status);
    if (Status status = WriteOptions(); !status)
        ShowError(status);
    document.ClearDatabase();
    folderStack.clear();
    settings.columnDefs.Clear();
    document.lock.reset();
    windowSlot.Release();
}

void MainWindow::ShowError(const Status& status)
{
    ModalHost::Current().Inform(this, status.message(), QStringLiteral("Error"));
}

std::string MainWindow::SearchText() const
{
    return Text::FromQString(searchBox->text());
}

int MainWindow::ViewModeIndex() const
{
    return viewModeBox->currentIndex();
}

int MainWindow::CurrentTabIndex() const
{
    return tabStrip->TabIndex();
}

void MainWindow::OnModifiedChanged()
{
    saveButton->setEnabled(document.modified);
}

QRect MainWindow::WindowRect() const
{
    // Place and size of the window as move() and resize() take them, so a rectangle read back
    // puts the window where it was.
    return QRect(pos(), size());
}

void MainWindow::SetWindowRect(const QRect& rect)
{
    SetWindowPlace(WindowPlace{rect.x(), rect.y(), rect.width(), rect.height()});
}

void MainWindow::SetWindowPlace(const WindowPlace& place)
{
    // The screen the place lies on, else the primary one (a monitor since removed, or numbers
    // nobody could see). The size and place are bounded to what its free area shows, the frame
    // included: pos() is the frame's corner, size() the inside.
    const QScreen* screen = QGuiApplication::screenAt(SaturatedRect(place).center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        const QRect rough = SaturatedRect(place);
        move(rough.topLeft());
        resize(rough.size().expandedTo(minimumSize()));
        return;
    }
    QRect area = screen->availableGeometry();
    area.setSize(area.size() - (OuterSize() - size()));
    const QRect fitted = FitWindowPlace(place, area, minimumSize(), DesignSize());
    move(fitted.topLeft());
    resize(fitted.size());
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && linkList)
        ListLook::Apply(*linkList, palette());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (closed) {
        event->accept();
        return;
    }
    // The sync holds the records: the window closes when it ends.
    if (syncing) {
        closeAfterSync = true;
        event->ignore();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // What the save question left saved goes to the server too.
    if (settings.syncAtStartAndExit == 1)
        (void)SyncUnattended(SyncOccasion::Exit);
    closed = true;
    syncClock->stop();
    FormClose();
    event->accept();
}

void CreateDialogs(MainWindow& form1)
{
    // Each dialog is created once, in this order, and lives as long as the main window:
    // ViewsDialog, LinkDialog, CategoryDialog, RipDialog, ReportsDialog, AboutDialog,
    // CategoriesDialog, OptionsDialog, RuleDialog, RulesDialog, ViewNameDialog, ColumnsDialog.
    form1.viewsDialog = new ViewsDialog(form1.document, &form1);
    form1.linkDialog = new LinkDialog(form1.document, &form1);
    form1.categoryDialog = new CategoryDialog(form1.document, &form1);
    form1.ripDialog = new RipDialog(&form1);
    form1.reportsDialog = new ReportsDialog(&form1);
    form1.aboutDialog = new AboutDialog(&form1);
    form1.categoriesDialog = new CategoriesDialog(form1.document, *form1.categoryDialog, &form1);
    form1.optionsDialog = new OptionsDialog(&form1);
    form1.ruleDialog = new RuleDialog(&form1);
    form1.rulesDialog = new RulesDialog(*form1.ruleDialog, &form1);
    form1.viewNameDialog = new ViewNameDialog(&form1);
    form1.columnsDialog = new ColumnsDialog(&form1);
    form1.viewsDialog->UseDialogs(*form1.rulesDialog, *form1.viewNameDialog);
}
