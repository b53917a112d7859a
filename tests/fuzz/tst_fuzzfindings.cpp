/*
 * Replays stored inputs through the fuzz checks as ordinary test rows. The table of targets links
 * a name to a check function and, for some, to a pattern of shared fixtures. The data function
 * gathers each target's files into rows, and the test function reads one file and runs the check
 * on it.
 */
#include "FuzzChecks.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QTest>

namespace {

using Check = std::string (*)(std::string_view);

struct Target
{
    const char* name;
    Check check;
    const char* fixtures; // test fixtures of this kind are seeds of this target too
};

// A name also serves as the folder name below both the seeds and the fuzz fixtures, so renaming a
// target means renaming its folders.
const Target kTargets[] = {
    {"database", &FuzzChecks::Database, "*.zdd"},
    {"old_database", &FuzzChecks::OldDatabase, "*.zdd"},
    {"options", &FuzzChecks::Options, nullptr},
    {"window_params", &FuzzChecks::WindowParams, nullptr},
    {"bookmarks", &FuzzChecks::BookmarkFile, "*.html"},
    {"text", &FuzzChecks::Text, nullptr},
    {"shortcut", &FuzzChecks::Shortcut, nullptr},
    {"xbel", &FuzzChecks::Xbel, "*.xbel"},
    {"chromium", &FuzzChecks::Chromium, "*.json"},
    {"places", &FuzzChecks::Places, nullptr},
    {"remote_xbel", &FuzzChecks::RemoteXbel, "*.xbel"},
};

// An empty pattern lists all files. Sorting by name keeps the row order stable, and a folder that
// does not exist gives an empty list.
QStringList FilesIn(const QString& folder, const QString& pattern = QString())
{
    QStringList files;
    const QDir dir(folder);
    const QStringList patterns = pattern.isEmpty() ? QStringList() : QStringList{pattern};
    for (const QString& name : dir.entryList(patterns, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

} // namespace

// QTest::addColumn and QFETCH need the function pointer type registered, and the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Check)

// Every seed and every input a fuzzer once broke on (tests/fixtures/fuzz/TARGET) goes through
// its target's checks in the plain and sanitizer builds, so a mended fault stays mended.
class TestFuzzFindings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inputsPassTheirChecks_data()
    {
        QTest::addColumn<Check>("check");
        QTest::addColumn<QString>("file");
        for (const Target& target : kTargets) {
            const QString name = QString::fromLatin1(target.name);
            QStringList files = FilesIn(QStringLiteral(ZENDREL_FUZZ_SEEDS "/") + name);
            files += FilesIn(TestSupport::Fixture(QStringLiteral("fuzz/") + name));
            if (target.fixtures)
                files += FilesIn(TestSupport::Fixture(QStringLiteral(".")),
                                 QString::fromLatin1(target.fixtures));
            // Without this, a wrong path or name would leave a target untested without notice.
            QVERIFY2(!files.isEmpty(), qPrintable(name));
            for (const QString& file : files) {
                QTest::addRow("%s: %s", target.name, qPrintable(QFileInfo(file).fileName()))
                    << target.check << file;
            }
        }
    }
    void inputsPassTheirChecks()
    {
        QFETCH(Check, check);
        QFETCH(QString, file);
        // A check returns an empty string when all is well, otherwise the text of the failure.
        const std::string failure = check(TestSupport::ReadAll(file));
        QVERIFY2(failure.empty(), failure.c_str());
    }
};

QTEST_GUILESS_MAIN(TestFuzzFindings)
#include "tst_fuzzfindings.moc"
