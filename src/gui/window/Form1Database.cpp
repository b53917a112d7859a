#include "gui/window/TForm1.h"

#include "core/platform/Paths.h"
#include "core/platform/Text.h"
#include "gui/platform/ModalHost.h"

#include <QAction>
#include <QToolButton>

void TForm1::ConnectDatabaseEvents()
{
    connect(New1, &QAction::triggered, this, &TForm1::New1Click);
    connect(FlatButton1, &QToolButton::clicked, this, &TForm1::New1Click);
    connect(Open1, &QAction::triggered, this, &TForm1::Open1Click);
    connect(FlatButton2, &QToolButton::clicked, this, &TForm1::Open1Click);
    connect(Save1, &QAction::triggered, this, &TForm1::Save1Click);
    connect(save_icon, &QToolButton::clicked, this, &TForm1::Save1Click);
    connect(SaveAs1, &QAction::triggered, this, &TForm1::SaveAs1Click);
}

TForm1::SaveAnswer TForm1::AskSaveChanges()
{
    if (!modified)
        return SaveAnswer::No;
    if (promptToSave != 1)
        return SaveAnswer::Yes;
    switch (ModalHost::Current().MessageBox(this, QStringLiteral("Save Changes to Database?"),
                                            QStringLiteral("Save"),
                                            ModalHost::Buttons::YesNoCancel)) {
    case ModalHost::Button::Yes:
        return SaveAnswer::Yes;
    case ModalHost::Button::No:
        return SaveAnswer::No;
    default:
        return SaveAnswer::Cancel;
    }
}

bool TForm1::SaveChangesFirst()
{
    switch (AskSaveChanges()) {
    case SaveAnswer::Cancel:
        return false;
    case SaveAnswer::No:
        return true;
    case SaveAnswer::Yes:
        break;
    }
    // Unsaved changes are never dropped silently: a cancelled or failed save stops the command.
    if (Save1Click())
        return true;
    if (promptToSave == 1)
        return false;
    // Saved unasked, and the save did not happen (its Save As cancelled, or the write failed):
    // stopping here for good would leave a window that can never close. The question that was
    // skipped is asked now, so that No goes on without saving.
    for (;;) {
        switch (ModalHost::Current().MessageBox(this, QStringLiteral("Save Changes to Database?"),
                                                QStringLiteral("Save"),
                                                ModalHost::Buttons::YesNoCancel)) {
        case ModalHost::Button::Yes:
            if (Save1Click())
                return true;
            break;
        case ModalHost::Button::No:
            return true;
        default:
            return false;
        }
    }
}

void TForm1::New1Click()
{
    if (!SaveChangesFirst())
        return;
    ClearDatabase();
    StartNewDatabase(untitledName);
}

void TForm1::Open1Click()
{
    if (!SaveChangesFirst())
        return;
    ModalHost::FileDialogSettings settings;
    settings.defaultExt = QStringLiteral("ZDD");
    settings.fileName = QStringLiteral("*.zdd");
    settings.title = QStringLiteral("Import Zendrel Database");
    settings.mustExist = true;
    settings.filter = QStringLiteral("Zendrel Database (*.zdd)|*.zdd");
    settings.filterIndex = 1;
    settings.initialDir = Paths::ToQt(startDir);
    const QStringList chosen = ModalHost::Current().OpenFiles(this, settings);
    if (chosen.isEmpty())
        return;
    const std::string path = Paths::FromQt(chosen.front());

    // The file is read completely before anything open is touched: a file that is missing or
    // fails to read leaves the open database, its list and its tabs as they were.
    const LoadResult result = OpenDatabase(path);
    if (result.outcome == LoadOutcome::NotFound) {
        ModalHost::Current().Inform(this, QStringLiteral("Database not found!"),
                                    QStringLiteral("Error"));
        return;
    }
    if (result.outcome == LoadOutcome::Failed) {
        ShowError(result.status);
        return;
    }
    if (result.converted)
        TellConverted();
}

void TForm1::OnDatabaseOpening()
{
    ClearQuickSearch();
}

bool TForm1::Save1Click()
{
    // An untitled database has no folder of its own yet: ask for a name instead of writing
    // "Untitled.zdd" into whatever folder is current.
    if (dbPath == untitledName)
        return SaveAs1Click();
    if (ZDstatus status = SaveDatabase(); !status) {
        ShowError(status);
        return false;
    }
    return true;
}

bool TForm1::SaveAs1Click()
{
    ModalHost::FileDialogSettings settings;
    settings.defaultExt = QStringLiteral("ZDD");
    settings.fileName = Paths::ToQt(dbPath);
    settings.title = QStringLiteral("Save As ...");
    settings.filter = QStringLiteral("Zendrel Databases (*.zdd)|*.zdd");
    settings.filterIndex = 1;
    settings.initialDir = Paths::ToQt(startDir);
    const QString chosen = ModalHost::Current().SaveFile(this, settings);
    if (chosen.isEmpty())
        return false;
    // A failed save leaves the name it was given: the next Save, New or close must not write
    // there again without asking.
    const std::string previous = dbPath;
    dbPath = Paths::FromQt(chosen);
    if (ZDstatus status = SaveDatabase(); !status) {
        dbPath = previous;
        UpdateCaption();
        ShowError(status);
        return false;
    }
    UpdateCaption();
    SetModified(false);
    return true;
}

ZDstatus TForm1::OpenFirstDatabase()
{
    dbPath = defaultDbPath;
    LoadResult result = LoadDatabase();
    const bool fallBack = result.outcome == LoadOutcome::NotFound;
    if (fallBack) {
        dbPath = Paths::Join(startDir, "links.zdd");
        result = LoadDatabase();
        if (result.outcome == LoadOutcome::NotFound)
            StartNewDatabase(dbPath);
    }
    // A file that fails to read ends the program after its message; nothing is written.
    if (result.outcome == LoadOutcome::Failed)
        return result.status;
    if (result.converted)
        TellConverted();
    if (fallBack) {
        defaultDbPath = dbPath;
        return WriteOptions();
    }
    return ZDstatus::Ok();
}

ZDstatus TForm1::OpenGivenDatabase(const std::string& path)
{
    dbPath = path;
    const LoadResult result = LoadDatabase();
    if (result.outcome == LoadOutcome::NotFound)
        StartNewDatabase(path);
    if (result.outcome == LoadOutcome::Failed)
        return result.status;
    if (result.converted)
        TellConverted();
    return ZDstatus::Ok();
}

void TForm1::TellConverted()
{
    ModalHost::Current().Inform(
        this,
        QStringLiteral(
            "Pre 5.0.0 Zendrel database found.  Converting database to new 5.0.0 format."),
        QStringLiteral("Upgrade"));
}
