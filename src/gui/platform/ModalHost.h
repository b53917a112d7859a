#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QDialog;
class QWidget;

// The one seam between the program and everything that waits for the user or hands work to the
// desktop: message boxes, file and folder choices, the program's own modal dialogs, opening a URL
// and reading the clipboard. The real host asks Qt; tests install a scripted host that answers
// from queues and records what was shown.
class ModalHost
{
public:
    enum class Button { Ok, Cancel, Yes, No };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

    struct FileDialogSettings
    {
        QString title;
        QString defaultExt;  // without the dot, e.g. "ZDD"
        QString fileName;    // proposed name, may be a pattern such as "*.zdd"
        QString filter;      // pairs "description|patterns", joined by "|"
        int filterIndex = 1; // from 1
        QString initialDir;
        bool multiSelect = false;
        bool mustExist = false;
        bool overwritePrompt = false;
    };

    struct FolderDialogSettings
    {
        QString title;
        QString startDir;
        bool createMissing = false; // a typed folder that does not exist is created after asking
    };

    virtual ~ModalHost() = default;

    virtual Button MessageBox(QWidget* owner, const QString& text, const QString& caption,
                              Buttons buttons) = 0;
    // A box whose buttons carry the texts given; the last is the safe one: the default, and the
    // one Escape or closing the box picks. Answers the index of the button chosen.
    virtual int Choose(QWidget* owner, const QString& text, const QString& caption,
                       const QStringList& choices) = 0;
    // The same with another button as the default (the one Enter picks); Escape and closing the
    // box still pick the last.
    virtual int ChooseWithDefault(QWidget* owner, const QString& text, const QString& caption,
                                  const QStringList& choices, int defaultChoice)
    {
        (void)defaultChoice;
        return Choose(owner, text, caption, choices);
    }
    // Empty when the user cancelled.
    virtual QStringList OpenFiles(QWidget* owner, const FileDialogSettings& settings) = 0;
    virtual QString SaveFile(QWidget* owner, const FileDialogSettings& settings) = 0;
    virtual QString ChooseFolder(QWidget* owner, const FolderDialogSettings& settings) = 0;
    // Shows one of the program's dialogs modally; answers QDialog::Accepted or Rejected.
    virtual int ExecDialog(QDialog& dialog) = 0;
    // Shows one of the program's dialogs without blocking the windows behind it, and waits until
    // it closes; answers as ExecDialog does. The caller guards what may change meanwhile.
    virtual int RunModeless(QDialog& dialog) { return ExecDialog(dialog); }
    // Hands a URL or local file to the program the desktop opens it with; never a shell line.
    virtual bool OpenUrl(const QUrl& url) = 0;
    virtual QString ClipboardText() = 0;
    virtual void SetClipboardText(const QString& text);

    // Shortcut for a box with only an OK button.
    void Inform(QWidget* owner, const QString& text, const QString& caption)
    {
        MessageBox(owner, text, caption, Buttons::Ok);
    }

    // Opens a URL; where the desktop has no program for it, shows `failure` in a box, so that
    // a click never ends in silence. Answers whether it opened.
    bool OpenUrlOrSay(QWidget* owner, const QUrl& url, const QString& failure,
                      const QString& caption);

    static ModalHost& Current();
    // Installs a host for the whole program (tests); nullptr brings back the real one.
    static void Install(ModalHost* host);
};
