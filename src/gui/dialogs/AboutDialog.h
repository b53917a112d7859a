#pragma once

#include <QDialog>
#include <QLabel>

class QPushButton;

// A label that answers a click, for the two addresses of the About box.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

Q_SIGNALS:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// "About": the title, a picture, the author and two addresses that open in their programs.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

    void my_emailClick();
    void Label1Click();

    QLabel* Image1 = nullptr;
    QLabel* mainversion = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    LinkLabel* my_email = nullptr;
    LinkLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;

    // Build settings.
    static QString AuthorName();
    static QString EmailAddress();
    static QString HomePage();
};
