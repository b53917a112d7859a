#pragma once

#include "core/document/LinkEdit.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Document;
class Link;
class LinkPageFill;

// What Edit Properties shows: the links edited together, one or several, in the list's order.
struct LinkDialogInput
{
    std::vector<const Link*> links;
};

// Link Properties: shared by Add URL and Edit Properties. Its checks tell the uses apart by the
// caption alone; add and edit set it before showing the dialog.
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

    // Add URL: empty boxes, the first category box proposing `category` (its bytes are kept
    // while the box shows it). Nothing when the user cancels.
    std::optional<NewLinkFields> add(const std::string& category);
    // Edit Properties of one link or Edit Multiple Properties of several: the boxes show the
    // values the links share and the different-values mark elsewhere. Nothing when the user
    // cancels.
    std::optional<LinkEdit> edit(const LinkDialogInput& input);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The favorite box as two-state (checked or not) or grayed; a click on the grayed box makes
    // it two-state again for good.
    void SetFavorite(bool checked);
    void SetFavoriteGrayed();
    bool FavoriteGrayed() const;
    // The codes of the active categories into both category boxes, sorted without regard to
    // case; the texts the boxes show stay.
    void FillCategoryBoxes();
    // The lines of the notes box as a memo gives them: none for an empty box, no empty last line
    // for a final line break.
    QStringList NotesLines() const;
    void OkClick();

    Document& document;
    QLabel* descriptionLabel = nullptr;
    QLineEdit* descriptionEdit = nullptr;
    QLabel* urlLabel = nullptr;
    QLineEdit* urlEdit = nullptr;
    QLabel* visitsLabel = nullptr;
    QLineEdit* visitsEdit = nullptr;
    QCheckBox* favoriteBox = nullptr;
    QLabel* category1Label = nullptr;
    QComboBox* category1Box = nullptr;
    QLabel* category2Label = nullptr;
    QComboBox* category2Box = nullptr;
    QLabel* dateModifiedLabel = nullptr;
    QLineEdit* dateModifiedEdit = nullptr;
    QLabel* lastAccessedLabel = nullptr;
    QLineEdit* lastAccessedEdit = nullptr;
    QLabel* notesLabel = nullptr;
    QPlainTextEdit* notesEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    // A new link's page fills its empty boxes (LinkPageFill).
    QLabel* fetchingLabel = nullptr;
    LinkPageFill* pageFill = nullptr;
};
