#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Document;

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

    void Button1Click();
    void FormActivate();

    QLabel* Label1 = nullptr;
    QLineEdit* catcode = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* order = nullptr;
    QCheckBox* export_flag = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Document& document;
};
