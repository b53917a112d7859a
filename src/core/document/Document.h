#pragma once

#include "core/document/LinkDatabase.h"
#include "core/model/Category.h"
#include "core/model/Link.h"
#include "core/platform/DatabaseLock.h"

#include <QByteArray>
#include <QObject>

#include <memory>
#include <string>
#include <vector>

// The open database file: its records, its path, whether they changed since they were read or
// written, and the digest of the file as this document last read or wrote it. It signals every
// change a window must follow; it knows nothing of a window, the options or the list's state.
class Document : public QObject
{
    Q_OBJECT

public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    // The records of the open database.
    LinkDatabase& db() { return records; }
    const LinkDatabase& db() const { return records; }

    std::string dbPath;
    bool modified = false;
    // Empty for a database never on disk.
    QByteArray dbFileDigest;
    // The lock file of dbPath while this document holds it (none for an untitled database, or
    // when the user opened it anyway while another Zendrel held it).
    std::unique_ptr<DatabaseLock> lock;

    // Sets `modified` and signals it.
    void SetModified(bool value);
    // Destroys every link, category, view and rule; aboutToClear goes first, so that what still
    // points at them lets go.
    void ClearDatabase();
    // After a database was read or started: its records take the place of the open ones
    // (ClearDatabase first), under that path and digest, unmodified; then `replaced`.
    void Adopt(LinkDatabase&& fresh, const std::string& path, const QByteArray& digest);

    // ---- editing links ---------------------------------------------------------------------
    // The LinkDatabase edits of the same names, and the document marked modified (an undo with
    // nothing to undo changes nothing). The rows are the caller's.
    Link& AddLinkRecord(const NewLinkFields& fields, bool& madeCategory);
    bool ApplyLinkEdit(const std::vector<Link*>& edited, const LinkEdit& edit);
    void DeleteLinkRecords(const std::vector<Link*>& gone);
    bool UndoDeleteLinks();
    void VisitLinkRecord(Link& link);

Q_SIGNALS:
    void modifiedChanged(bool modified);
    // The records are about to be destroyed.
    void aboutToClear();
    // A database that was read is about to take the place of the open one (not sent for New).
    void aboutToOpen();
    // Other records stand in the place of the old ones: a load, an open or New.
    void replaced();

private:
    LinkDatabase records;
};
