#include "gui/dialogs/LinkDialog.h"

#include "core/document/Document.h"
#include "core/platform/CountText.h"
#include "core/platform/Text.h"
#include "gui/platform/ModalHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

const QString LinkDialog::kAddCaption = QStringLiteral("Add new Bookmark");
const QString LinkDialog::kEditCaption = QStringLiteral("Edit Properties");
const QString LinkDialog::kEditMultipleCaption = QStringLiteral("Edit Multiple Properties");
const QString LinkDialog::kDifferentValues = QStringLiteral("<different_values>");

LinkDialog::LinkDialog(Document& document_, QWidget* parent)
    : QDialog(parent)
    , document(document_)
{
    setObjectName(QStringLiteral("linkDialog"));
    setWindowTitle(QStringLiteral("Link Properties"));
    if (parent)
        setFont(parent->font());

    auto label = [this](const char* name, const QString& text, int top) {
        auto* item = new QLabel(text, this);
        item->setObjectName(QString::fromLatin1(name));
        item->setGeometry(8, top + 3, 80, 15);
        return item;
    };
    auto edit = [this](const char* name, int top, int width) {
        auto* item = new QLineEdit(this);
        item->setObjectName(QString::fromLatin1(name));
        item->setGeometry(92, top, width, 21);
        return item;
    };
    auto combo = [this](const char* name, int top) {
        auto* item = new QComboBox(this);
        item->setObjectName(QString::fromLatin1(name));
        item->setGeometry(92, top, 177, 21);
        item->setEditable(true);
        item->setInsertPolicy(QComboBox::NoInsert);
        // Typed codes stay as typed; no completion into an existing code.
        item->setCompleter(nullptr);
        return item;
    };

    Label1 = label("Label1", QStringLiteral("Description"), 8);
    desc = edit("desc", 8, 305);
    Label2 = label("Label2", QStringLiteral("URL"), 36);
    url = edit("url", 36, 305);
    Label3 = label("Label3", QStringLiteral("# Visits"), 64);
    numvisits = edit("numvisits", 64, 65);
    favorite = new QCheckBox(QStringLiteral("Favorite"), this);
    favorite->setObjectName(QStringLiteral("favorite"));
    favorite->setGeometry(184, 66, 97, 17);
    Label4 = label("Label4", QStringLiteral("Category 1"), 92);
    cat1 = combo("cat1", 92);
    Label5 = label("Label5", QStringLiteral("Category 2"), 120);
    cat2 = combo("cat2", 120);
    Label6 = label("Label6", QStringLiteral("Date Modified"), 148);
    date_mod = edit("date_mod", 148, 97);
    date_mod->setEnabled(false);
    Label7 = label("Label7", QStringLiteral("Last Accessed"), 176);
    date_access = edit("date_access", 176, 97);
    date_access->setEnabled(false);
    Label8 = label("Label8", QStringLiteral("Notes"), 204);
    notes = new QPlainTextEdit(this);
    notes->setObjectName(QStringLiteral("notes"));
    notes->setGeometry(92, 204, 305, 89);
    notes->setLineWrapMode(QPlainTextEdit::NoWrap);

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(240, 304, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(322, 304, 75, 25);
    setFixedSize(405, 337);

    connect(Button1, &QPushButton::clicked, this, &LinkDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Qt's tri-state box would come back to grayed on the third click; ours never does.
    connect(favorite, &QCheckBox::clicked, this, [this] { favorite->setTristate(false); });
}

void LinkDialog::SetFavorite(bool checked)
{
    favorite->setTristate(false);
    favorite->setChecked(checked);
}

void LinkDialog::SetFavoriteGrayed()
{
    favorite->setTristate(true);
    favorite->setCheckState(Qt::PartiallyChecked);
}

bool LinkDialog::FavoriteGrayed() const
{
    return favorite->checkState() == Qt::PartiallyChecked;
}

QStringList LinkDialog::NotesLines() const
{
    QString text = notes->toPlainText();
    if (text.isEmpty())
        return {};
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

void LinkDialog::Button1Click()
{
    ModalHost& host = ModalHost::Current();
    const QString caption = windowTitle();
    const QString visits = numvisits->text();
    bool passed = true;
    // Every check runs and shows its message, whatever the ones before found.
    if (visits.isEmpty()) {
        host.Inform(this, QStringLiteral("Value cannot be blank."), QStringLiteral("Value Error"));
        numvisits->setFocus();
        passed = false;
    }
    if (!(caption == kEditMultipleCaption && visits == QLatin1String("*"))) {
        int count = 0;
        if (!CountText::ParseCount(Text::FromQString(visits), count)) {
            host.Inform(this, QStringLiteral("Invalid Positive Integer."),
                        QStringLiteral("Value Error"));
            numvisits->setFocus();
            passed = false;
        }
    }
    if (caption == kAddCaption &&
        document.db().FindLinkByUrl(Text::FromQString(url->text())) >= 0) {
        host.Inform(this, QStringLiteral("That Link already exists in your database"),
                    QStringLiteral("Error"));
        passed = false;
    }
    if (passed)
        accept();
}

void LinkDialog::FormActivate()
{
    desc->setFocus();
}

void LinkDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}
