#include "common/TestSupport.h"
#include "core/document/LinkDatabase.h"
#include "core/platform/Clock.h"
#include "core/storage/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

using Lines = std::vector<std::string>;

namespace {

// Three links (one with notes, one whose texts are Windows-1252 bytes), two categories, a view
// with a rule: the file every copy below is read from.
Lines FileLines()
{
    return {"ZENDREL DATABASE 5.0.0",
            "3",
            "Example",
            "ftp://files.example/pub",
            "3",
            "tools",
            "",
            "1",
            "10/08/2002",
            "",
            "2",
            "first",
            "second",
            "Caf\xe9",
            "http://cafe.example/",
            "0",
            "food",
            "tools",
            "0",
            "01/02/2003",
            "02/02/2003",
            "0",
            "Third",
            "http://third.example/",
            "7",
            "",
            "",
            "0",
            "03/04/2005",
            "",
            "0",
            "2",
            "tools",
            "Tools",
            "2",
            "1",
            "food",
            "",
            "3",
            "0",
            "1",
            "Mine",
            "1",
            "Mine",
            "# of Visits Exceed",
            "2"};
}

// The fields of every record, active or not, to compare databases by.
QStringList Rows(const LinkDatabase& db)
{
    QStringList rows;
    for (const auto& l : db.links) {
        QString notes;
        for (const std::string& note : l->notes)
            notes += QString::fromLatin1(note) + QLatin1Char(';');
        rows << QStringLiteral("link %1|%2|%3|%4|%5|%6|%7|%8|%9|")
                        .arg(QString::fromLatin1(l->description.view()),
                             QString::fromLatin1(l->url.view()))
                        .arg(l->visits)
                        .arg(QString::fromLatin1(l->category1.view()),
                             QString::fromLatin1(l->category2.view()))
                        .arg(l->favorite)
                        .arg(QString::fromLatin1(l->dateModified.view()),
                             QString::fromLatin1(l->lastAccessed.view()), notes) +
                    (l->active ? QStringLiteral("active") : QStringLiteral("gone"));
    }
    for (const auto& c : db.categories)
        rows << QStringLiteral("category %1|%2|%3|%4|%5")
                    .arg(QString::fromStdString(c->code), QString::fromStdString(c->description))
                    .arg(c->order)
                    .arg(c->exportFlag)
                    .arg(c->active);
    for (const auto& v : db.views)
        rows << QStringLiteral("view %1|%2").arg(QString::fromStdString(v->name)).arg(v->active);
    for (const auto& r : db.rules)
        rows << QString::fromStdString("rule " + r->viewName + "|" + r->ruleCode + "|" + r->value);
    rows << QStringLiteral("undo %1").arg(db.deletedLinks.size());
    return rows;
}

} // namespace

// Databases are values: one file read three times gives three databases that each change on
// their own, with no document, window or options involved.
class TestDatabaseCopies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::SetFixedDate(QDate(2024, 5, 6)); }
    void cleanup() { Clock::SetFixedDate(std::nullopt); }

    void copiesOfOneFileChangeApart()
    {
        const TestSupport::WorkFolder work;
        const std::string bytes = TestSupport::CrLf(FileLines());
        TestSupport::WriteAll(work.QPath("links.zdd"), bytes);

        LinkDatabase base;
        LinkDatabase mine;
        LinkDatabase theirs;
        for (LinkDatabase* db : {&base, &mine, &theirs}) {
            const LoadResult result = ReadDatabaseFile(work.Path("links.zdd"), *db, {});
            QCOMPARE(result.outcome, LoadOutcome::Loaded);
            QVERIFY(result.status.ok());
            QVERIFY(!result.converted);
            QCOMPARE(result.digest, FileDigest(bytes));
        }
        const QStringList read = Rows(base);
        QCOMPARE(base.ActiveLinkCount(), 3);
        QCOMPARE(Rows(mine), read);
        QCOMPARE(Rows(theirs), read);
        QCOMPARE(DatabaseText(theirs), bytes);

        // Mine: the first link edited, the third deleted.
        LinkEdit edit;
        edit.description = QStringLiteral("Edited");
        edit.setDescription = true;
        QVERIFY(!mine.ApplyLinkEdit({mine.links[0].get()}, edit));
        mine.DeleteLinkRecords({mine.links[2].get()});
        // Theirs: a link of a new category.
        NewLinkFields fields;
        fields.description = "Added";
        fields.url = "http://added.example/";
        fields.category1 = "news";
        bool madeCategory = false;
        theirs.AddLinkRecord(fields, madeCategory);
        QVERIFY(madeCategory);

        // The base still holds the file as it was, field by field and byte by byte.
        QCOMPARE(Rows(base), read);
        QCOMPARE(DatabaseText(base), bytes);

        const std::string today = Clock::Today();
        Lines mineLines = FileLines();
        mineLines[1] = "2";
        mineLines[2] = "Edited";
        mineLines[8] = today;
        mineLines.erase(mineLines.begin() + 22, mineLines.begin() + 31);
        QCOMPARE(DatabaseText(mine), TestSupport::CrLf(mineLines));
        QCOMPARE(mine.ActiveLinkCount(), 2);
        QCOMPARE(mine.links.size(), size_t(3));
        QVERIFY(!mine.links[2]->active);
        QCOMPARE(mine.deletedLinks, std::vector<Link*>{mine.links[2].get()});
        QVERIFY(!mine.CategoryExists("news"));

        // Theirs: the added link after the file's, its new category after the file's two.
        Lines theirsLines = FileLines();
        theirsLines[1] = "4";
        theirsLines[31] = "3";
        const Lines category{"news", "news", "9999", "1"};
        theirsLines.insert(theirsLines.begin() + 40, category.begin(), category.end());
        const Lines added{"Added", "http://added.example/", "0", "news", "", "0", today, "", "0"};
        theirsLines.insert(theirsLines.begin() + 31, added.begin(), added.end());
        const std::string text = DatabaseText(theirs);
        QCOMPARE(text, TestSupport::CrLf(theirsLines));
        QCOMPARE(theirs.ActiveLinkCount(), 4);
        QCOMPARE(theirs.links[0]->description, StoredText("Example"));
        QVERIFY(theirs.links[2]->active);
        QVERIFY(theirs.deletedLinks.empty());

        // A database moved into another's place keeps the texts it borrows from the file.
        LinkDatabase moved = std::move(theirs);
        QCOMPARE(DatabaseText(moved), text);
        base = std::move(mine);
        QCOMPARE(DatabaseText(base), TestSupport::CrLf(mineLines));

        // An edited copy written out reads back as itself.
        TestSupport::WriteAll(work.QPath("mine.zdd"), DatabaseText(base));
        LinkDatabase again;
        QCOMPARE(ReadDatabaseFile(work.Path("mine.zdd"), again, {}).outcome, LoadOutcome::Loaded);
        QCOMPARE(DatabaseText(again), TestSupport::CrLf(mineLines));
    }

    void readTakesWhatItNeedsFromItsOptions_data()
    {
        QTest::addColumn<bool>("makeBackup");
        QTest::addColumn<int>("exportFlag");
        QTest::newRow("backed up, default exported") << true << 1;
        QTest::newRow("not backed up, default not exported") << false << 0;
    }

    // An older layout is copied into the folder given, and only when asked; the default category
    // the read makes takes the Export flag given.
    void readTakesWhatItNeedsFromItsOptions()
    {
        QFETCH(bool, makeBackup);
        QFETCH(int, exportFlag);
        const TestSupport::WorkFolder work;
        const std::string old = TestSupport::ReadAll(TestSupport::Fixture("old_cat4.zdd"));
        TestSupport::WriteAll(work.QPath("old.zdd"), old);
        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("keep")));

        DatabaseReadOptions options;
        options.backupFolder = work.Path(QStringLiteral("keep"));
        options.makeBackup = makeBackup;
        options.defaultCategoryExport = exportFlag;
        LinkDatabase db;
        const LoadResult result = ReadDatabaseFile(work.Path("old.zdd"), db, options);
        QCOMPARE(result.outcome, LoadOutcome::Loaded);
        QVERIFY(result.converted);
        QCOMPARE(result.digest, FileDigest(old));
        QCOMPARE(db.categories.front()->code, db.defaultCategory);
        QCOMPARE(db.categories.front()->exportFlag, exportFlag);
        QCOMPARE(QFile::exists(work.QPath("keep/zendrel4X_Backup.zdd")), makeBackup);
        if (makeBackup)
            QCOMPARE(TestSupport::ReadAll(work.QPath("keep/zendrel4X_Backup.zdd")), old);
        QVERIFY(!QFile::exists(work.QPath("zendrel4X_Backup.zdd")));
        // The file itself is left as it was.
        QCOMPARE(TestSupport::ReadAll(work.QPath("old.zdd")), old);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseCopies)
#include "tst_databasecopies.moc"
