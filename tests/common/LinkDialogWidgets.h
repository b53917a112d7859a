/*
 * Looks up the widgets of one dialog while the struct is being built, so that a test can fill in
 * fields and press buttons through plain pointers. A name that is not found ends the program
 * there.
 */
#pragma once

#include "common/DialogChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The widgets of Link Properties, found by their object names.
struct LinkDialogWidgets
{
    explicit LinkDialogWidgets(QDialog& dialog_)
        : dialog(dialog_)
    {
    }

    // Stays first: members are initialised in the order they are declared, and the lookups below
    // read it.
    QDialog& dialog;
    QLineEdit* description = &Child<QLineEdit>(dialog, "descriptionEdit");
    QLineEdit* url = &Child<QLineEdit>(dialog, "urlEdit");
    QLineEdit* visits = &Child<QLineEdit>(dialog, "visitsEdit");
    QCheckBox* favorite = &Child<QCheckBox>(dialog, "favoriteBox");
    QComboBox* category1 = &Child<QComboBox>(dialog, "category1Box");
    QComboBox* category2 = &Child<QComboBox>(dialog, "category2Box");
    QLineEdit* dateModified = &Child<QLineEdit>(dialog, "dateModifiedEdit");
    QLineEdit* lastAccessed = &Child<QLineEdit>(dialog, "lastAccessedEdit");
    QPlainTextEdit* notes = &Child<QPlainTextEdit>(dialog, "notesEdit");
    QPushButton* ok = &Child<QPushButton>(dialog, "okButton");
    QPushButton* cancel = &Child<QPushButton>(dialog, "cancelButton");
};
