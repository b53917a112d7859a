/*
 * Answers modal prompts from queues filled beforehand, so that code which opens them runs without
 * a user. A request is recorded first. Then, except for URLs and boxes with only an Ok button, the
 * front entry of its queue is used up, or with an empty queue the request is noted in unexpected
 * and answered as if cancelled. Entries must therefore be queued in the order the prompts come.
 */
#include "platform/ScriptedModalHost.h"

#include <QDialog>

ModalHost::Button ScriptedModalHost::MessageBox(QWidget*, const QString& text,
                                                const QString& caption, Buttons buttons)
{
    boxes.push_back({text, caption, buttons});
    // There is only one way out of such a box, so it uses up no queued answer.
    if (buttons == Buttons::Ok)
        return Button::Ok;
    if (answers.empty()) {
        unexpected << QStringLiteral("box: ") + text;
        return Button::Cancel;
    }
    const Button answer = answers.front();
    answers.pop_front();
    return answer;
}

QStringList ScriptedModalHost::OpenFiles(QWidget*, const FileDialogSettings& settings)
{
    openDialogs.push_back(settings);
    if (openAnswers.empty()) {
        unexpected << QStringLiteral("open dialog: ") + settings.title;
        return {};
    }
    QStringList answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
}

QString ScriptedModalHost::SaveFile(QWidget*, const FileDialogSettings& settings)
{
    saveDialogs.push_back(settings);
    if (saveAnswers.empty()) {
        unexpected << QStringLiteral("save dialog: ") + settings.title;
        return {};
    }
    QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

QString ScriptedModalHost::ChooseFolder(QWidget*, const FolderDialogSettings& settings)
{
    folderDialogs.push_back(settings);
    if (folderAnswers.empty()) {
        unexpected << QStringLiteral("folder dialog: ") + settings.title;
        return {};
    }
    QString answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

int ScriptedModalHost::ExecDialog(QDialog& dialog)
{
    dialogsShown.push_back(dialog.objectName());
    if (dialogScripts.empty()) {
        unexpected << QStringLiteral("dialog: ") + dialog.objectName();
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so that a script which leads to another dialog finds the
    // next script in front.
    DialogScript script = std::move(dialogScripts.front());
    dialogScripts.pop_front();
    // Gives a script that reads the dialog's result a defined start. The dialog is not executed
    // here: what the script returns is the outcome.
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
