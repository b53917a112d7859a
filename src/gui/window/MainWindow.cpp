#include "gui/window/TForm1.h"

#include "core/health/LinkChecker.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"
#include "gui/dialogs/TAbout.h"
#include "gui/dialogs/TCatAdd.h"
#include "gui/dialogs/TCategories.h"
#include "gui/dialogs/TCustomColumns.h"
#include "gui/dialogs/TExport.h"
#include "gui/dialogs/TFilter.h"
#include "gui/dialogs/TForm3.h"
#include "gui/dialogs/TForm5.h"
#include "gui/dialogs/TForm7.h"
#include "gui/dialogs/TImport.h"
#include "gui/dialogs/TOptions.h"
#include "gui/dialogs/TRules.h"
#include "gui/list/ZDLinkListModel.h"
#include "gui/list/ZDTabControl.h"
#include "gui/platform/ModalHost.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace {

// Flat buttons: a border in the button face colour, raised under the mouse. Set on each button
// alone: a style sheet on a parent would put every other control (the tab strip with its
// thousand tabs among them) under the much slower style-sheet style.
void SetFlatLook(QToolButton* button)
{
    button->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid palette(button); border-radius: 2px; padding: 1px; }"
        "QToolButton:hover { border: 1px solid palette(mid); background: palette(light); }"
        "QToolButton:pressed { background: palette(midlight); }"
        "QToolButton:disabled { color: palette(mid); }"));
}

// The form's design: client area 875 x 408, first placed at 230, 250.
constexpr int kClientWidth = 875;
constexpr int kClientHeight = 408;
constexpr int kDesignLeft = 230;
constexpr int kDesignTop = 250;

} // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    CreateComponents();
    CreateMenus();
    InstallDropHook();
    ConnectEvents();
    setMinimumSize(MinimumWindowSize());
    resize(DesignSize());
    move(kDesignLeft, kDesignTop);
}

QSize TForm1::DesignSize() const
{
    return QSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}

QSize TForm1::MinimumWindowSize() const
{
    // Wide enough for the whole tool bar (its buttons stand where the form put them) and the
    // search row; high enough for the list's header and a few rows above the tabs, by the
    // layout rule of FormResize (the list is 165 pixels lower than the outer window).
    int right = 0;
    for (const QWidget* widget : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget != ListView1 && widget != TabControl1)
            right = std::max(right, widget->geometry().right() + 1);
    }
    constexpr int kRows = 6;
    const int rowHeight = ListView1->fontMetrics().height() + 4;
    const int list =
        ListView1->header()->sizeHint().height() + kRows * rowHeight + 2 * ListView1->frameWidth();
    const QSize frame = OuterSize() - size();
    return QSize(right + 2, list + 165 - frame.height());
}

TForm1::~TForm1()
{
    // The records go with the document base, which is destroyed before the widgets: the list
    // must not point at them while the window takes itself down.
    TForm1::OnDatabaseCleared();
}

void TForm1::OnDatabaseCleared()
{
    if (listModel)
        listModel->ResetRows({});
    // A check still running holds links that are about to go.
    if (runningCheck) {
        checkAbandoned = true;
        runningCheck->Cancel();
    }
}

QToolButton* TForm1::MakeButton(const char* name, const QString& caption, const QString& hint,
                                const QRect& place, const char* icon)
{
    auto* button = new QToolButton(client);
    button->setObjectName(QString::fromLatin1(name));
    SetFlatLook(button);
    button->setGeometry(place);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(icon))));
    button->setIconSize(QSize(16, 16));
    if (caption.isEmpty()) {
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

void TForm1::CreateComponents()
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

    FlatButton1 = MakeButton("FlatButton1", QStringLiteral("New"),
                             QStringLiteral("Create a new Links Database"), {0, 0, 57, 25}, "new");
    FlatButton2 = MakeButton("FlatButton2", {}, QStringLiteral("Open a Links Database"),
                             {58, 0, 33, 25}, "open");
    save_icon =
        MakeButton("save_icon", QStringLiteral("Save"),
                   QStringLiteral("Save the Current Links Database"), {92, 0, 65, 25}, "save");
    FlatButton4 = MakeButton("FlatButton4", QStringLiteral("Rip"),
                             QStringLiteral("Get Links from your Browser's Favories or Bookmarks"),
                             {158, 0, 51, 25}, "rip");
    FlatButton5 =
        MakeButton("FlatButton5", QStringLiteral("Make Reports"),
                   QStringLiteral("Make your own HTML reports"), {210, 0, 105, 25}, "reports");
    FlatButton6 = MakeButton("FlatButton6", QStringLiteral("Add"), QStringLiteral("Add a new Link"),
                             {316, 0, 55, 25}, "add");
    FlatButton7 = MakeButton("FlatButton7", {}, QStringLiteral("Delete the current Link(s)"),
                             {374, 0, 29, 25}, "delete");
    FlatButton8 = MakeButton("FlatButton8", QStringLiteral("Edit"),
                             QStringLiteral("Edit the current Link(s)"), {406, 0, 57, 25}, "edit");
    FlatButton9 = MakeButton("FlatButton9", QStringLiteral("Views"),
                             QStringLiteral("Edit Custom Views"), {464, 0, 65, 25}, "views");
    FlatButton3 = MakeButton("FlatButton3", QStringLiteral("Options"), QStringLiteral("Options"),
                             {530, 0, 73, 25}, "options");
    FlatButton10 = MakeButton("FlatButton10", {}, QStringLiteral("Edit your Categories"),
                              {604, 0, 37, 25}, "categories");
    FlatButton11 =
        MakeButton("FlatButton11", QStringLiteral("Columns"),
                   QStringLiteral("Customize your Columns"), {646, 0, 73, 25}, "columns");
    FlatButton12 = MakeButton("FlatButton12", QStringLiteral("Exit"), QStringLiteral("Exit"),
                              {720, 0, 49, 25}, "exit");
    help_button = MakeButton("help_button", {}, QStringLiteral("Help"), {816, 0, 25, 25}, "help");
    about_button =
        MakeButton("about_button", {}, QStringLiteral("About"), {842, 0, 25, 25}, "about");
    save_icon->setEnabled(false);

    Label1 = new QLabel(QStringLiteral("Quick Search"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 35);
    Label1->adjustSize();

    quicksearch = new QLineEdit(client);
    quicksearch->setObjectName(QStringLiteral("quicksearch"));
    quicksearch->setGeometry(88, 32, 153, 19);
    quicksearch->setFrame(true);

    SearchButton = new QToolButton(client);
    SearchButton->setObjectName(QStringLiteral("SearchButton"));
    SearchButton->setText(QStringLiteral("Clear Search"));
    SearchButton->setAutoRaise(true);
    SetFlatLook(SearchButton);
    SearchButton->setGeometry(241, 32, 72, 19);

    viewselect2 = new QComboBox(client);
    viewselect2->setObjectName(QStringLiteral("viewselect2"));
    viewselect2->setGeometry(336, 32, 145, 21);
    viewselect2->addItem(QStringLiteral("View by Category"));
    viewselect2->addItem(QStringLiteral("View by Views"));

    Label2 = new QLabel(QStringLiteral("Go To"), client);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(502, 37);
    Label2->adjustSize();

    GoToCategory2 = new QComboBox(client);
    GoToCategory2->setObjectName(QStringLiteral("GoToCategory2"));
    GoToCategory2->setGeometry(536, 32, 65, 21);
    // A database has hundreds of categories: a scrolling list of a few, not a list the height of
    // the screen, which some styles give by default.
    GoToCategory2->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    GoToCategory2->setMaxVisibleItems(20);

    numlinks_label = new QLabel(QStringLiteral("Number of Links:"), client);
    numlinks_label->setObjectName(QStringLiteral("numlinks_label"));
    numlinks_label->move(616, 34);
    numlinks_label->adjustSize();

    numlinks = new QLabel(QStringLiteral("0"), client);
    numlinks->setObjectName(QStringLiteral("numlinks"));
    numlinks->move(704, 34);
    numlinks->setMinimumWidth(60);
    numlinks->adjustSize();

    ListView1 = new QTreeView(client);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(8, 64, 761, 297);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setItemsExpandable(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->header()->setSectionsMovable(false);
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsClickable(true);
    QFont listFont = face;
    listFont.setPixelSize(12);
    ListView1->setFont(listFont);
    QPalette listPalette = ListView1->palette();
    listPalette.setColor(QPalette::Text, Qt::blue);
    // Keep the selection visible when the list loses the focus.
    listPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         listPalette.color(QPalette::Active, QPalette::Highlight));
    listPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         listPalette.color(QPalette::Active, QPalette::HighlightedText));
    ListView1->setPalette(listPalette);

    TabControl1 = new ZDTabControl(client);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setGeometry(7, 360, 618, 27);
}

void TForm1::CreateMenus()
{
    auto action = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };
    File1 = menuBar()->addMenu(QStringLiteral("File"));
    File1->setObjectName(QStringLiteral("File1"));
    New1 = action(File1, "New1", QStringLiteral("New"));
    Open1 = action(File1, "Open1", QStringLiteral("Open"));
    Save1 = action(File1, "Save1", QStringLiteral("Save"));
    // The keys every desktop program answers; the captions stay as they are.
    New1->setShortcut(QKeySequence::New);
    Open1->setShortcut(QKeySequence::Open);
    Save1->setShortcut(QKeySequence::Save);
    SaveAs1 = action(File1, "SaveAs1", QStringLiteral("Save As ..."));
    File1->addSeparator();
    Import1 = action(File1, "Import1", QStringLiteral("Import"));
    Export1 = action(File1, "Export1", QStringLiteral("Export"));
    File1->addSeparator();
    Exit1 = action(File1, "Exit1", QStringLiteral("Exit"));

    Edit1 = menuBar()->addMenu(QStringLiteral("Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    UndoDelete1 = action(Edit1, "UndoDelete1", QStringLiteral("Undo Delete"));
    Edit1->addSeparator();
    AddURL1 = action(Edit1, "AddURL1", QStringLiteral("Add URL"));
    DeleteURLs1 = action(Edit1, "DeleteURLs1", QStringLiteral("Delete URL(s)"));
    EditProperties1 = action(Edit1, "EditProperties1", QStringLiteral("Edit Properties"));

    View1 = menuBar()->addMenu(QStringLiteral("View"));
    View1->setObjectName(QStringLiteral("View1"));
    CustomViews1 = action(View1, "CustomViews1", QStringLiteral("Custom Views"));

    Tools1 = menuBar()->addMenu(QStringLiteral("Tools"));
    Tools1->setObjectName(QStringLiteral("Tools1"));
    Options1 = action(Tools1, "Options1", QStringLiteral("Options"));
    Categories1 = action(Tools1, "Categories1", QStringLiteral("Categories"));
    Tools1->addSeparator();
    CheckLinks1 = action(Tools1, "CheckLinks1", QStringLiteral("Check Links\u2026"));
    FindDuplicates1 = action(Tools1, "FindDuplicates1", QStringLiteral("Find Duplicates\u2026"));

    Help1 = menuBar()->addMenu(QStringLiteral("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    About1 = action(Help1, "About1", QStringLiteral("About"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    EditProperties2 = action(PopupMenu1, "EditProperties2", QStringLiteral("Edit Properties"));
    VisitthisURL1 = action(PopupMenu1, "VisitthisURL1", QStringLiteral("Visit this URL"));
    Delete1 = action(PopupMenu1, "Delete1", QStringLiteral("Delete"));
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at));
    });
}

void TForm1::ConnectEvents()
{
    connect(FlatButton12, &QToolButton::clicked, this, &QWidget::close);
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
    ConnectListEvents();
    ConnectDatabaseEvents();
    ConnectEditingEvents();
    ConnectViewEvents();
    ConnectImportEvents();
    ConnectReportEvents();
    ConnectDialogEvents();
    ConnectHealthEvents();
}

ZDstatus TForm1::Startup()
{
    return Startup(Paths::CurrentDir(), std::string());
}

ZDstatus TForm1::Startup(const std::string& folder, const std::string& database)
{
    // Everything starts empty, then the fixed names, the working folder and the two settings
    // files, then the first database.
    ClearDatabase();
    folderStack.clear();
    columnDefs.Clear();
    appTitle = "Zendrel 5";
    untitledName = "Untitled.zdd";
    defaultCategory = "default";
    allLinksName = "All Links";
    currentTab = allLinksName;
    viewselect2->setCurrentIndex(0);
    startDir = folder;
    if (ZDstatus status = ReadWindowParams(); !status)
        return status;
    if (ZDstatus status = ReadOptions(); !status)
        return status;
    viewselect2->setCurrentIndex(viewModeIndex);
    UpdateCaption();
    return database.empty() ? OpenFirstDatabase() : OpenGivenDatabase(database);
}

void TForm1::UpdateCaption()
{
    const QString caption = QStringLiteral(" ") + Text::ToQString(appTitle) +
                            QStringLiteral(" - ") + Text::ToQString(dbPath);
    // The window title is also the task-bar text.
    setWindowTitle(caption);
}

QSize TForm1::OuterSize() const
{
    // The layout rule counts the window's frame: title bar and borders. Until a window manager
    // has framed the window (or where there is none) the frame the form was drawn with stands in:
    // 4-pixel borders and a 23-pixel caption, the menu bar being inside the window already.
    QSize frame = frameGeometry().size() - size();
    if (frame.width() <= 0 && frame.height() <= 0)
        frame = QSize(8, 31);
    return size() + frame;
}

void TForm1::FormResize()
{
    const QSize outer = OuterSize();
    const int width = outer.width();
    const int height = outer.height();
    ListView1->resize(width - 30, height - 165);
    TabControl1->setGeometry(TabControl1->x(), height - 100, width - 30, TabControl1->height());
    UpdateCaption();
}

bool TForm1::FormCloseQuery()
{
    // The save question; a cancelled or failed save keeps the window open.
    return SaveChangesFirst();
}

void TForm1::FormClose()
{
    if (ZDstatus status = WriteWindowParams(); !status)
        ShowError(status);
    if (ZDstatus status = WriteOptions(); !status)
        ShowError(status);
    ClearDatabase();
    folderStack.clear();
    columnDefs.Clear();
    dbLock.reset();
}

void TForm1::ShowError(const ZDstatus& status)
{
    ModalHost::Current().Inform(this, status.message(), QStringLiteral("Error"));
}

std::string TForm1::SearchText() const
{
    return Text::FromQString(quicksearch->text());
}

int TForm1::ViewModeIndex() const
{
    return viewselect2->currentIndex();
}

int TForm1::CurrentTabIndex() const
{
    return TabControl1->TabIndex();
}

void TForm1::OnModifiedChanged()
{
    save_icon->setEnabled(modified);
}

QRect TForm1::WindowRect() const
{
    // Place and size of the window as move() and resize() take them, so a rectangle read back
    // puts the window where it was.
    return QRect(pos(), size());
}

void TForm1::SetWindowRect(const QRect& rect)
{
    SetWindowPlace(WindowPlace{rect.x(), rect.y(), rect.width(), rect.height()});
}

void TForm1::SetWindowPlace(const WindowPlace& place)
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

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (closed) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    closed = true;
    FormClose();
    event->accept();
}

void CreateForms(TForm1& form1)
{
    // Each dialog is created once, in this order, and lives as long as the main window:
    // TFilter, TForm3, TCatAdd, TImport, TExport, TAbout, TCategories, TOptions, TForm5, TRules,
    // TForm7, TCustomColumns.
    form1.Filter = new TFilter(form1, &form1);
    form1.Form3 = new TForm3(form1, &form1);
    form1.CatAdd = new TCatAdd(form1, &form1);
    form1.Import = new TImport(&form1);
    form1.Export = new TExport(&form1);
    form1.About = new TAbout(&form1);
    form1.Categories = new TCategories(form1, *form1.CatAdd, &form1);
    form1.Options = new TOptions(&form1);
    form1.Form5 = new TForm5(form1, &form1);
    form1.Rules = new TRules(*form1.Form5, &form1);
    form1.Form7 = new TForm7(&form1);
    form1.CustomColumns = new TCustomColumns(&form1);
    form1.Filter->UseDialogs(*form1.Rules, *form1.Form7);
}
