#pragma once

#include <QObject>

#include <string>
#include <vector>

class QDropEvent;
class QMimeData;
class TForm1;

// Whether a drag carries local files, the only drops the main window takes.
bool HasDroppedFiles(const QMimeData* data);
// Fills the list afresh with the local paths of a drop, in the order the drop lists them.
bool GetDroppedFiles(const QDropEvent& event, std::vector<std::string>& list);

// Installed on the application, so a drop anywhere on the main window reaches
// TForm1::HandleAppMessage, whichever of its widgets lies under the mouse.
class DropHook : public QObject
{
    Q_OBJECT

public:
    explicit DropHook(TForm1& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm1& form;
};
