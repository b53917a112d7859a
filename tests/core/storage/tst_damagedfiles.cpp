/*
 * Robustness tests that feed spoiled bytes to the readers. Sweep takes a good database apart line
 * by line, writes a damaged version to a temporary file and reads it into a fresh database,
 * accepting either a load or an error that names a line. The last test builds random mixtures of
 * bytes and typical fragments and hands them to the database reader and to both importers, where
 * getting to the end is most of what is asked.
 */
#include "common/DocumentRipper.h"
#include "common/TestDocument.h"
#include "common/TestSupport.h"
#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"
#include "core/storage/DatabaseFile.h"

#include <QTest>

#include <random>

using Lines = std::vector<std::string>;

namespace {

// Every way of spoiling one line of a good file: cut the file there, or put another text in it.
const char* const kSpoilers[] = {"",           "x",        "-1", "-2147483648",
                                 "2147483647", "99999999", "1 ", "CAT4"};

} // namespace

// A damaged or hostile database must end in a clean error naming its line, or load; it must never
// crash, hang or ask for memory it cannot have.
class TestDamagedFiles : public QObject
{
    Q_OBJECT

private:
    void Sweep(const QString& fixture)
    {
        TestSupport::WorkFolder work;
        const Lines good = TestSupport::Lines(TestSupport::Fixture(fixture));
        QVERIFY(!good.empty());
        const std::string path = work.Path("db.zdd");
        TestSupport::TestDocument doc;
        doc.startDir = Paths::CurrentDir();
        int failures = 0;
        // Runs one step past the last line, where the file is written whole. A fixture of 100
        // lines gives 101 positions with 9 variants each, so 909 reads.
        for (size_t line = 0; line <= good.size(); ++line) {
            // The value -1 means cutting the file before this line; 0 and up pick a text from
            // kSpoilers. The size is cast to int because -1 compared with an unsigned size would
            // turn into a huge number and the loop would not start.
            for (int spoiler = -1; spoiler < int(std::size(kSpoilers)); ++spoiler) {
                Lines damaged(good.begin(), good.begin() + std::min(line, good.size()));
                if (spoiler >= 0 && line < good.size()) {
                    damaged.push_back(kSpoilers[spoiler]);
                    damaged.insert(damaged.end(), good.begin() + line + 1, good.end());
                }
                TestSupport::WriteAll(work.QPath("db.zdd"), TestSupport::CrLf(damaged));
                // A new database for each read, so that what a failed read left half filled cannot
                // affect the next.
                LinkDatabase fresh;
                const auto result = ReadDatabaseFile(path, fresh, doc.ReadOptionsFor(false));
                QVERIFY(result.outcome != LoadOutcome::NotFound);
                if (result.outcome == LoadOutcome::Failed) {
                    ++failures;
                    // The message must name the file without its folder, and the line where
                    // reading stopped.
                    QVERIFY2(result.status.message().startsWith(QStringLiteral("db.zdd, line ")),
                             qPrintable(result.status.message()));
                }
            }
        }
        // Guards the test itself: if no damage were ever reported, the check on the message would
        // not have run at all.
        QVERIFY(failures > 0);
    }

private Q_SLOTS:
    void currentLayoutFailsCleanly() { Sweep(QStringLiteral("example.zdd")); }
    void olderLayoutFailsCleanly() { Sweep(QStringLiteral("old_cat4.zdd")); }

    void randomBytesNeverCrashTheReaders()
    {
        TestSupport::WorkFolder work;
        // A fixed seed, so a failing round comes up again when the test is repeated with the same
        // build.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> byte(0, 255);
        const char* pieces[] = {"ZENDREL DATABASE 5.0.0\r\n",
                                "1\r\n",
                                "\r\n",
                                "\n",
                                "\r",
                                "<DT><A HREF=\"",
                                "<DT><H3>",
                                "</DL>",
                                "&amp;",
                                "&#",
                                "http://"};
        // Both bounds are included in this distribution, hence the size less one.
        std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
        for (int round = 0; round < 300; ++round) {
            std::string bytes;
            // Two draws in three append a known fragment and the third a single random byte. The
            // fragments get the readers past their first checks, which pure noise would seldom do.
            for (int i = 0; i < 60; ++i)
                bytes += random() % 3 ? std::string(pieces[piece(random)])
                                      : std::string(1, static_cast<char>(byte(random)));
            TestSupport::WriteAll(work.QPath("f"), bytes);
            TestSupport::TestDocument doc;
            TestSupport::DocumentRipper rip(doc);
            doc.startDir = Paths::CurrentDir();
            LinkDatabase fresh;
            // The outcome is ignored on purpose: random bytes may load or fail, and the point is
            // that the call returns.
            ReadDatabaseFile(work.Path("f"), fresh, doc.ReadOptionsFor(false));
            // The read above filled "fresh", not the document, so the document gets its default
            // category here, before the importers add links to it.
            doc.db().categories.push_back(std::make_unique<Category>("default", "", 1, 0));
            // The HTML importer has to report success whatever the bytes are, unlike the database
            // reader, which may refuse them. The text importer then gets the same bytes directly
            // from memory.
            QVERIFY(rip.ImportHtmlFile(work.Path("f")).ok());
            rip.ImportText(bytes);
        }
    }
};

QTEST_GUILESS_MAIN(TestDamagedFiles)
#include "tst_damagedfiles.moc"
