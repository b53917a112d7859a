#pragma once

#include <QFileDialog>

class QLineEdit;
class QPushButton;

// Opens a file dialog at a size where its columns (name, size, type, date) show whole, within
// the screen it opens on, and in the detail view.
void GiveFileDialogRoom(QFileDialog& dialog);

// The folder choice. Qt's own folder dialog refuses a typed folder that does not exist; this one,
// when asked to, offers to create it instead: "The specified directory does not exist. Create
// it?" Yes creates it (with any missing parents) and accepts; No keeps the dialog open.
class FolderDialog : public QFileDialog
{
    Q_OBJECT

public:
    FolderDialog(QWidget* owner, const QString& title, const QString& startDir, bool createMissing);

    // The chosen folder, in the platform's separators; empty until the dialog is accepted.
    QString Folder() const;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Qt makes the dialog's widgets when they are first needed: found when they exist.
    void WatchChooseButton();
    // Whether the name box holds a folder that does not exist yet.
    bool TypedFolderIsMissing() const;

    bool createMissing;
    QPushButton* chooseButton = nullptr;
    QLineEdit* nameEdit = nullptr;
};
