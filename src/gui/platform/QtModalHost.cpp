/*
 * Answers the program's modal requests with Qt's widgets. Message boxes and file dialogs are built
 * on the stack, filled from the caller's settings and run in a nested event loop; the outcome is
 * then translated into the host's own buttons, an index or native paths. A cancelled file or
 * folder choice comes back empty. Methods that show a window first create a KeepActiveWindow,
 * which is destroyed last and so hands the focus back once the box or dialog is done.
 */
#include "gui/platform/QtModalHost.h"

#include "gui/platform/FolderDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// Hands the keyboard back to the window that had it once a modal window closes. A window manager
// does this by itself; without one (a bare X server) the keys would go nowhere.
class KeepActiveWindow
{
public:
    // Has to run before the new window opens, as it records the window that is active at that
    // moment.
    KeepActiveWindow()
        : window(QApplication::activeWindow())
    {
    }
    ~KeepActiveWindow()
    {
        if (window && window->isVisible())
            window->activateWindow();
    }
    KeepActiveWindow(const KeepActiveWindow&) = delete;
    KeepActiveWindow& operator=(const KeepActiveWindow&) = delete;

private:
    // Becomes null by itself if the window is destroyed while the modal loop runs, so the
    // destructor can test it.
    QPointer<QWidget> window;
};

QMessageBox::StandardButtons ToQt(ModalHost::Buttons buttons)
{
    switch (buttons) {
    case ModalHost::Buttons::Ok:
        return QMessageBox::Ok;
    case ModalHost::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case ModalHost::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case ModalHost::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

void SetUp(QFileDialog& dialog, const ModalHost::FileDialogSettings& settings)
{
    GiveFileDialogRoom(dialog);
    dialog.setWindowTitle(settings.title);
    if (!settings.initialDir.isEmpty())
        dialog.setDirectory(settings.initialDir);
    const QStringList filters = QtModalHost::QtFilters(settings.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The setting counts from 1: with three filters, 2 selects filters[1], while 0 and 4 fall
        // outside the range and leave the selection alone.
        const int index = settings.filterIndex - 1;
        if (index >= 0 && index < filters.size())
            dialog.selectNameFilter(filters[index]);
    }
    if (!settings.defaultExt.isEmpty())
        dialog.setDefaultSuffix(settings.defaultExt.toLower());
    // A pattern such as "*.zdd" is only a filter, not a name to propose.
    if (!settings.fileName.isEmpty() && !settings.fileName.contains(QLatin1Char('*'))) {
        const QFileInfo info(settings.fileName);
        // An absolute name brings its own folder, which replaces initialDir. Of a relative name
        // only the last part is used.
        if (info.isAbsolute())
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
}

// The box's text gets room around it, and a long question a width to wrap in.
void Roomy(QMessageBox& box)
{
    box.setContentsMargins(12, 12, 12, 8);
    // Plain text keeps characters such as "<" in a file name from being read as markup.
    box.setTextFormat(Qt::PlainText);
}

} // namespace

QStringList QtModalHost::QtFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are taken in pairs; a last part without a partner is dropped, and an empty filter
    // gives an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString description = parts[i];
        // Qt reads the patterns from the parentheses, so a description's own are cut first: "Text
        // (*.txt)|*.txt" gives "Text (*.txt)", not the pattern twice.
        if (description.contains(QLatin1Char('(')))
            description = description.left(description.indexOf(QLatin1Char('('))).trimmed();
        // Both values go in with one arg call, so a "%2" inside the description is not filled in
        // by mistake.
        out << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return out;
}

QMessageBox::Icon QtModalHost::IconFor(const QString& caption, Buttons buttons)
{
    // The buttons count before the caption: a YesNo box captioned "Error" still gets the question
    // mark.
    if (buttons != Buttons::Ok)
        return QMessageBox::Question;
    if (caption == QLatin1String("Error"))
        return QMessageBox::Critical;
    if (caption == QLatin1String("Value Error"))
        return QMessageBox::Warning;
    return QMessageBox::Information;
}

ModalHost::Button QtModalHost::MessageBox(QWidget* owner, const QString& text,
                                          const QString& caption, Buttons buttons)
{
    const KeepActiveWindow keep;
    QMessageBox box(IconFor(caption, buttons), caption, text, ToQt(buttons), owner);
    Roomy(box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Button::Yes;
    case QMessageBox::No:
        return Button::No;
    case QMessageBox::Cancel:
        return Button::Cancel;
    default:
        // Ok has no case of its own and ends here. For a box without an OK button, an unexpected
        // result counts as Cancel.
        return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Button::Ok : Button::Cancel;
    }
}

int QtModalHost::Choose(QWidget* owner, const QString& text, const QString& caption,
                        const QStringList& choices)
{
    // The last choice is also the default, so Enter and Escape agree; three choices pass 2.
    return ChooseWithDefault(owner, text, caption, choices, static_cast<int>(choices.size()) - 1);
}

int QtModalHost::ChooseWithDefault(QWidget* owner, const QString& text, const QString& caption,
                                   const QStringList& choices, int defaultChoice)
{
    const KeepActiveWindow keep;
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, owner);
    Roomy(box);
    // Keeps the buttons in the order of the choices, because the box may arrange them differently
    // on screen according to their roles.
    QList<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const bool last = i + 1 == choices.size();
        buttons << box.addButton(choices[i],
                                 last ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    }
    if (!buttons.isEmpty()) {
        // A default outside the list falls back to the last choice.
        const qsizetype preferred = defaultChoice >= 0 && defaultChoice < buttons.size()
                                        ? defaultChoice
                                        : buttons.size() - 1;
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons[preferred]));
        box.setEscapeButton(buttons.back());
    }
    box.exec();
    // The answer is found by looking up the clicked button, since exec's number does not give an
    // index for custom buttons. If the button is not in the list, the last choice is answered,
    // which is -1 for an empty list.
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    return chosen >= 0 ? static_cast<int>(chosen) : static_cast<int>(choices.size()) - 1;
}

QStringList QtModalHost::OpenFiles(QWidget* owner, const FileDialogSettings& settings)
{
    const KeepActiveWindow keep;
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(settings.multiSelect ? QFileDialog::ExistingFiles
                                            : QFileDialog::ExistingFile);
    SetUp(dialog, settings);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList files;
    for (const QString& file : dialog.selectedFiles())
        files << QDir::toNativeSeparators(file);
    return files;
}

QString QtModalHost::SaveFile(QWidget* owner, const FileDialogSettings& settings)
{
    const KeepActiveWindow keep;
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt asks before replacing a file unless told otherwise, so the question is switched off when
    // the caller did not request it.
    if (!settings.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    SetUp(dialog, settings);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

QString QtModalHost::ChooseFolder(QWidget* owner, const FolderDialogSettings& settings)
{
    const KeepActiveWindow keep;
    // With createMissing set, the dialog creates a missing folder before it accepts, so a refusal
    // or a failed creation keeps it open and nothing is returned yet.
    FolderDialog dialog(owner, settings.title, settings.startDir, settings.createMissing);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.Folder();
}

int QtModalHost::ExecDialog(QDialog& dialog)
{
    const KeepActiveWindow keep;
    return dialog.exec();
}

int QtModalHost::RunModeless(QDialog& dialog)
{
    const KeepActiveWindow keep;
    // show returns at once, so this loop holds the caller until the dialog finishes. The
    // connection is made before showing, and the dialog must outlive the loop because its result
    // is read afterwards.
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    // Clears modality set earlier; this has to come before show, as a visible window does not take
    // the change.
    dialog.setModal(false);
    dialog.show();
    loop.exec();
    return dialog.result();
}

bool QtModalHost::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

QString QtModalHost::ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}
