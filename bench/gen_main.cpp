/*
 * Writes generated data to the place named on the command line, in one of four forms picked by the
 * first argument. Each branch tests the word and the argument count together, so a call that fits
 * none falls through to the usage text. The exit code is 0 when done, 1 when a checked write or
 * folder creation fails and 2 for a wrong call.
 */
#include "Generator.h"

#include "common/BrowserHome.h"

#include "core/platform/LineFile.h"
#include "core/platform/Numbers.h"
#include "core/storage/DatabaseFile.h"

#include <QDir>

#include <cstdio>
#include <cstring>

// zendrel-gen: the benchmark data as files.
int main(int argc, char* argv[])
{
    // The count is tested first, so argv[1] is known to exist when it is compared.
    if (argc >= 3 && argc <= 4 && std::strcmp(argv[1], "db") == 0) {
        Generator::DatabaseShape shape;
        // With three arguments argv[3] is not touched and the shape keeps its default size.
        // Otherwise ParseInt fills shape.links before the sign is tested: "abc" fails to parse,
        // "-5" parses but is refused, and "0" is accepted.
        if (argc == 4 && (!Numbers::ParseInt(argv[3], shape.links) || shape.links < 0)) {
            std::fprintf(stderr, "zendrel-gen: LINKS must be a number, not \"%s\"\n", argv[3]);
            return 2;
        }
        Document doc;
        Generator::FillDocument(doc, shape);
        doc.dbPath = argv[2];
        if (Status status = SaveDatabase(doc); !status) {
            std::fprintf(stderr, "zendrel-gen: %s\n", qPrintable(status.message()));
            return 1;
        }
        return 0;
    }
    if (argc >= 3 && argc <= 4 && std::strcmp(argv[1], "bookmarks") == 0) {
        Generator::BookmarkShape shape;
        if (argc == 4 && (!Numbers::ParseInt(argv[3], shape.links) || shape.links < 0)) {
            std::fprintf(stderr, "zendrel-gen: LINKS must be a number, not \"%s\"\n", argv[3]);
            return 2;
        }
        const std::string file = Generator::BookmarkFile(shape);
        if (Status status = LineFile::WriteBytesAtomic(QString::fromLocal8Bit(argv[2]), file);
            !status) {
            std::fprintf(stderr, "zendrel-gen: %s\n", qPrintable(status.message()));
            return 1;
        }
        return 0;
    }
    if (argc >= 3 && argc <= 4 && std::strcmp(argv[1], "firefox") == 0) {
        Generator::BookmarkShape shape;
        if (argc == 4 && (!Numbers::ParseInt(argv[3], shape.links) || shape.links < 0)) {
            std::fprintf(stderr, "zendrel-gen: LINKS must be a number, not \"%s\"\n", argv[3]);
            return 2;
        }
        // A profile folder as Firefox leaves it: the database of the bookmarks in it.
        const QString folder = QString::fromLocal8Bit(argv[2]);
        // mkpath also makes missing parent folders and succeeds when the folder is already there.
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "zendrel-gen: cannot make %s\n", argv[2]);
            return 1;
        }
        Generator::FirefoxProfile(QDir(folder).filePath(QStringLiteral("places.sqlite")), shape);
        return 0;
    }
    // This form takes no LINKS, so a fourth argument leads to the usage text.
    if (argc == 3 && std::strcmp(argv[1], "browser-home") == 0) {
        // A home folder with a Firefox and a Chrome profile, for trying the browser rip.
        BrowserHome::Write(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    std::fprintf(stderr, "usage: zendrel-gen db OUT [LINKS]\n"
                         "       zendrel-gen bookmarks OUT [LINKS]\n"
                         "       zendrel-gen firefox PROFILE_DIR [LINKS]\n"
                         "       zendrel-gen browser-home HOME_DIR\n");
    return 2;
}
