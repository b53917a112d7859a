/*
 * Gathers the controls of the two category dialogs so that a test can drive them through plain
 * members. Each struct looks its widgets up once, when it is constructed, so the dialog must have
 * built them by then.
 */
#pragma once

#include "common/DialogChild.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

// The widgets of the Categories dialog, found by their object names.
struct CategoriesDialogWidgets
{
    explicit CategoriesDialogWidgets(QDialog& dialog_)
        : dialog(dialog_)
    {
    }

    // Has to stay the first member: members are initialised in the order of declaration, and the
    // lookups below use it.
    QDialog& dialog;
    QTreeWidget* list = &Child<QTreeWidget>(dialog, "categoryList");
    QPushButton* add = &Child<QPushButton>(dialog, "addButton");
    QPushButton* edit = &Child<QPushButton>(dialog, "editButton");
    QPushButton* remove = &Child<QPushButton>(dialog, "deleteButton");
    QPushButton* close = &Child<QPushButton>(dialog, "closeButton");
};

// The widgets of Add/Edit Category, found by their object names.
struct CategoryDialogWidgets
{
    explicit CategoryDialogWidgets(QDialog& dialog_)
        : dialog(dialog_)
    {
    }

    // First here for the same reason. The struct owns nothing, so it must not be used after its
    // dialog is gone.
    QDialog& dialog;
    QLineEdit* code = &Child<QLineEdit>(dialog, "codeEdit");
    QLineEdit* order = &Child<QLineEdit>(dialog, "orderEdit");
    QCheckBox* exported = &Child<QCheckBox>(dialog, "exportBox");
    QPushButton* ok = &Child<QPushButton>(dialog, "okButton");
    QPushButton* cancel = &Child<QPushButton>(dialog, "cancelButton");
};
