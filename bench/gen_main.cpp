#include "Generator.h"

#include "core/platform/LineFile.h"
#include "core/platform/Numbers.h"

#include <cstdio>
#include <cstring>

// zendrel-gen: the benchmark data as files (more kinds join as their writers exist).
int main(int argc, char* argv[])
{
    if (argc >= 3 && argc <= 4 && std::strcmp(argv[1], "db") == 0) {
        Generator::DatabaseShape shape;
        if (argc == 4 && (!Numbers::ParseInt(argv[3], shape.links) || shape.links < 0)) {
            std::fprintf(stderr, "zendrel-gen: LINKS must be a number, not \"%s\"\n", argv[3]);
            return 2;
        }
        ZDdocument doc;
        Generator::FillDocument(doc, shape);
        doc.dbPath = argv[2];
        if (ZDstatus status = doc.SaveDatabase(); !status) {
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
        if (ZDstatus status = LineFile::WriteBytesAtomic(QString::fromLocal8Bit(argv[2]), file);
            !status) {
            std::fprintf(stderr, "zendrel-gen: %s\n", qPrintable(status.message()));
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: zendrel-gen db OUT [LINKS]\n"
                         "       zendrel-gen bookmarks OUT [LINKS]\n");
    return 2;
}
