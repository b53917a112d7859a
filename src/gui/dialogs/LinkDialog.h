#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Document;

// Link Properties: shared by Add URL and Edit Properties. Its checks tell the uses apart by the
// caption alone, so every command sets the caption before showing it.
class LinkDialog : public QDialog
{
    Q_OBJECT

public:
    LinkDialog(Document& document, QWidget* parent = nullptr);

    static const QString kAddCaption;
    static const QString kEditCaption;
    static const QString kEditMultipleCaption;
    // Stands for values that differ among the links edited together.
    static const QString kDifferentValues;

    // The favorite box as two-state (checked or not) or grayed; a click on the grayed box makes
    // it two-state again for good.
    void SetFavorite(bool checked);
    void SetFavoriteGrayed();
    bool FavoriteGrayed() const;

    // The lines of the notes box as a memo gives them: none for an empty box, no empty last line
    // for a final line break.
    QStringList NotesLines() const;

    void Button1Click();
    void FormActivate();

    QLabel* Label1 = nullptr;
    QLineEdit* desc = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* url = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* numvisits = nullptr;
    QCheckBox* favorite = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cat1 = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* cat2 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* date_mod = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* date_access = nullptr;
    QLabel* Label8 = nullptr;
    QPlainTextEdit* notes = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Document& document;
};
