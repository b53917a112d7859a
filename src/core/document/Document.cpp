/*
 * Passes link edits on to the LinkDatabase and marks the document modified once the records have
 * changed.
 */
#include "core/document/Document.h"

Document::Document(QObject* parent)
    : QObject(parent)
{
}

Document::~Document() = default;

void Document::SetModified(bool value)
{
    modified = value;
    // Sent even when the value stays the same, so two edits in a row signal true twice.
    Q_EMIT modifiedChanged(value);
}

void Document::ClearDatabase()
{
    Q_EMIT aboutToClear();
    db().Clear();
}

void Document::Adopt(LinkDatabase&& fresh, const std::string& path, const QByteArray& digest)
{
    ClearDatabase();
    db() = std::move(fresh);
    dbPath = path;
    dbFileDigest = digest;
    // Path and digest are already in place here, so receivers of modifiedChanged and replaced find
    // the new database complete.
    SetModified(false);
    Q_EMIT replaced();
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
