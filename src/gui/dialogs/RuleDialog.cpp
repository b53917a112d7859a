/*
 * Edits one rule as a code and a value, either new or taken from a row. AddRule and EditRule reset
 * the boxes through ResetCodes, enable the input that fits and end in Run, which returns Row once
 * the dialog is accepted. The code decides where the value comes from: categoryBox for category
 * equality, nowhere for the favorite code, valueEdit for the others. RuleCodeChanged applies that
 * split when the user picks another code, and OkClicked checks the typed value before the dialog
 * may close.
 */
#include "gui/dialogs/RuleDialog.h"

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
#include <utility>

namespace {

QString ToQ(std::string_view text)
{
    return Text::ToQString(text);
}

// The position in kAll is also the item index in ruleCodeBox, because ResetCodes adds the codes in
// that order. A code that is not in the list gives -1.
int CodeIndex(std::string_view code)
{
    const auto found = std::find(RuleCodes::kAll.begin(), RuleCodes::kAll.end(), code);
    return found == RuleCodes::kAll.end() ? -1 : static_cast<int>(found - RuleCodes::kAll.begin());
}

} // namespace

RuleDialog::RuleDialog(QWidget* parent)
    : QDialog(parent)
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
    ruleLabel = label("ruleLabel", QStringLiteral("* Rule"), 8, 12);
    valueLabel = label("valueLabel", QStringLiteral("Value"), 8, 42);
    categoryLabel = label("categoryLabel", QStringLiteral("Category"), 8, 72);
    caseNoteLabel = label("caseNoteLabel", QStringLiteral("* (CS = Case Sensitive)"), 8, 104);

    ruleCodeBox = new QComboBox(this);
    ruleCodeBox->setObjectName(QStringLiteral("ruleCodeBox"));
    ruleCodeBox->setGeometry(72, 8, 289, 21);
    ruleCodeBox->setEditable(false);
    // activated reports only the user's own choices, not setCurrentIndex, so AddRule and EditRule
    // have to set up the inputs themselves.
    connect(ruleCodeBox, &QComboBox::activated, this, [this](int) { RuleCodeChanged(); });

    valueEdit = new QLineEdit(this);
    valueEdit->setObjectName(QStringLiteral("valueEdit"));
    valueEdit->setGeometry(72, 38, 289, 21);

    categoryBox = new QComboBox(this);
    categoryBox->setObjectName(QStringLiteral("categoryBox"));
    categoryBox->setGeometry(72, 68, 289, 21);
    categoryBox->setEditable(false);
    categoryBox->setEnabled(false);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(206, 118, 75, 25);
    okButton->setDefault(true);
    // Goes through OkClicked rather than straight to accept, so that a bad value keeps the dialog
    // open.
    connect(okButton, &QPushButton::clicked, this, &RuleDialog::OkClicked);

    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(287, 118, 75, 25);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<RuleRow> RuleDialog::AddRule(const std::vector<std::string>& codes)
{
    // Kept as a member because RuleCodeChanged may need the codes later, while the dialog is
    // running.
    categoryCodes = codes;
    setWindowTitle(QStringLiteral("Add Rule"));
    // The two lines after this one suit a code with a typed value, so the first entry of kAll has
    // to be such a code.
    ResetCodes(0);
    valueEdit->setEnabled(true);
    categoryBox->setEnabled(false);
    return Run();
}

std::optional<RuleRow> RuleDialog::EditRule(const RuleRow& row,
                                            const std::vector<std::string>& codes)
{
    categoryCodes = codes;
    const std::string& code = row.ruleCode;
    const QString rowValue = Text::ToQString(row.value);

    setWindowTitle(QStringLiteral("Edit Rule"));
    // The fallback is selected first and replaced if the row's code is known. An unknown code ends
    // in the last branch below, so its value still shows as text under the fallback.
    ResetCodes(CodeIndex(RuleCodes::kDescriptionContains));
    if (const int index = CodeIndex(code); index >= 0)
        ruleCodeBox->setCurrentIndex(index);

    if (code == RuleCodes::kCategoryEquals) {
        FillCategories();
        categoryBox->setEnabled(true);
        valueEdit->setEnabled(false);
        // The category of exactly these bytes, else the first that reads as the value with
        // case ignored, else the first.
        int found = -1;
        for (int i = 0; i < categoryBox->count() && found < 0; ++i) {
            if (BytesOfItem(categoryBox->itemData(i)) == row.value)
                found = i;
        }
        // Without the case-sensitive flag, MatchFixedString compares the whole text with case
        // ignored: "news" finds "News" but not "Newsgroup".
        if (found < 0)
            found = categoryBox->findText(rowValue, Qt::MatchFixedString);
        categoryBox->setCurrentIndex(found >= 0 ? found : 0);
    } else if (code == RuleCodes::kFavorite) {
        valueEdit->setEnabled(false);
        categoryBox->setEnabled(false);
    } else {
        valueEdit->setText(rowValue);
        // Belongs to the text just set; Row passes both to Text::FromWidget.
        storedValue = row.value;
        valueEdit->setEnabled(true);
        categoryBox->setEnabled(false);
    }
    return Run();
}

std::optional<RuleRow> RuleDialog::Run()
{
    // The OK button accepts only by way of OkClicked, so the row read here has passed its checks.
    if (ModalHost::Current().ExecDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    return Row();
}

void RuleDialog::ResetCodes(int selected)
{
    ruleCodeBox->clear();
    categoryBox->clear();
    valueEdit->clear();
    // The same dialog can serve one row after another; bytes left from the last one must not be
    // paired with the text of the next.
    storedValue.clear();
    for (std::string_view code : RuleCodes::kAll)
        ruleCodeBox->addItem(ToQ(code));
    ruleCodeBox->setCurrentIndex(selected);
}

void RuleDialog::FillCategories()
{
    std::vector<std::pair<QString, std::string>> codes;
    for (const std::string& code : categoryCodes)
        codes.emplace_back(Text::ToQString(code), code);
    // Text and bytes are sorted as pairs so they stay together. The stable sort keeps codes that
    // differ only in case in the order the caller gave them.
    std::stable_sort(codes.begin(), codes.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    // The bytes travel as item data, so Row and EditRule need not turn the shown text back into a
    // code.
    for (const auto& [shown, bytes] : codes)
        categoryBox->addItem(shown, ItemBytes(bytes));
}

std::string RuleDialog::RowCode() const
{
    return Text::FromQString(ruleCodeBox->currentText());
}

RuleRow RuleDialog::Row() const
{
    std::string code = RowCode();
    if (code == RuleCodes::kCategoryEquals)
        return {std::move(code), BytesOfItem(categoryBox->currentData())};
    // The favorite code is stored with an empty value, whatever the boxes hold.
    if (code == RuleCodes::kFavorite)
        return {std::move(code), {}};
    return {std::move(code), Text::FromWidget(valueEdit->text(), storedValue)};
}

void RuleDialog::RuleCodeChanged()
{
    const std::string code = RowCode();
    valueEdit->setEnabled(code != RuleCodes::kFavorite);
    // Cleared for each code, so the box has items only while category equality is chosen.
    categoryBox->clear();
    if (code == RuleCodes::kCategoryEquals) {
        FillCategories();
        categoryBox->setEnabled(true);
        valueEdit->setEnabled(false);
        valueEdit->clear();
        // The first category is preselected, so OK can be pressed at once; on an empty list
        // nothing gets selected.
        categoryBox->setCurrentIndex(0);
    } else if (code == RuleCodes::kFavorite) {
        valueEdit->setEnabled(false);
        valueEdit->clear();
        categoryBox->setEnabled(false);
        categoryBox->setCurrentIndex(-1);
    } else {
        categoryBox->setEnabled(false);
        categoryBox->setCurrentIndex(-1);
        // The text is not cleared here: a switch between two codes with typed values keeps what
        // was typed. After category equality or the favorite code it is empty already.
        valueEdit->setEnabled(true);
    }
}

void RuleDialog::FocusFirstInput()
{
    // At most one of the two value inputs is enabled. With the favorite code neither is, which
    // leaves the list of codes.
    if (valueEdit->isEnabled())
        valueEdit->setFocus();
    else if (categoryBox->isEnabled())
        categoryBox->setFocus();
    else
        ruleCodeBox->setFocus();
}

void RuleDialog::OkClicked()
{
    const std::string code = RowCode();
    if (code == RuleCodes::kVisitsExceed || code == RuleCodes::kVisitsLessThan) {
        int number = 0;
        // The parse comes first, so number is compared only when it was read. Zero is accepted; a
        // negative number or a text that does not parse keeps the dialog open.
        if (!Numbers::ParseInt(Text::FromQString(valueEdit->text()), number) || number < 0) {
            ModalHost::Current().Inform(this, QStringLiteral("Invalid Positive Integer."),
                                        QStringLiteral("Value Error"));
            valueEdit->setFocus();
            return;
        }
    } else if (code != RuleCodes::kCategoryEquals && code != RuleCodes::kFavorite) {
        // Only an empty text is refused; a single space counts as a value.
        if (valueEdit->text().isEmpty()) {
            ModalHost::Current().Inform(this, QStringLiteral("Value cannot be blank."),
                                        QStringLiteral("Value Error"));
            valueEdit->setFocus();
            return;
        }
    }
    accept();
}

void RuleDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done at each showing instead of in the constructor, because the enabled input depends on the
    // rule loaded just before.
    FocusFirstInput();
}
