/*
 * Gives menu texts a keyboard letter by inserting "&", one menu at a time. A text without a letter
 * takes its first free letter or digit, and submenus are walked recursively, each with its own set
 * of taken letters.
 */
#include "gui/platform/Mnemonics.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>

namespace {

// The letter after a single "&" ("&&" is a literal ampersand), or a null character.
QChar MnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toLower();
        // Steps over the second "&" of a pair: "A&&B&C" gives "c", where looking at it again would
        // give "b".
        ++i;
    }
    return {};
}

void GiveActions(const QList<QAction*>& actions)
{
    // Letters already present are gathered first, so that an earlier item cannot take the letter a
    // later one brings.
    QString taken;
    for (const QAction* action : actions) {
        if (const QChar letter = MnemonicOf(action->text()); !letter.isNull())
            taken += letter;
    }
    for (QAction* action : actions) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        action->setText(Mnemonics::Give(action->text(), taken));
        if (QMenu* sub = action->menu())
            Mnemonics::GiveAll(*sub);
    }
}

} // namespace

namespace Mnemonics {

QString Give(const QString& text, QString& taken)
{
    if (const QChar letter = MnemonicOf(text); !letter.isNull()) {
        if (!taken.contains(letter))
            taken += letter;
        return text;
    }
    // Only the caption before a tab (the shown key) is a candidate.
    const qsizetype end =
        text.contains(QLatin1Char('\t')) ? text.indexOf(QLatin1Char('\t')) : text.size();
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (!c.isLetterOrNumber() || taken.contains(c.toLower()))
            continue;
        taken += c.toLower();
        // With "f" taken, "File" becomes "F&ile" and "i" is taken too.
        return text.left(i) + QLatin1Char('&') + text.mid(i);
    }
    return text;
}

void GiveAll(QMenuBar& bar)
{
    GiveActions(bar.actions());
}

void GiveAll(QMenu& menu)
{
    GiveActions(menu.actions());
}

} // namespace Mnemonics
