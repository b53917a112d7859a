#pragma once

#include "gui/platform/ModalHost.h"

#include <QDialog>

#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

// The fields the Options dialog edits.
struct OptionsFields
{
    std::string defaultDbPath;
    std::string favoritesPath;
    bool promptToSave = false;
    bool fetchIcons = true;
    int syncMinutes = 0; // 0: no sync with the server by the clock
    bool syncAtStartAndExit = false;
};

// "Options": the database opened at start-up, the Favorites folder and the save question.
class OptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OptionsDialog(QWidget* parent = nullptr);

    // The boxes show `fields` afresh each time; a text left as shown keeps its stored bytes.
    // Nothing when the user cancels.
    std::optional<OptionsFields> edit(const OptionsFields& fields);

private:
    void ChooseDatabase();
    void ChooseFavoritesFolder();

    QLabel* databaseLabel = nullptr;
    QToolButton* databaseButton = nullptr;
    QLineEdit* databaseEdit = nullptr;
    QLabel* favoritesLabel = nullptr;
    QToolButton* favoritesButton = nullptr;
    QLineEdit* favoritesEdit = nullptr;
    QCheckBox* savePromptBox = nullptr;
    QCheckBox* fetchIconsBox = nullptr;
    QLabel* syncLabel = nullptr;
    QSpinBox* syncMinutesBox = nullptr;
    QCheckBox* syncAtStartBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    // The settings of the dialog's own open dialog, kept from one choice to the next.
    ModalHost::FileDialogSettings openSettings;
};
