#pragma once

#include "gui/platform/ModalHost.h"

#include <QMessageBox>

// The real host: Qt's message boxes and file dialogs, QDialog::exec, QDesktopServices.
class QtModalHost : public ModalHost
{
public:
    Button MessageBox(QWidget* owner, const QString& text, const QString& caption,
                      Buttons buttons) override;
    int Choose(QWidget* owner, const QString& text, const QString& caption,
               const QStringList& choices) override;
    int ChooseWithDefault(QWidget* owner, const QString& text, const QString& caption,
                          const QStringList& choices, int defaultChoice) override;
    QStringList OpenFiles(QWidget* owner, const FileDialogSettings& settings) override;
    QString SaveFile(QWidget* owner, const FileDialogSettings& settings) override;
    QString ChooseFolder(QWidget* owner, const FolderDialogSettings& settings) override;
    int ExecDialog(QDialog& dialog) override;
    int RunModeless(QDialog& dialog) override;
    bool OpenUrl(const QUrl& url) override;
    QString ClipboardText() override;

    // "Desc|*.a;*.b|Other|*.c" becomes Qt's "Desc (*.a *.b);;Other (*.c)".
    static QStringList QtFilters(const QString& filter);

    // The standard icon of a box of that kind: a question where the user chooses, a warning for
    // bad input, a critical mark for an error, else information.
    static QMessageBox::Icon IconFor(const QString& caption, Buttons buttons);
};
