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

    // Shows the box with the program's title.
    void run(const QString& title);

    // Build settings.
    static QString AuthorName();
    static QString EmailAddress();
    static QString HomePage();

private:
    void EmailClick();
    void HomePageClick();

    QLabel* pictureLabel = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* sloganLabel = nullptr;
    QLabel* authorLabel = nullptr;
    LinkLabel* emailLabel = nullptr;
    LinkLabel* homePageLabel = nullptr;
    QPushButton* okButton = nullptr;
};
