/*
 * Runs one fixed-size form modally in two ways: for a new link, or for one or more existing links
 * edited together. Each run loads the boxes, sets the window title, shows the form through
 * ModalHost and reads the boxes back into a result for the caller. The title is state as well as
 * text: OkClick picks its checks by it, so it has to be set before the form is shown. With several
 * links, a marker text, a "*" for the visits or a grayed check box stands for values that differ,
 * and reading back turns what is left of these into cleared set flags.
 */
#include "gui/dialogs/LinkDialog.h"

#include "core/document/Document.h"
#include "core/platform/CountText.h"
#include "core/platform/Text.h"
#include "gui/dialogs/LinkPageFill.h"
#include "gui/platform/ModalHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

// OkClick compares the window title with the add and the multiple-edit caption, so these texts
// must stay different from each other.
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
    // Within the constructor this lambda hides the method of the same name.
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
        // Without this, Enter in the box would add the typed text to its list as if it were a
        // category.
        item->setInsertPolicy(QComboBox::NoInsert);
        // Typed codes stay as typed; no completion into an existing code.
        item->setCompleter(nullptr);
        return item;
    };

    descriptionLabel = label("descriptionLabel", QStringLiteral("Description"), 8);
    descriptionEdit = edit("descriptionEdit", 8, 305);
    urlLabel = label("urlLabel", QStringLiteral("URL"), 36);
    urlEdit = edit("urlEdit", 36, 305);
    visitsLabel = label("visitsLabel", QStringLiteral("# Visits"), 64);
    visitsEdit = edit("visitsEdit", 64, 65);
    favoriteBox = new QCheckBox(QStringLiteral("Favorite"), this);
    favoriteBox->setObjectName(QStringLiteral("favoriteBox"));
    favoriteBox->setGeometry(184, 66, 97, 17);
    category1Label = label("category1Label", QStringLiteral("Category 1"), 92);
    category1Box = combo("category1Box", 92);
    category2Label = label("category2Label", QStringLiteral("Category 2"), 120);
    category2Box = combo("category2Box", 120);
    dateModifiedLabel = label("dateModifiedLabel", QStringLiteral("Date Modified"), 148);
    dateModifiedEdit = edit("dateModifiedEdit", 148, 97);
    // Both date boxes are for display: neither add nor edit reads them back.
    dateModifiedEdit->setEnabled(false);
    lastAccessedLabel = label("lastAccessedLabel", QStringLiteral("Last Accessed"), 176);
    lastAccessedEdit = edit("lastAccessedEdit", 176, 97);
    lastAccessedEdit->setEnabled(false);
    notesLabel = label("notesLabel", QStringLiteral("Notes"), 204);
    notesEdit = new QPlainTextEdit(this);
    notesEdit->setObjectName(QStringLiteral("notesEdit"));
    notesEdit->setGeometry(92, 204, 305, 89);
    notesEdit->setLineWrapMode(QPlainTextEdit::NoWrap);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(240, 304, 75, 25);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(322, 304, 75, 25);
    // No layout moves the children, so the window keeps one size around their coordinates: the
    // wide boxes end at x 397 (92 + 305) and the buttons at y 329 (304 + 25), each 8 short of the
    // edge.
    setFixedSize(405, 337);
    fetchingLabel = new QLabel(QStringLiteral("Fetching the page\u2026"), this);
    fetchingLabel->setObjectName(QStringLiteral("fetchingLabel"));
    fetchingLabel->setGeometry(8, 309, 200, 15);
    // Needs the boxes and the sign made above. It stays idle until add starts it; edit never does,
    // so existing links are not filled from their pages.
    pageFill = new LinkPageFill(urlEdit, descriptionEdit, notesEdit, fetchingLabel, this);

    // OK is not wired to accept: OkClick runs the checks and calls accept itself when they pass.
    connect(okButton, &QPushButton::clicked, this, &LinkDialog::OkClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Qt's tri-state box would come back to grayed on the third click; ours never does.
    connect(favoriteBox, &QCheckBox::clicked, this, [this] { favoriteBox->setTristate(false); });
}

void LinkDialog::SetFavorite(bool checked)
{
    favoriteBox->setTristate(false);
    favoriteBox->setChecked(checked);
}

// Qt steps from partly checked to checked, so the first click on the grayed box ticks it; the
// click handler then ends tri-state.
void LinkDialog::SetFavoriteGrayed()
{
    favoriteBox->setTristate(true);
    favoriteBox->setCheckState(Qt::PartiallyChecked);
}

bool LinkDialog::FavoriteGrayed() const
{
    return favoriteBox->checkState() == Qt::PartiallyChecked;
}

void LinkDialog::FillCategoryBoxes()
{
    QStringList codes;
    for (const auto& category : document.db().categories) {
        if (category->active)
            codes << Text::ToQString(category->code);
    }
    // Stable, so codes that differ only in case keep the order they have in the database: b, A, a
    // becomes A, a, b.
    std::stable_sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    for (QComboBox* box : {category1Box, category2Box}) {
        // Clearing an editable box also empties its text, and filling an empty one selects the
        // first item. So the text is saved, the selection removed and the text put back; otherwise
        // a blank box would come up with the first code in it.
        const QString shown = box->currentText();
        box->clear();
        box->addItems(codes);
        box->setCurrentIndex(-1);
        box->setEditText(shown);
    }
}

QStringList LinkDialog::NotesLines() const
{
    QString text = notesEdit->toPlainText();
    if (text.isEmpty())
        return {};
    // Only one final break goes: "a", break, "b", break gives two lines, while a second break at
    // the end would leave an empty line after them. A box holding a single break gives one empty
    // line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// Resets the boxes first, because the same dialog may have been shown before and still hold the
// values of that run.
std::optional<NewLinkFields> LinkDialog::add(const std::string& category)
{
    urlEdit->clear();
    descriptionEdit->clear();
    visitsEdit->setText(QStringLiteral("0"));
    for (QComboBox* box : {category1Box, category2Box}) {
        box->clear();
        box->setEditText(QString());
    }
    SetFavorite(false);
    notesEdit->clear();
    // An earlier edit of several links leaves these two disabled.
    urlEdit->setEnabled(true);
    notesEdit->setEnabled(true);
    dateModifiedEdit->clear();
    lastAccessedEdit->clear();
    category1Box->setEditText(Text::ToQString(category));
    // Puts the shown texts back after filling the lists, so the proposed category set just above
    // survives.
    FillCategoryBoxes();
    // This title also turns on the search for an existing URL in OkClick.
    setWindowTitle(kAddCaption);
    pageFill->Start();
    const int answer = ModalHost::Current().ExecDialog(*this);
    // Runs on OK and Cancel alike, before the boxes are read, so that no fetch outlives the
    // showing it was made for.
    pageFill->Stop();
    if (answer != QDialog::Accepted)
        return std::nullopt;

    NewLinkFields fields;
    fields.description = Text::FromQString(descriptionEdit->text());
    fields.url = Text::FromQString(urlEdit->text());
    // The return value can be passed over: under the add title, OkClick accepts the form only if
    // this same text parses.
    CountText::ParseCount(Text::FromQString(visitsEdit->text()), fields.visits);
    fields.category1 = document.db().CategoryCodeFromText(category1Box->currentText(), category);
    fields.category2 = document.db().CategoryCodeFromText(category2Box->currentText());
    fields.favorite = favoriteBox->isChecked() ? 1 : 0;
    for (const QString& line : NotesLines())
        fields.notes.push_back(Text::FromQString(line));
    return fields;
}

namespace {

QString JoinNotes(const Notes& notes)
{
    QStringList lines;
    for (const std::string& line : notes)
        lines << Text::ToQString(line);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Loads the first link into the boxes, then compares the others with what is shown; a box falls
// back to its marker at the first difference. The links must not be null, as they are dereferenced
// unchecked.
std::optional<LinkEdit> LinkDialog::edit(const LinkDialogInput& input)
{
    if (input.links.empty())
        return std::nullopt;
    const QString& marker = kDifferentValues;
    const bool several = input.links.size() > 1;
    const Link& first = *input.links.front();

    descriptionEdit->setText(Text::ToQString(first.description));
    visitsEdit->setText(QString::number(first.visits));
    category1Box->setEditText(Text::ToQString(first.category1));
    category2Box->setEditText(Text::ToQString(first.category2));
    dateModifiedEdit->setText(Text::ToQString(first.dateModified));
    lastAccessedEdit->setText(Text::ToQString(first.lastAccessed));
    SetFavorite(first.favorite > 0);
    if (several) {
        // URL and notes are not compared across links: with several they show the marker, are
        // disabled, and come back with their set flags false.
        urlEdit->setText(marker);
        urlEdit->setEnabled(false);
        notesEdit->setPlainText(marker);
        notesEdit->setEnabled(false);
        setWindowTitle(kEditMultipleCaption);
    } else {
        urlEdit->setText(Text::ToQString(first.url));
        urlEdit->setEnabled(true);
        notesEdit->setPlainText(JoinNotes(first.notes));
        notesEdit->setEnabled(true);
        setWindowTitle(kEditCaption);
    }

    // A box that holds its marker keeps it: a later link either differs and writes it again, or
    // equals it and writes nothing.
    for (size_t i = 1; i < input.links.size(); ++i) {
        const Link& link = *input.links[i];
        if (descriptionEdit->text() != Text::ToQString(link.description))
            descriptionEdit->setText(marker);
        int shownVisits = 0;
        // Visits are compared as numbers. For 5, 5, 7 the second link leaves "5", the third turns
        // it into "*", and from then on the box is skipped.
        if (visitsEdit->text() != QLatin1String("*") &&
            (!CountText::ParseCount(Text::FromQString(visitsEdit->text()), shownVisits) ||
             shownVisits != link.visits))
            visitsEdit->setText(QStringLiteral("*"));
        if (category1Box->currentText() != Text::ToQString(link.category1))
            category1Box->setEditText(marker);
        if (category2Box->currentText() != Text::ToQString(link.category2))
            category2Box->setEditText(marker);
        // Grayed counts as not checked here. For favorites 1, 0, 0 the second link grays the box
        // and the third matches neither case, so it stays gray.
        const bool checked = favoriteBox->checkState() == Qt::Checked;
        if ((checked && link.favorite == 0) || (!checked && link.favorite == 1))
            SetFavoriteGrayed();
    }

    FillCategoryBoxes();
    if (ModalHost::Current().ExecDialog(*this) != QDialog::Accepted)
        return std::nullopt;

    LinkEdit result;
    result.description = descriptionEdit->text();
    // The comparison is with the marker alone, so for a single link the flag is true even when the
    // text was not changed.
    result.setDescription = result.description != marker;
    result.url = urlEdit->text();
    result.setUrl = !several;
    const QString visitsText = visitsEdit->text();
    // A "*" left in place stops before the parse, so the flag is false and result.visits is not
    // touched.
    result.setVisits = visitsText != QLatin1String("*") &&
                       CountText::ParseCount(Text::FromQString(visitsText), result.visits);
    result.category1 = category1Box->currentText();
    result.setCategory1 = result.category1 != marker;
    result.category2 = category2Box->currentText();
    result.setCategory2 = result.category2 != marker;
    // Qt reports a grayed box as checked too, so this value means something only together with
    // setFavorite.
    result.favorite = favoriteBox->isChecked() ? 1 : 0;
    result.setFavorite = !FavoriteGrayed();
    result.setNotes = !several && notesEdit->toPlainText() != marker;
    // A note line left as it was keeps its bytes.
    const QStringList lines = NotesLines();
    // Lines are paired with the first link's notes by position, and lines past their end with an
    // empty string. If x is put before a and b, x pairs with a, a with b, and b with the empty
    // string. With several links this runs over the marker text, and setNotes is false.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const size_t at = static_cast<size_t>(i);
        result.notes.push_back(
            Text::FromWidget(lines[i], at < first.notes.size() ? first.notes[at] : std::string()));
    }
    return result;
}

void LinkDialog::OkClick()
{
    ModalHost& host = ModalHost::Current();
    const QString caption = windowTitle();
    const QString visits = visitsEdit->text();
    bool passed = true;
    // Every check runs and shows its message, whatever the ones before found.
    if (visits.isEmpty()) {
        host.Inform(this, QStringLiteral("Value cannot be blank."), QStringLiteral("Value Error"));
        visitsEdit->setFocus();
        passed = false;
    }
    // Only when several links are edited may "*" pass unparsed, meaning that each link keeps its
    // own count.
    if (!(caption == kEditMultipleCaption && visits == QLatin1String("*"))) {
        int count = 0;
        if (!CountText::ParseCount(Text::FromQString(visits), count)) {
            host.Inform(this, QStringLiteral("Invalid Positive Integer."),
                        QStringLiteral("Value Error"));
            visitsEdit->setFocus();
            passed = false;
        }
    }
    // Only for a new link: an edited one whose URL was not changed could find itself.
    if (caption == kAddCaption &&
        document.db().FindLinkByUrl(Text::FromQString(urlEdit->text())) >= 0) {
        host.Inform(this, QStringLiteral("That Link already exists in your database"),
                    QStringLiteral("Error"));
        passed = false;
    }
    // After a failed check the form stays open with everything as typed.
    if (passed)
        accept();
}

// Puts the focus in Description at every showing; otherwise a second run would start in the box
// last used.
void LinkDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    descriptionEdit->setFocus();
}
