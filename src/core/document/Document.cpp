#include "core/document/Document.h"

#include "core/platform/Paths.h"

Document::Document() = default;

Document::~Document() = default;

void Document::RebuildMainView()
{
    settings.columnDefs.SortByPosition();
    SetModified(false);
}

void Document::SetModified(bool value)
{
    modified = value;
    OnModifiedChanged();
}

std::string Document::OptionsPath() const
{
    return Paths::Join(startDir, "zdoptions.dat");
}

std::string Document::WindowParamsPath() const
{
    return Paths::Join(startDir, "wparams.dat");
}

void Document::ClearDatabase()
{
    settings.defaultCategoryExport = db().DefaultCategoryExport(settings.defaultCategoryExport);
    OnDatabaseCleared();
    db().Clear();
}

std::unique_ptr<Category> Document::MakeDefaultCategory() const
{
    return db().MakeDefaultCategory(settings.defaultCategoryExport);
}

int Document::DefaultCategoryExport() const
{
    return db().DefaultCategoryExport(settings.defaultCategoryExport);
}

Link& Document::AddLinkRecord(const NewLinkFields& fields, bool& madeCategory)
{
    Link& link = db().AddLinkRecord(fields, madeCategory);
    SetModified(true);
    return link;
}

bool Document::ApplyLinkEdit(const std::vector<Link*>& edited, const LinkEdit& edit)
{
    const bool made = db().ApplyLinkEdit(edited, edit);
    SetModified(true);
    return made;
}

void Document::DeleteLinkRecords(const std::vector<Link*>& gone)
{
    db().DeleteLinkRecords(gone);
    SetModified(true);
}

bool Document::UndoDeleteLinks()
{
    if (!db().UndoDeleteLinks())
        return false;
    SetModified(true);
    return true;
}

void Document::VisitLinkRecord(Link& link)
{
    db().VisitLinkRecord(link);
    SetModified(true);
}
