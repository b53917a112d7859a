/*
 * Wires the buttons, menu actions and list events of link editing to the form's commands, so one
 * handler serves a command whatever started it. The list's keys take a separate path: an event
 * filter offers each key press to ListView1KeyDown and swallows those it reports as handled.
 */
#include "gui/window/TForm1.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QTreeView>

namespace {

// Delete, Enter and F5 in the list run their commands whatever Shift, Ctrl and Alt say; every
// other key keeps the list's own handling.
class ListKeyFilter : public QObject
{
public:
    explicit ListKeyFilter(TForm1& form_)
        : QObject(&form_)
        , form(form_)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress &&
            form.ListView1KeyDown(static_cast<QKeyEvent*>(event)->key()))
            return true;
        // A key the form did not handle goes on to the list view, which keeps its usual
        // navigation.
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1& form;
};

} // namespace

void TForm1::ConnectEditingEvents()
{
    connect(FlatButton6, &QToolButton::clicked, this, &TForm1::AddLink);
    connect(AddURL1, &QAction::triggered, this, &TForm1::AddLink);
    connect(FlatButton7, &QToolButton::clicked, this, &TForm1::DeleteLinks);
    connect(DeleteURLs1, &QAction::triggered, this, &TForm1::DeleteLinks);
    connect(Delete1, &QAction::triggered, this, &TForm1::DeleteLinks);
    connect(FlatButton8, &QToolButton::clicked, this, &TForm1::EditLinks);
    connect(EditProperties1, &QAction::triggered, this, &TForm1::EditLinks);
    connect(EditProperties2, &QAction::triggered, this, &TForm1::EditLinks);
    connect(UndoDelete1, &QAction::triggered, this, &TForm1::UndoDelete);
    connect(VisitthisURL1, &QAction::triggered, this, &TForm1::VisitLink);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm1::VisitLink);
    connect(FlatButton10, &QToolButton::clicked, this, &TForm1::OpenCategories);
    connect(Categories1, &QAction::triggered, this, &TForm1::OpenCategories);
    // The form is the filter's parent and deletes it. This method must run once: a second call
    // would connect every command twice and add a second filter.
    ListView1->installEventFilter(new ListKeyFilter(*this));
}
