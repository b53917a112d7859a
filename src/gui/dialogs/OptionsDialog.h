#pragma once

#include "gui/platform/ModalHost.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Options": the database opened at start-up, the Favorites folder and the save question.
class OptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OptionsDialog(QWidget* parent = nullptr);

    void SpeedButton1Click();
    void SpeedButton2Click();

    QLabel* Label1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLineEdit* defaultdb = nullptr;
    QLabel* Label2 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QLineEdit* favs = nullptr;
    QCheckBox* savePrompt = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    // The settings of the dialog's own open dialog, made by SpeedButton1Click.
    ModalHost::FileDialogSettings OpenDialog1;
};
