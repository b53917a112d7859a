/*
 * Routes file drags to the main window: an event filter passes drag and drop events from that
 * window's widgets to its HandleAppMessage, and two helpers detect and collect the local files in
 * the dragged data.
 */
#include "gui/window/Dropfileu.h"

#include "core/platform/Paths.h"
#include "gui/window/TForm1.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

bool HasDroppedFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return true;
    }
    return false;
}

bool GetDroppedFiles(const QDropEvent& event, std::vector<std::string>& list)
{
    // Emptied first, so that paths from an earlier drop do not stay in the list.
    list.clear();
    if (const QMimeData* data = event.mimeData()) {
        for (const QUrl& url : data->urls()) {
            if (url.isLocalFile())
                list.push_back(Paths::FromQt(url.toLocalFile()));
        }
    }
    return true;
}

DropHook::DropHook(TForm1& form_)
    : QObject(&form_)
    , form(form_)
{
}

bool DropHook::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Widgets in other windows, such as dialogs, keep their own drop handling.
        if (widget && widget->window() == &form)
            return form.HandleAppMessage(event);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
