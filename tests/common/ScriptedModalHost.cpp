/*
 * Stands in for the user: questions the program would put in modal windows are recorded and
 * answered from queues that a test fills beforehand. Each kind of question has its own queue, used
 * in order, and one that finds its queue empty is noted and answered as if cancelled. When
 * ScopedScriptedHost goes out of scope, unanswered questions and unused answers fail the running
 * test.
 */
#include "common/ScriptedModalHost.h"

#include <QDialog>
#include <QTest>

namespace {

// The next queued answer; a question nobody queued an answer for is noted and gets `none`.
template <typename T>
T Next(std::deque<T>& queue, QStringList& unexpected, const QString& question, T none)
{
    if (queue.empty()) {
        unexpected << question;
        return none;
    }
    T answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}

} // namespace

ModalHost::Button ScriptedModalHost::MessageBox(QWidget*, const QString& text,
                                                const QString& caption, Buttons buttons)
{
    boxes.push_back({text, caption, buttons});
    // A box with only OK leaves no choice, so it takes nothing from the queue; an answer queued
    // for it would go to a later box.
    if (buttons == Buttons::Ok)
        return Button::Ok;
    return Next(answers, unexpected, QStringLiteral("box: ") + text, Button::Cancel);
}

QStringList ScriptedModalHost::OpenFiles(QWidget*, const FileDialogSettings& settings)
{
    openDialogs.push_back(settings);
    return Next(openAnswers, unexpected, QStringLiteral("open dialog: ") + settings.title,
                QStringList());
}

QString ScriptedModalHost::SaveFile(QWidget*, const FileDialogSettings& settings)
{
    saveDialogs.push_back(settings);
    return Next(saveAnswers, unexpected, QStringLiteral("save dialog: ") + settings.title,
                QString());
}

QString ScriptedModalHost::ChooseFolder(QWidget*, const FolderDialogSettings& settings)
{
    folderDialogs.push_back(settings);
    return Next(folderAnswers, unexpected, QStringLiteral("folder dialog: ") + settings.title,
                QString());
}

int ScriptedModalHost::ExecDialog(QDialog& dialog)
{
    dialogsShown.push_back(dialog.objectName());
    if (dialogScripts.empty()) {
        unexpected << QStringLiteral("dialog: ") + dialog.objectName();
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so a script that leads to another dialog finds the next
    // script at the front.
    DialogScript script = std::move(dialogScripts.front());
    dialogScripts.pop_front();
    // Clears a result left from an earlier showing, in case the script reads it back.
    dialog.setResult(QDialog::Rejected);
    return script(dialog);
}

bool ScriptedModalHost::OpenUrl(const QUrl& url)
{
    openedUrls.push_back(url);
    return openUrlResult;
}

QStringList ScriptedModalHost::BoxTexts() const
{
    QStringList texts;
    for (const auto& box : boxes)
        texts << box.text;
    return texts;
}

// Unanswered questions come first, then one line for each queue with leftovers, such as "2 unused
// box answer(s)".
QStringList ScriptedModalHost::Misses() const
{
    QStringList misses;
    for (const QString& question : unexpected)
        misses << QStringLiteral("no answer for ") + question;
    auto unused = [&misses](size_t count, const char* what) {
        if (count > 0)
            misses << QStringLiteral("%1 unused %2").arg(count).arg(QLatin1String(what));
    };
    unused(answers.size(), "box answer(s)");
    unused(openAnswers.size(), "open dialog answer(s)");
    unused(saveAnswers.size(), "save dialog answer(s)");
    unused(folderAnswers.size(), "folder dialog answer(s)");
    unused(dialogScripts.size(), "dialog script(s)");
    return misses;
}

// Forgets notes and queued answers alike, so Misses() is empty afterwards; the records of what was
// shown stay.
void ScriptedModalHost::ClearMisses()
{
    unexpected.clear();
    answers.clear();
    openAnswers.clear();
    saveAnswers.clear();
    folderAnswers.clear();
    dialogScripts.clear();
}

ScopedScriptedHost::~ScopedScriptedHost()
{
    // Comes before the early return, so it is done for a failed test too.
    ModalHost::Install(nullptr);
    // A test that failed already has said why; its leftovers would only repeat it.
    if (!QTest::currentTestFunction() || QTest::currentTestFailed())
        return;
    const QStringList misses = host.Misses();
    if (!misses.isEmpty()) {
        const QByteArray message =
            ("The scripted host: " + misses.join(QStringLiteral("; "))).toUtf8();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    }
}
