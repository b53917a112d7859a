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
    bool databaseFixtures; // the test databases are seeds of this target too
};

const Target kTargets[] = {
    {"database", &FuzzChecks::Database, true},
    {"old_database", &FuzzChecks::OldDatabase, true},
    {"options", &FuzzChecks::Options, false},
    {"window_params", &FuzzChecks::WindowParams, false},
    {"bookmarks", &FuzzChecks::BookmarkFile, false},
    {"text", &FuzzChecks::Text, false},
    {"shortcut", &FuzzChecks::Shortcut, false},
};

QStringList FilesIn(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

} // namespace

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
            if (target.databaseFixtures)
                files += FilesIn(TestSupport::Fixture(QStringLiteral(".")));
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
        const std::string failure = check(TestSupport::ReadAll(file));
        QVERIFY2(failure.empty(), failure.c_str());
    }
};

QTEST_GUILESS_MAIN(TestFuzzFindings)
#include "tst_fuzzfindings.moc"
