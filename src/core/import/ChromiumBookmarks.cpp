/*
 * Turns a Chromium bookmarks file into a flat list of bookmark steps. ReadFile loads the bytes and
 * passes them to Parse, which checks the JSON and its "roots" object, then has WalkChildren append
 * the steps of each root. Every check comes before the first step is appended, so a failure never
 * leaves a partial list.
 */
#include "core/import/ChromiumBookmarks.h"

#include "core/platform/LineFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ChromiumBookmarks {

namespace {

// A value that is missing or not a string gives an empty text.
std::string Utf8(const QJsonValue& value)
{
    return value.toString().toStdString();
}

// A folder's children, depth first. The JSON reader refuses files nested deeper than a few
// hundred levels, so the recursion stays shallow.
void WalkChildren(const QJsonObject& folder, BookmarkItems& items)
{
    // A missing or mistyped "children" gives an empty array, so such a folder simply adds nothing.
    const QJsonArray children = folder.value(QLatin1String("children")).toArray();
    for (const auto& value : children) {
        const QJsonObject node = value.toObject();
        const QString type = node.value(QLatin1String("type")).toString();
        if (type == QLatin1String("url")) {
            std::string url = Utf8(node.value(QLatin1String("url")));
            // A link without an address is dropped; one without a name is kept with an empty
            // title.
            if (!url.empty())
                items.push_back({BookmarkItem::Kind::Link,
                                 Utf8(node.value(QLatin1String("name"))),
                                 std::move(url),
                                 {}});
        } else if (type == QLatin1String("folder")) {
            // The open and close steps are pushed around the recursion, so they stay paired even
            // for an empty folder, and a reader can track the depth with a stack.
            items.push_back(
                {BookmarkItem::Kind::FolderOpen, Utf8(node.value(QLatin1String("name"))), {}, {}});
            WalkChildren(node, items);
            items.push_back({BookmarkItem::Kind::FolderClose, {}, {}, {}});
        }
    }
}

Status Failure(const QString& shownName, const QString& what)
{
    return Status::Error(QStringLiteral("%1: %2").arg(shownName, what));
}

} // namespace

Status Parse(std::string_view bytes, const QString& shownName, BookmarkItems& items)
{
    items.clear();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &error);
    if (error.error != QJsonParseError::NoError)
        return Failure(shownName, QStringLiteral("not a valid bookmarks file: %1 at byte %2")
                                      .arg(error.errorString())
                                      .arg(error.offset));
    const QJsonValue roots = document.object().value(QLatin1String("roots"));
    if (!roots.isObject())
        return Failure(shownName,
                       QStringLiteral("not a valid bookmarks file: it has no \"roots\" object"));

    const QJsonObject bar = roots.toObject().value(QLatin1String("bookmark_bar")).toObject();
    // A file without a bookmark bar gets no folder steps for it, rather than an empty folder.
    if (!bar.isEmpty()) {
        QString name = bar.value(QLatin1String("name")).toString();
        if (name.isEmpty())
            name = QStringLiteral("Bookmarks bar");
        items.push_back({BookmarkItem::Kind::FolderOpen, name.toStdString(), {}, {}});
        WalkChildren(bar, items);
        items.push_back({BookmarkItem::Kind::FolderClose, {}, {}, {}});
    }
    // WalkChildren adds no steps for the root itself, which is what leaves these links outside a
    // folder. An absent root reads as an empty object and adds none.
    for (const char* root : {"other", "synced"})
        WalkChildren(roots.toObject().value(QLatin1String(root)).toObject(), items);
    return Status::Ok();
}

Status ReadFile(const QString& path, BookmarkItems& items)
{
    // Cleared here too, because a failed read returns before Parse would do it.
    items.clear();
    std::string bytes;
    if (Status status = LineFile::ReadBytes(path, bytes); !status)
        return status;
    return Parse(bytes, QDir::toNativeSeparators(path), items);
}

} // namespace ChromiumBookmarks
