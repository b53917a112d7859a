#include "gui/dialogs/RuleDialog.h"

#include "core/document/Document.h"
#include "core/platform/Numbers.h"
#include "core/platform/Text.h"
#include "core/views/RuleCodes.h"
#include "gui/dialogs/DialogSupport.h"
#include "gui/platform/ModalHost.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

QString ToQ(std::string_view text)
{
    return Text::ToQString(text);
}

} // namespace

RuleDialog::RuleDialog(Document& document_, QWidget* parent)
    : QDialog(parent)
    , document(document_)
{
    setObjectName(QStringLiteral("ruleDialog"));
    setWindowTitle(QStringLiteral("Add Rule"));
    SetFixedDialogBorder(*this, 370, 150);

    auto label = [this](const char* name, const QString& text, int x, int y) {
        auto* item = new QLabel(text, this);
        item->setObjectName(QString::fromLatin1(name));
        item->move(x, y);
        item->adjustSize();
        return item;
    };
    Label1 = label("Label1", QStringLiteral("* Rule"), 8, 12);
    Label2 = label("Label2", QStringLiteral("Value"), 8, 42);
    Label3 = label("Label3", QStringLiteral("Category"), 8, 72);
    Label4 = label("Label4", QStringLiteral("* (CS = Case Sensitive)"), 8, 104);

    rulecode = new QComboBox(this);
    rulecode->setObjectName(QStringLiteral("rulecode"));
    rulecode->setGeometry(72, 8, 289, 21);
    rulecode->setEditable(false);
    connect(rulecode, &QComboBox::activated, this, [this](int) { rulecodeChange(); });

    value = new QLineEdit(this);
    value->setObjectName(QStringLiteral("value"));
    value->setGeometry(72, 38, 289, 21);

    category_code = new QComboBox(this);
    category_code->setObjectName(QStringLiteral("category_code"));
    category_code->setGeometry(72, 68, 289, 21);
    category_code->setEditable(false);
    category_code->setEnabled(false);

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(206, 118, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &RuleDialog::Button1Click);

    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(287, 118, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void RuleDialog::ResetCodes(int selected)
{
    rulecode->clear();
    category_code->clear();
    value->clear();
    storedValue.clear();
    for (std::string_view code : RuleCodes::kAll)
        rulecode->addItem(ToQ(code));
    rulecode->setCurrentIndex(selected);
}

void RuleDialog::FillCategories()
{
    std::vector<std::pair<QString, std::string>> codes;
    for (const auto& category : document.db().categories) {
        if (category->active)
            codes.emplace_back(Text::ToQString(category->code), category->code);
    }
    std::stable_sort(codes.begin(), codes.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [shown, bytes] : codes)
        category_code->addItem(shown, ItemBytes(bytes));
}

std::string RuleDialog::RowCode() const
{
    return Text::FromQString(rulecode->currentText());
}

std::string RuleDialog::RowValue() const
{
    const std::string code = RowCode();
    if (code == RuleCodes::kCategoryEquals)
        return BytesOfItem(category_code->currentData());
    if (code == RuleCodes::kFavorite)
        return {};
    return Text::FromWidget(value->text(), storedValue);
}

void RuleDialog::rulecodeChange()
{
    const std::string code = RowCode();
    value->setEnabled(code != RuleCodes::kFavorite);
    category_code->clear();
    if (code == RuleCodes::kCategoryEquals) {
        FillCategories();
        category_code->setEnabled(true);
        value->setEnabled(false);
        value->clear();
        category_code->setCurrentIndex(0);
    } else if (code == RuleCodes::kFavorite) {
        value->setEnabled(false);
        value->clear();
        category_code->setEnabled(false);
        category_code->setCurrentIndex(-1);
    } else {
        category_code->setEnabled(false);
        category_code->setCurrentIndex(-1);
        value->setEnabled(true);
    }
}

void RuleDialog::FormActivate()
{
    if (value->isEnabled())
        value->setFocus();
    else if (category_code->isEnabled())
        category_code->setFocus();
    else
        rulecode->setFocus();
}

void RuleDialog::Button1Click()
{
    const std::string code = RowCode();
    if (code == RuleCodes::kVisitsExceed || code == RuleCodes::kVisitsLessThan) {
        int number = 0;
        if (!Numbers::ParseInt(Text::FromQString(value->text()), number) || number < 0) {
            ModalHost::Current().Inform(this, QStringLiteral("Invalid Positive Integer."),
                                        QStringLiteral("Value Error"));
            value->setFocus();
            return;
        }
    } else if (code != RuleCodes::kCategoryEquals && code != RuleCodes::kFavorite) {
        if (value->text().isEmpty()) {
            ModalHost::Current().Inform(this, QStringLiteral("Value cannot be blank."),
                                        QStringLiteral("Value Error"));
            value->setFocus();
            return;
        }
    }
    accept();
}

void RuleDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}
