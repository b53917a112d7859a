/*
 * Builds the About box at a fixed size, paints its picture at run time and turns clicks on two
 * labels into requests to open an address. The constructor makes the widgets and connections once;
 * run() sets the title and hands the box to ModalHost, which also opens the addresses. The author,
 * mail and home page texts come from macros that the build can set, and the labels and the click
 * handlers read the two addresses through the same functions.
 */
#include "gui/dialogs/AboutDialog.h"

#include "gui/platform/ModalHost.h"

#include <QFont>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

#ifndef ZENDREL_AUTHOR
// A value set by the build wins over this one. It must be a quoted string literal in UTF-8, as
// AuthorName() passes it to fromUtf8; the same goes for the two macros below.
#define ZENDREL_AUTHOR "The Zendrel developers"
#endif
#ifndef ZENDREL_EMAIL
#define ZENDREL_EMAIL "zendrel@example.org"
#endif
#ifndef ZENDREL_HOMEPAGE
#define ZENDREL_HOMEPAGE "https://zendrel.example.org/"
#endif

namespace {

// Two chain links over a sky gradient: the picture of the About box.
QPixmap AboutPicture(const QSize& size)
{
    // A new QPixmap has undefined pixels; the gradient fill below covers them all.
    QPixmap picture(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(24, 64, 140));
    sky.setColorAt(1, QColor(120, 170, 230));
    painter.fillRect(picture.rect(), sky);

    // The links sit 20 pixels above the middle to leave room for the name: at 329 by 257 the
    // centre is (164.5, 108.5).
    const QPointF centre(size.width() / 2.0, size.height() / 2.0 - 20);
    QPen pen(QColor(250, 250, 255), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.save();
    // Until restore() the origin is that centre and the axes are turned 35 degrees anticlockwise,
    // so both links can be given as level rectangles.
    painter.translate(centre);
    painter.rotate(-35);
    // The two links span x from -95 to 15 and from -15 to 95, so they overlap by 30 around the
    // centre. The radius 28 is half the height, which makes the ends half circles.
    painter.drawRoundedRect(QRectF(-95, -28, 110, 56), 28, 28);
    pen.setColor(QColor(255, 210, 90));
    // The painter holds its own copy of the pen, so a new colour counts only once the pen is set
    // again.
    painter.setPen(pen);
    painter.drawRoundedRect(QRectF(-15, -28, 110, 56), 28, 28);
    painter.restore();

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255));
    // Drawn after restore(), so the text is level. At height 257 its box runs from y 187 to 237.
    painter.drawText(QRect(0, size.height() - 70, size.width(), 50), Qt::AlignCenter,
                     QStringLiteral("Zendrel"));
    painter.end();
    return picture;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

// An address in the palette's link colour, which reads on its window: blue on a light desktop, a
// light blue on a dark one, and the new one when the desktop's palette changes.
void MakeAddress(LinkLabel* label)
{
    label->setForegroundRole(QPalette::Link);
    label->setCursor(Qt::PointingHandCursor);
}

} // namespace

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the widget that took the press, wherever the pointer is by then. The
    // rect test lets the user call a click off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT Click();
}

QString AboutDialog::AuthorName()
{
    return QString::fromUtf8(ZENDREL_AUTHOR);
}

QString AboutDialog::EmailAddress()
{
    return QString::fromUtf8(ZENDREL_EMAIL);
}

QString AboutDialog::HomePage()
{
    return QString::fromUtf8(ZENDREL_HOMEPAGE);
}

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(722, 274);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    pictureLabel = new QLabel(this);
    pictureLabel->setObjectName(QStringLiteral("pictureLabel"));
    pictureLabel->setGeometry(8, 8, 329, 257);
    // Painted after setGeometry, because the picture takes its size from the label.
    pictureLabel->setPixmap(AboutPicture(pictureLabel->size()));

    titleLabel = MakeLabel(this, "titleLabel", QStringLiteral("Zendrel"), {352, 16, 360, 36});
    QFont title = titleLabel->font();
    title.setBold(true);
    title.setPixelSize(24);
    titleLabel->setFont(title);
    sloganLabel = MakeLabel(this, "sloganLabel",
                            QStringLiteral("An easy to use, yet powerful link organizer"),
                            {352, 64, 360, 20});
    authorLabel = MakeLabel(this, "authorLabel", AuthorName(), {352, 104, 360, 20});

    // Caption and address share one label, so a click anywhere in its 360 by 20 pixels counts,
    // also right of the text.
    emailLabel = new LinkLabel(QStringLiteral("Author Email:  ") + EmailAddress(), this);
    emailLabel->setObjectName(QStringLiteral("emailLabel"));
    emailLabel->setGeometry(352, 136, 360, 20);
    MakeAddress(emailLabel);
    homePageLabel = new LinkLabel(QStringLiteral("Product Homepage:  ") + HomePage(), this);
    homePageLabel->setObjectName(QStringLiteral("homePageLabel"));
    homePageLabel->setGeometry(352, 164, 360, 20);
    MakeAddress(homePageLabel);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(632, 236, 75, 25);
    okButton->setDefault(true);

    connect(emailLabel, &LinkLabel::Click, this, &AboutDialog::EmailClick);
    connect(homePageLabel, &LinkLabel::Click, this, &AboutDialog::HomePageClick);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::run(const QString& title)
{
    // Replaces the text set in the constructor; the window title stays "About".
    titleLabel->setText(title);
    ModalHost::Current().ExecDialog(*this);
}

void AboutDialog::EmailClick()
{
    const QUrl address(QStringLiteral("mailto:") + EmailAddress());
    // The message shows the whole URL, mailto: included.
    ModalHost::Current().OpenUrlOrSay(
        this, address,
        QStringLiteral("No program on this desktop could open %1.").arg(address.toString()),
        QStringLiteral("About"));
}

void AboutDialog::HomePageClick()
{
    const QUrl address(HomePage());
    ModalHost::Current().OpenUrlOrSay(
        this, address,
        QStringLiteral("No program on this desktop could open %1.").arg(address.toString()),
        QStringLiteral("About"));
}
