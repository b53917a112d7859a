#include "gui/platform/FolderDialog.h"

#include "gui/platform/ModalHost.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

void GiveFileDialogRoom(QFileDialog& dialog)
{
    dialog.setViewMode(QFileDialog::Detail);
    QSize size(900, 560);
    const QWidget* owner = dialog.parentWidget();
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QSize room = screen->availableSize() * 9 / 10;
        size = size.boundedTo(room);
    }
    dialog.resize(size.expandedTo(dialog.minimumSizeHint()));
    // Qt's own dialog gives every column the same narrow width; the name takes what the others
    // leave, and they get room for their usual texts. A desktop's dialog has no such view.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView* header = view->header();
    if (header->count() < 4)
        return;
    const QFontMetrics metrics(view->font());
    const int padding = metrics.averageCharWidth() * 3;
    // A database is a "plain text document" to the desktop's file types, the longest of the
    // usual ones (an HTML document, a folder).
    const QString widest[] = {
        QStringLiteral("1,023.9 KiB"), QStringLiteral("plain text document"),
        QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat)};
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column <= 3; ++column)
        header->resizeSection(column, metrics.horizontalAdvance(widest[column - 1]) + padding);
    // The places on the left get room for a folder name of some twenty characters; Qt's own
    // width cuts most of them and adds a scroll bar.
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (splitter && splitter->count() == 2) {
        const int places = metrics.averageCharWidth() * 20 + 2 * metrics.height();
        splitter->setSizes({places, std::max(places, dialog.width() - places)});
    }
}

FolderDialog::FolderDialog(QWidget* owner, const QString& title, const QString& startDir,
                           bool createMissing)
    : QFileDialog(owner, title, startDir)
    , createMissing(createMissing)
{
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    setOption(QFileDialog::ShowDirsOnly, true);
    GiveFileDialogRoom(*this);
    // A desktop's own dialog would refuse the missing folder before this one could ask.
    if (!createMissing)
        return;
    setOption(QFileDialog::DontUseNativeDialog, true);
    WatchChooseButton();
}

void FolderDialog::WatchChooseButton()
{
    if (!createMissing || chooseButton)
        return;
    // Qt greys its button out whenever the typed folder does not exist; here that folder is a
    // choice like any other, so the button comes back on each time.
    auto* box = findChild<QDialogButtonBox*>();
    nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!box || !nameEdit)
        return;
    chooseButton = box->button(QDialogButtonBox::Open);
    if (chooseButton)
        chooseButton->installEventFilter(this);
}

void FolderDialog::showEvent(QShowEvent* event)
{
    WatchChooseButton();
    QFileDialog::showEvent(event);
}

bool FolderDialog::TypedFolderIsMissing() const
{
    if (!nameEdit || nameEdit->text().trimmed().isEmpty())
        return false;
    const QString typed = QDir(directory()).absoluteFilePath(nameEdit->text().trimmed());
    return !QFileInfo::exists(typed);
}

bool FolderDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chooseButton && event->type() == QEvent::EnabledChange &&
        !chooseButton->isEnabled() && TypedFolderIsMissing())
        chooseButton->setEnabled(true);
    return QFileDialog::eventFilter(watched, event);
}

QString FolderDialog::Folder() const
{
    if (result() != QDialog::Accepted || selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(selectedFiles().constFirst());
}

void FolderDialog::accept()
{
    const QStringList chosen = selectedFiles();
    if (createMissing && !chosen.isEmpty()) {
        const QString& folder = chosen.constFirst();
        const QFileInfo info(folder);
        if (!info.exists()) {
            const auto answer = ModalHost::Current().MessageBox(
                this, QStringLiteral("The specified directory does not exist. Create it?"),
                windowTitle(), ModalHost::Buttons::YesNo);
            if (answer != ModalHost::Button::Yes)
                return;
            if (!QDir().mkpath(folder)) {
                ModalHost::Current().Inform(this,
                                            QStringLiteral("Cannot create the folder %1.")
                                                .arg(QDir::toNativeSeparators(folder)),
                                            windowTitle());
                return;
            }
        }
    }
    QFileDialog::accept();
}
