#pragma once

#include "gui/platform/ModalHost.h"

#include <deque>
#include <functional>
#include <vector>

// A host for tests. Boxes with only an OK button answer OK by themselves; every other box, file
// and folder choice and dialog takes the next answer queued for it. What was shown is recorded.
// A question without a queued answer is recorded in `unexpected` and answered with Cancel; the
// test then fails when its host goes (ScopedScriptedHost), as it does for an answer left unused.
class ScriptedModalHost : public ModalHost
{
public:
    struct ShownBox
    {
        QString text;
        QString caption;
        Buttons buttons;
        QStringList choices; // of a Choose box; empty for a MessageBox
    };
    using DialogScript = std::function<int(QDialog&)>;

    Button MessageBox(QWidget* owner, const QString& text, const QString& caption,
                      Buttons buttons) override;
    int Choose(QWidget* owner, const QString& text, const QString& caption,
               const QStringList& choices) override;
    QStringList OpenFiles(QWidget* owner, const FileDialogSettings& settings) override;
    QString SaveFile(QWidget* owner, const FileDialogSettings& settings) override;
    QString ChooseFolder(QWidget* owner, const FolderDialogSettings& settings) override;
    int ExecDialog(QDialog& dialog) override;
    bool OpenUrl(const QUrl& url) override;
    QString ClipboardText() override { return clipboard; }
    void SetClipboardText(const QString& text) override { clipboard = text; }

    // Queue answers.
    std::deque<Button> answers;
    std::deque<int> choiceAnswers; // indexes into the choices of a Choose box
    std::deque<QStringList> openAnswers;
    std::deque<QString> saveAnswers;
    std::deque<QString> folderAnswers;
    std::deque<DialogScript> dialogScripts;
    QString clipboard;
    bool openUrlResult = true;

    // What was shown.
    std::vector<ShownBox> boxes;
    std::vector<FileDialogSettings> openDialogs;
    std::vector<FileDialogSettings> saveDialogs;
    std::vector<FolderDialogSettings> folderDialogs;
    std::vector<QString> dialogsShown; // object names of the program's dialogs
    std::vector<QUrl> openedUrls;
    QStringList unexpected;

    QStringList BoxTexts() const;
    // The questions that came without an answer, then the answers that no question took.
    QStringList Misses() const;
    // Forgets both, for a test that looked at them itself.
    void ClearMisses();
};

// Installs a scripted host for the life of a test and removes it afterwards. Outside a test
// function (the benchmarks) its misses are not checked.
class ScopedScriptedHost
{
public:
    ScopedScriptedHost() { ModalHost::Install(&host); }
    // Fails the running test when a question came without an answer or an answer was left.
    ~ScopedScriptedHost();
    ScopedScriptedHost(const ScopedScriptedHost&) = delete;
    ScopedScriptedHost& operator=(const ScopedScriptedHost&) = delete;

    ScriptedModalHost* operator->() { return &host; }
    ScriptedModalHost& operator*() { return host; }

private:
    ScriptedModalHost host;
};
