#pragma once

#include <QString>

class QMenu;
class QMenuBar;

// Keyboard mnemonics ("&File") for menus built without them.
namespace Mnemonics {

// The text with a mnemonic on its first letter or digit not in `taken` (compared without case),
// which it then adds; a text that has one already keeps it and its letter is taken. Texts with
// no free letter stay as they are.
QString Give(const QString& text, QString& taken);

// Every menu of the bar and every item of those menus (and of their submenus) gets a mnemonic
// that is unique within its menu.
void GiveAll(QMenuBar& bar);
void GiveAll(QMenu& menu);

} // namespace Mnemonics
