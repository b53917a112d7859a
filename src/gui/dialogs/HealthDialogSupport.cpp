/*
 * Builds the part that the result dialogs share: three buttons in a row under a summary and a
 * list. Close is connected here; the caller connects the other two through the returned pointers.
 */
#include "gui/dialogs/HealthDialogSupport.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

ResultButtons LayOutResultDialog(QDialog& dialog, QLabel* summary, QTreeWidget* list)
{
    const auto button = [&](const char* text, const char* name) {
        auto* made = new QPushButton(QString::fromLatin1(text), &dialog);
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    const ResultButtons buttons{button("Select in List", "selectButton"),
                                button("Copy", "copyButton"), button("Close", "closeButton")};
    auto* row = new QHBoxLayout;
    row->addWidget(buttons.select);
    row->addWidget(buttons.copy);
    row->addStretch();
    row->addWidget(buttons.close);
    // Constructing the layout with the dialog installs it there. DuplicatesDialog counts on its
    // type and on the summary and list being items 0 and 1.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(summary);
    layout->addWidget(list);
    layout->addLayout(row);
    QObject::connect(buttons.close, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}
