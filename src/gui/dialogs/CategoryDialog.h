#pragma once

#include <QDialog>
#include <QString>

#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Document;

// The fields of Add/Edit Category.
struct CategoryFields
{
    std::string code;
    int order = 0;
    // The order as typed: the Categories list shows it so until it is filled again.
    QString orderText;
    bool exported = true;
};

// Add/Edit Category. The caption set at each opening tells its check which use it serves.
class CategoryDialog : public QDialog
{
    Q_OBJECT

public:
    CategoryDialog(Document& document, QWidget* parent = nullptr);

    static const QString kAddCaption;
    static const QString kEditCaption;
    // At most this many characters can be typed into the order box.
    static constexpr int kOrderLength = 3;

    // Add Category: an empty code and order, Export checked. Nothing when the user cancels.
    std::optional<CategoryFields> add();
    // Edit Category: the code shown but fixed; the answer has the order and Export. Nothing when
    // the user cancels.
    std::optional<CategoryFields> edit(const CategoryFields& shown);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OkClick();
    // The order and Export as the boxes hold them.
    CategoryFields Fields() const;

    Document& document;
    QLabel* codeLabel = nullptr;
    QLineEdit* codeEdit = nullptr;
    QLabel* orderLabel = nullptr;
    QLineEdit* orderEdit = nullptr;
    QCheckBox* exportBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
