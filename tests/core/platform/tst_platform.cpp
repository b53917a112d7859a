/*
 * The platform layer is tested piece by piece: cutting bytes into lines and writing them back,
 * reading numbers, decoding text, comparing it without case, and handling paths. Text is held as
 * bytes in a std::string that may be UTF-8 or Windows-1252, so many samples are written as hex
 * escapes and the expected results show which reading wins. Tests with a _data slot run once for
 * each row. Those that touch the disk work in a WorkFolder of their own, and the date set by the
 * clock test is released at its end.
 */
#include "common/TestSupport.h"
#include "core/platform/Clock.h"
#include "core/platform/LineFile.h"
#include "core/platform/Numbers.h"
#include "core/platform/Paths.h"
#include "core/platform/StringViewSet.h"
#include "core/platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

using Lines = std::vector<std::string>;
// QTest::addColumn needs a metatype for each column type, and these must be declared before the
// first use in a test.
Q_DECLARE_METATYPE(Lines)
Q_DECLARE_METATYPE(std::string)

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitLines_data()
    {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<Lines>("lines");
        // CR LF counts as one end, a lone CR or LF as one each. An end after the last text opens
        // no further line, so "a\r\nb\r\n" gives two lines and not three.
        QTest::newRow("CR LF ends") << std::string("a\r\nb\r\n") << Lines{"a", "b"};
        QTest::newRow("lone LF and lone CR") << std::string("a\nb\rc") << Lines{"a", "b", "c"};
        QTest::newRow("last line without an end") << std::string("a\r\nb") << Lines{"a", "b"};
        QTest::newRow("empty lines kept") << std::string("\r\n\r\nx\r\n") << Lines{"", "", "x"};
        // The LF ends "a" and the CR ends an empty line, as only CR before LF makes a pair.
        QTest::newRow("LF CR is two ends") << std::string("a\n\rb") << Lines{"a", "", "b"};
        QTest::newRow("empty file") << std::string() << Lines{};
        QTest::newRow("high bytes kept")
            << std::string("\xe9t\xe9\r\n\x80") << Lines{"\xe9t\xe9", "\x80"};
        // Long lines are searched for their LF first: a CR past it is the next line's end.
        QTest::newRow("past 256 bytes, an LF and then a CR")
            << std::string(280, 'a') + "\n" + std::string(9, 'b') + "\rc"
            << Lines{std::string(280, 'a'), std::string(9, 'b'), "c"};
    }
    void splitLines()
    {
        QFETCH(std::string, bytes);
        QFETCH(Lines, lines);
        QCOMPARE(LineFile::SplitLines(bytes), lines);
    }

    // The line end search reads eight or sixteen bytes at a time, and hands lines longer than a
    // few hundred bytes to memchr: a break at any place in a piece, bytes next to CR and LF in
    // value (0x0C, 0x0E, with the high bit 0x8A, 0x8D), a tail shorter than a piece and a break
    // on either side of the hand-over must give the place a byte-by-byte search gives.
    // Files on each side of the size from which a block is mapped instead of taken from the heap
    // read into a block byte for byte as into a string.
    void readBytesIntoABlockGivesTheFile_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("empty") << qsizetype(0);
        QTest::newRow("one byte") << qsizetype(1);
        // (4 << 20) - 2 is 4194302 bytes. The next row has 5242883, three bytes more than 1280
        // pages of 4 KiB, so the last page is only partly filled.
        QTest::newRow("just below the mapped size") << qsizetype((4 << 20) - 2);
        QTest::newRow("mapped, not whole pages") << qsizetype((5 << 20) + 3);
    }
    void readBytesIntoABlockGivesTheFile()
    {
        QFETCH(qsizetype, size);
        TestSupport::WorkFolder work;
        std::string bytes(static_cast<size_t>(size), '\0');
        // Each byte follows from its place: byte 1 is 7919 >> 3 = 989, cut to 0xDD. A piece left
        // zero or moved by a byte would differ from the file.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 7919) >> 3);
        TestSupport::WriteAll(work.QPath("file"), bytes);
        // The block starts from 16 and must end with the size of the file, 0 in the empty row.
        LargeBlock block(16);
        QVERIFY(LineFile::ReadBytes(work.QPath("file"), block).ok());
        QCOMPARE(block.size(), bytes.size());
        QVERIFY(block.view() == bytes);
        LargeBlock missing;
        QVERIFY(!LineFile::ReadBytes(work.QPath("none"), missing).ok());
    }

    void findLineEndAgreesWithAByteScan()
    {
        std::vector<size_t> lengths;
        for (size_t length = 0; length <= 80; ++length)
            lengths.push_back(length);
        // Lengths round 256 and round 256 + 16 = 272, one piece of sixteen bytes further, so that
        // the change to memchr is met from both sides.
        for (size_t length : {250, 255, 256, 257, 258, 271, 272, 273, 300})
            lengths.push_back(length);
        const std::string fillers[] = {"a", "\x0c", "\x0e", "\x8a", "\x8d", "\x01", "\xff"};
        for (const std::string& filler : fillers) {
            for (size_t length : lengths) {
                // When at equals length no stop is put in, and the search has to give the size of
                // the text.
                for (size_t at = 0; at <= length; ++at) {
                    for (const char stop : {'\r', '\n'}) {
                        std::string text;
                        for (size_t i = 0; i < length; ++i)
                            text += filler;
                        text.resize(length);
                        if (at < length)
                            text[at] = stop;
                        // Starting at 0, 3, 6 and so on moves the pieces against the text, so the
                        // stop falls on different places in them. The start does not go past the
                        // stop.
                        for (size_t from = 0; from <= at; from += 3) {
                            // The plain scan is the reference. With length 5 and a stop at 3, a
                            // start at 0 gives 3; without a stop it gives 5.
                            size_t expected = from;
                            while (expected < text.size() && text[expected] != '\r' &&
                                   text[expected] != '\n')
                                ++expected;
                            QCOMPARE(LineFile::FindLineEnd(text, from), expected);
                        }
                    }
                }
            }
        }
    }

    // Tens of thousands of texts through a growing table: none lost, none found that was not
    // put in, and a text put in twice counted once.
    void stringViewSetKeepsEveryTextThroughGrowth()
    {
        // The list is filled before the first insert and left alone after it, so views of its
        // strings stay valid while the set is in use.
        std::vector<std::string> texts;
        // i % 97 repeats the host while the number at the end keeps the texts apart, so texts 0
        // and 97 share a host and differ only in their last part.
        for (int i = 0; i < 20000; ++i)
            texts.push_back("https://site" + std::to_string(i % 97) + ".example/" +
                            std::to_string(i));
        StringViewSet set;
        // Only even places go in, 10000 texts, which leaves the odd ones to show that nothing else
        // is found.
        for (size_t i = 0; i < texts.size(); i += 2)
            QVERIFY(set.insert(texts[i]));
        // A temporary copy has its own address, so the set must compare the characters and not the
        // pointers.
        QVERIFY(!set.insert(std::string(texts[0])));
        QCOMPARE(set.size(), texts.size() / 2);
        for (size_t i = 0; i < texts.size(); ++i)
            QCOMPARE(set.contains(std::string(texts[i])), i % 2 == 0);
        QVERIFY(!set.contains(""));
        QVERIFY(!StringViewSet().contains("x"));
    }

    void joinLinesEndsEveryLineWithCrLfAndFlattensBreaks()
    {
        // Each CR or LF inside a line turns into one blank, so "b\r\nc" gets two. Otherwise
        // SplitLines would read the one line back as two.
        QCOMPARE(LineFile::JoinLines({"a", "b\r\nc", "d\ne"}), std::string("a\r\nb  c\r\nd e\r\n"));
        QCOMPARE(LineFile::JoinLines({}), std::string());
    }

    void parseInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "42" << true << 42;
        QTest::newRow("negative") << "-7" << true << -7;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        // Written as a difference because 2147483648 does not fit an int, so the minus sign would
        // be applied to a wider type.
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
        QTest::newRow("too large") << "2147483648" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blank around") << " 1" << false << 0;
        QTest::newRow("trailing blank") << "1 " << false << 0;
        QTest::newRow("plus sign") << "+1" << false << 0;
        QTest::newRow("word") << "abc" << false << 0;
        QTest::newRow("digits then word") << "12ab" << false << 0;
    }
    void parseInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        int parsed = 0;
        QCOMPARE(Numbers::ParseInt(text.toStdString(), parsed), ok);
        if (ok)
            QCOMPARE(parsed, value);
    }

    void lineReaderNamesFileAndLine()
    {
        const Lines lines{"abc", "12", ""};
        LineReader in(lines, QStringLiteral("links.zdd"));
        int n = 0;
        QVERIFY(!in.Number(n));
        QCOMPARE(in.Error().message(),
                 QStringLiteral("links.zdd, line 1: expected a number, found \"abc\""));

        LineReader second(lines, QStringLiteral("x.dat"));
        std::string text;
        QVERIFY(second.Text(text));
        QVERIFY(second.Number(n));
        QCOMPARE(n, 12);
        QVERIFY(second.NumberOrEmpty(n));
        QCOMPARE(n, 0);
        QVERIFY(!second.Text(text, "a description"));
        QCOMPARE(
            second.Error().message(),
            QStringLiteral("x.dat, line 4: expected a description, found the end of the file"));
        // After the first error every read fails and the first message stays.
        QVERIFY(!second.Number(n));
        QVERIFY(second.Error().message().contains(QStringLiteral("line 4")));
    }

    void textDecodesUtf8ElseWindows1252()
    {
        QCOMPARE(Text::ToQString("caf\xc3\xa9"), QStringLiteral("caf\u00e9"));
        // E9 at the end is no whole UTF-8 sequence, so the text is read as Windows-1252.
        QCOMPARE(Text::ToQString("caf\xe9"), QStringLiteral("caf\u00e9"));
        QCOMPARE(Text::ToQString("\x80 \x93x\x94"), QStringLiteral("\u20ac \u201cx\u201d"));
        // Overlong and surrogate forms are not UTF-8.
        QVERIFY(!Text::IsValidUtf8("\xc0\xaf"));
        // ED A0 80 would be the surrogate U+D800.
        QVERIFY(!Text::IsValidUtf8("\xed\xa0\x80"));
        // The euro sign is E2 82 AC; here its last byte is cut off.
        QVERIFY(!Text::IsValidUtf8("\xe2\x82"));
        QVERIFY(Text::IsValidUtf8("\xf0\x9f\x98\x80"));
        QVERIFY(!Text::IsValidUtf8("\xe0\x80\xaf"));     // overlong, three bytes
        QVERIFY(!Text::IsValidUtf8("\xf4\x90\x80\x80")); // above U+10FFFF
        QVERIFY(Text::IsValidUtf8("\xf4\x8f\xbf\xbf"));  // U+10FFFF
        // The last byte of the page's own letters.
        QCOMPARE(Text::ToQString("\x9f"), QStringLiteral("\u0178"));
        QCOMPARE(Text::ToUtf8("\x9f"), std::string("\xc5\xb8"));
        QCOMPARE(Text::FromQString(QStringLiteral("\u00e9")), std::string("\xc3\xa9"));
    }

    // What a widget gives back: the stored bytes while it shows them unchanged, else UTF-8.
    void widgetTextKeepsStoredBytes_data()
    {
        // text is what the widget shows and bytes what must be stored. Where text equals the
        // decoded form of stored, the stored bytes come back as they are; other text is written as
        // UTF-8.
        QTest::addColumn<std::string>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::string>("bytes");
        QTest::newRow("Windows-1252, unchanged")
            << std::string("Caf\xe9") << QStringLiteral("Caf\u00e9") << std::string("Caf\xe9");
        QTest::newRow("Windows-1252 punctuation, unchanged")
            << std::string("\x80 \x93x\x94") << QStringLiteral("\u20ac \u201cx\u201d")
            << std::string("\x80 \x93x\x94");
        QTest::newRow("the highest byte, unchanged")
            << std::string("\xff") << QStringLiteral("\u00ff") << std::string("\xff");
        // 0x81 has no letter in Windows-1252 and is read as U+0081, so it still comes back.
        QTest::newRow("a byte the page leaves undefined, unchanged")
            << std::string("a\x81") << QStringLiteral("a\u0081") << std::string("a\x81");
        QTest::newRow("UTF-8, unchanged")
            << std::string("Caf\xc3\xa9") << QStringLiteral("Caf\u00e9")
            << std::string("Caf\xc3\xa9");
        QTest::newRow("Windows-1252, edited")
            << std::string("Caf\xe9") << QStringLiteral("Caf\u00e9s")
            << std::string("Caf\xc3\xa9s");
        // "\u00c3\u00a9" in Windows-1252 is the bytes C3 A9, which read as UTF-8 "\u00e9".
        QTest::newRow("Windows-1252 form that reads as UTF-8")
            << std::string("\xc3\xa9") << QStringLiteral("\u00c3\u00a9")
            << std::string("\xc3\x83\xc2\xa9");
        QTest::newRow("a letter the page lacks")
            << std::string("a") << QStringLiteral("\u0101") << std::string("\xc4\x81");
        QTest::newRow("emptied") << std::string("Caf\xe9") << QString() << std::string();
    }
    void widgetTextKeepsStoredBytes()
    {
        QFETCH(std::string, stored);
        QFETCH(QString, text);
        QFETCH(std::string, bytes);
        QCOMPARE(Text::FromWidget(text, stored), bytes);
        // What is stored must read back as the text on show. For U+00C3 U+00A9 the bytes C3 A9
        // would read back as U+00E9, hence the four bytes of UTF-8 in that row.
        QCOMPARE(Text::ToQString(Text::FromWidget(text, stored)), text);
        QCOMPARE(Text::ShownText(text).IsShownBy(stored), bytes == stored);
    }

    void widgetTextTakesTheBytesOfTheFirstEntryThatReadsTheSame()
    {
        // Entries 1 and 2 look the same and differ in their bytes, so the results show which one
        // was taken.
        const std::vector<std::string> codes = {"news", "Caf\xe9", "Caf\xc3\xa9", "Tea"};
        // bytesOf gives the address of the entry itself, which requires the parameter to be a
        // reference; a copy would be gone after the return. nullptr, as in skipLatin below, leaves
        // an entry out.
        const auto bytesOf = [](const std::string& code) { return &code; };
        const Text::ShownText cafe(QStringLiteral("Caf\u00e9"));
        QCOMPARE(cafe.Keep("", codes, bytesOf), std::string("Caf\xe9"));
        // What the box showed comes first.
        QCOMPARE(cafe.Keep("Caf\xc3\xa9", codes, bytesOf), std::string("Caf\xc3\xa9"));
        const auto skipLatin = [](const std::string& code) {
            return code == "Caf\xe9" ? nullptr : &code;
        };
        QCOMPARE(cafe.Keep("", codes, skipLatin), std::string("Caf\xc3\xa9"));
        // The small c matches no entry, so the text comes back as UTF-8.
        QCOMPARE(Text::ShownText(QStringLiteral("caf\u00e9")).Keep("", codes, bytesOf),
                 std::string("caf\xc3\xa9"));
        QVERIFY(Text::ShowSame("Caf\xe9", "Caf\xc3\xa9"));
        QVERIFY(!Text::ShowSame("Caf\xe9", "caf\xc3\xa9"));
    }

    void toUtf8ConvertsOnlyWhatIsNotUtf8()
    {
        QCOMPARE(Text::ToUtf8("Caf\xc3\xa9 \xe6\x97\xa5"), std::string("Caf\xc3\xa9 \xe6\x97\xa5"));
        // E9, 96 and 80 are a letter, a dash and the euro sign in Windows-1252; in UTF-8 they take
        // two, three and three bytes.
        QCOMPARE(Text::ToUtf8("Caf\xe9 \x96 \x80"),
                 std::string("Caf\xc3\xa9 \xe2\x80\x93 \xe2\x82\xac"));
        // One stray byte makes the whole text Windows-1252, as the window shows it.
        QCOMPARE(Text::ToUtf8("\xc3\xa9\xe9"), std::string("\xc3\x83\xc2\xa9\xc3\xa9"));
    }

    void byteOrderMarks_data()
    {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<std::string>("utf8");
        // The length is given because the text holds zero bytes, at which a plain C string would
        // end. After the mark FF FE the low byte comes first, so E5 65 is U+65E5.
        QTest::newRow("UTF-16LE") << std::string("\xff\xfe<\0\xe9\0\xe5\x65\n\0", 10)
                                  << std::string("<\xc3\xa9\xe6\x97\xa5\n");
        QTest::newRow("UTF-16BE") << std::string("\xfe\xff\0<\0\xe9\x65\xe5\0\n", 10)
                                  << std::string("<\xc3\xa9\xe6\x97\xa5\n");
        // D83D and DE00 together are U+1F600: 0x10000 + 0x3D * 0x400 + 0x200.
        QTest::newRow("UTF-16 surrogate pair")
            << std::string("\xff\xfe\x3d\xd8\x00\xde", 6) << std::string("\xf0\x9f\x98\x80");
        QTest::newRow("UTF-8 mark dropped")
            << std::string("\xef\xbb\xbf<a>\xc3\xa9") << std::string("<a>\xc3\xa9");
        QTest::newRow("no mark, Windows-1252 kept")
            << std::string("<a>\xe9") << std::string("<a>\xe9");
        QTest::newRow("only a mark") << std::string("\xff\xfe") << std::string();
    }
    void byteOrderMarks()
    {
        QFETCH(std::string, bytes);
        QFETCH(std::string, utf8);
        QCOMPARE(Text::WithoutBom(bytes), utf8);
    }

    void utf7_data()
    {
        QTest::addColumn<std::string>("utf7");
        QTest::addColumn<std::string>("utf8");
        QTest::newRow("plain ASCII")
            << std::string("http://a.example/?q=1") << std::string("http://a.example/?q=1");
        // AOk is eighteen bits of Base64: 00 E9 and two spare zero bits. The minus only closes the
        // run and is dropped.
        QTest::newRow("accented letters") << std::string("http://a.example/+AOk-t+AOk-")
                                          << std::string("http://a.example/\xc3\xa9t\xc3\xa9");
        QTest::newRow("Japanese") << std::string("+ZeVnLIqe-")
                                  << std::string("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");
        QTest::newRow("surrogate pair")
            << std::string("+2D3eAA-") << std::string("\xf0\x9f\x98\x80");
        QTest::newRow("plus sign") << std::string("a+-b") << std::string("a+b");
        // A character outside Base64 ends the run as a minus does, but stays in the text.
        QTest::newRow("run ended by another character")
            << std::string("+AOk.x") << std::string("\xc3\xa9.x");
        QTest::newRow("run at the end") << std::string("x+AOk") << std::string("x\xc3\xa9");
    }
    void utf7()
    {
        QFETCH(std::string, utf7);
        QFETCH(std::string, utf8);
        QCOMPARE(Text::Utf7ToUtf8(utf7), utf8);
    }

    void caseIgnoredComparisons_data()
    {
        QTest::addColumn<QString>("haystack");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("contains");
        QTest::addColumn<bool>("equals");
        QTest::newRow("ascii contains") << "xABCy"
                                        << "abc" << true << false;
        QTest::newRow("ascii equals") << "News"
                                      << "nEWS" << true << true;
        QTest::newRow("accented letters") << QStringLiteral("Caf\u00e9 cr\u00e8me")
                                          << QStringLiteral("CAF\u00c9") << true << false;
        QTest::newRow("accented equals")
            << QStringLiteral("\u00e9t\u00e9") << QStringLiteral("\u00c9T\u00c9") << true << true;
        QTest::newRow("ascii text, accented needle")
            << "cafe" << QStringLiteral("caf\u00e9") << false << false;
        // An empty needle is found in no text, not even in an empty one, though two empty texts
        // are equal.
        QTest::newRow("empty needle") << "abc"
                                      << "" << false << false;
        QTest::newRow("empty text") << ""
                                    << "a" << false << false;
        QTest::newRow("both empty") << ""
                                    << "" << false << true;
        QTest::newRow("needle longer") << "ab"
                                       << "abc" << false << false;
        // The first letter is looked for eight bytes at a time: a match in and past the first
        // eight, at the very end, after a false start, and a first sign that is not a letter.
        QTest::newRow("past eight bytes") << "http://www.example.org/tech/NeWs"
                                          << "news" << true << false;
        QTest::newRow("at the end after false starts") << "nnnnnnnnnneneNeWnewnEWs"
                                                       << "NEWS" << true << false;
        QTest::newRow("all but the last letter") << "the new world, of new things, is newt"
                                                 << "news" << false << false;
        QTest::newRow("the last letter within the first eight bytes") << "abcdefz."
                                                                      << "Z" << true << false;
        QTest::newRow("the last letter twice, past them") << "abcdefghijklzz"
                                                          << "ZZ" << true << false;
        QTest::newRow("first sign not a letter") << "a-b_c.d/e?f=g&h[i]j{k}l@m"
                                                 << "@M" << true << false;
        // 'N' is 4E and 'n' is 6E; 0E and the dot, 2E, differ from each other by the same bit 20
        // but are no letters, so neither may start a match.
        QTest::newRow("case bit of a sign is no letter")
            << "\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e.ews"
            << "NEWS" << false << false;
        // 0E is the dot without the case bit. It may look like a start, but the match is the two
        // dots after it.
        QTest::newRow("sign and its case-bit partner") << "aaaaaaaaaa\x0e.."
                                                       << ".." << true << false;
        // Upper case of sharp s can be written as the two letters SS; here letters are compared
        // one to one, so the texts differ.
        QTest::newRow("sharp s stays one letter")
            << QStringLiteral("Stra\u00dfe") << "STRASSE" << false << false;
        QTest::newRow("sharp s matches itself")
            << QStringLiteral("Stra\u00dfe") << QStringLiteral("STRA\u00dfE") << true << true;
    }
    void caseIgnoredComparisons()
    {
        QFETCH(QString, haystack);
        QFETCH(QString, needle);
        QFETCH(bool, contains);
        QFETCH(bool, equals);
        const std::string h = Text::FromQString(haystack);
        const std::string n = Text::FromQString(needle);
        QCOMPARE(Text::ContainsCaseIgnored(h, n), contains);
        QCOMPARE(Text::EqualsCaseIgnored(h, n), equals);
    }

    void caseIgnoredWorksOnWindows1252Text()
    {
        // "caf\xe9" is Windows-1252; the needle typed as UTF-8 still finds it.
        QVERIFY(Text::ContainsCaseIgnored("Le caf\xe9",
                                          Text::FromQString(QStringLiteral("CAF\u00c9"))));
        QVERIFY(!Text::Contains("Le caf\xe9", "CAF"));
        QVERIFY(Text::Contains("Le caf\xe9", "caf"));
    }

    void atomicWriteReplacesWholeFileOrNothing()
    {
        TestSupport::WorkFolder work;
        const QString path = work.QPath(QStringLiteral("f.dat"));
        QVERIFY(LineFile::WriteLinesAtomic(path, {"one", "two"}).ok());
        QCOMPARE(TestSupport::ReadAll(path), std::string("one\r\ntwo\r\n"));
        QVERIFY(LineFile::WriteLinesAtomic(path, {"three"}).ok());
        QCOMPARE(TestSupport::ReadAll(path), std::string("three\r\n"));

        const Status failed =
            LineFile::WriteLinesAtomic(work.QPath(QStringLiteral("no/such/f.dat")), {"x"});
        QVERIFY(!failed.ok());
        QVERIFY(failed.message().contains(QStringLiteral("f.dat")));
        // Nothing but the target is left in the folder.
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), QStringList{QStringLiteral("f.dat")});
    }

    void readMissingFileIsAnError()
    {
        TestSupport::WorkFolder work;
        std::vector<std::string> lines;
        QVERIFY(!LineFile::ReadLines(work.QPath(QStringLiteral("missing")), lines).ok());
        QVERIFY(!LineFile::Exists(work.QPath(QStringLiteral("missing"))));
        // Exists is about files: a folder that is there still gives false.
        QVERIFY(!LineFile::Exists(work.path()));
    }

    void clockCanBeFixed()
    {
        Clock::SetFixedDate(QDate(2002, 10, 8));
        // The expected text is made with the running locale, as Today follows its short date
        // format.
        QCOMPARE(Clock::Today(),
                 Text::FromQString(QLocale().toString(QDate(2002, 10, 8), QLocale::ShortFormat)));
        Clock::SetFixedDate(std::nullopt);
        QCOMPARE(Clock::CurrentDate(), QDate::currentDate());
    }

    // A path is the system's bytes: whatever they are, they come back from the text they show as.
    void pathsKeepTheirBytes_data()
    {
        QTest::addColumn<std::string>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTF-8") << std::string("/d/caf\xc3\xa9.zdd")
                               << QStringLiteral("/d/caf\u00e9.zdd");
        // A byte that is not UTF-8 shows as the lone surrogate 0xDC00 plus the byte, so E9 becomes
        // U+DCE9 and can be turned back.
        QTest::newRow("Windows-1252") << std::string("caf\xe9.zdd") << QString(u"caf\xdce9.zdd"_qs);
        QTest::newRow("UTF-8 and a stray byte")
            << std::string("\xc3\xa9\xe9") << QString(u"\u00e9\xdce9"_qs);
        // The bytes of a surrogate are no UTF-8: they cannot pass for an escaped byte.
        QTest::newRow("a surrogate's bytes")
            << std::string("\xed\xb3\xa9") << QString(u"\xdced\xdcb3\xdca9"_qs);
    }
    void pathsKeepTheirBytes()
    {
        QFETCH(std::string, path);
        QFETCH(QString, shown);
        QCOMPARE(Paths::ToQt(path), shown);
        // ED B3 A9 taken as one sequence would be U+DCE9, the same as an escaped E9; each byte is
        // escaped by itself, so the two paths stay apart.
        QCOMPARE(Paths::FromQt(Paths::ToQt(path)), path);
    }

    void canonicalPathLeadsThroughLinks()
    {
        TestSupport::WorkFolder work;
        // The temporary folder may itself be reached through a link, so the expected paths start
        // from its canonical form.
        const std::string real = Paths::FromQt(QFileInfo(work.path()).canonicalFilePath());
        QVERIFY(QDir().mkdir(work.QPath("data")));
        QVERIFY(QFile::link(QStringLiteral("data"), work.QPath("linked")));
        // A link to a database not written yet.
        QVERIFY(QFile::link(QStringLiteral("linked/db.zdd"), work.QPath("alias.zdd")));
        QCOMPARE(Paths::Canonical(work.Path("alias.zdd")), real + "/data/db.zdd");
        // A relative name gives the same result, which holds as long as the work folder is the
        // current folder.
        QCOMPARE(Paths::Canonical("alias.zdd"), real + "/data/db.zdd");
        QCOMPARE(Paths::Canonical("linked/new.zdd"), real + "/data/new.zdd");
        // With no folder to resolve, the path comes back as given, not made absolute.
        QCOMPARE(Paths::Canonical("missing/new.zdd"), std::string("missing/new.zdd"));

        // Written through the link, the file it leads to is replaced and the link stays.
        QVERIFY(LineFile::WriteBytesAtomic(work.QPath("alias.zdd"), "bytes").ok());
        QVERIFY(QFileInfo(work.QPath("alias.zdd")).isSymLink());
        QCOMPARE(TestSupport::ReadAll(work.QPath("data/db.zdd")), std::string("bytes"));
        QCOMPARE(QDir(work.QPath("data")).entryList(QDir::Files), QStringList{"db.zdd"});
    }

    void pendingCopyTakesItsNameOnlyWhenKept()
    {
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath("db"), "current");
        TestSupport::WriteAll(work.QPath("db.bak"), "previous");
        for (const auto how :
             {LineFile::PendingCopy::Copy::LinkWhereAllowed, LineFile::PendingCopy::Copy::Bytes}) {
            {
                // Make is not followed by Keep, so the end of this block has to discard the copy.
                // Until then db.bak still holds the previous text, and afterwards no extra file
                // may remain.
                LineFile::PendingCopy dropped;
                QVERIFY(dropped.Make(work.QPath("db"), work.QPath("db.bak"), how).ok());
                QCOMPARE(TestSupport::ReadAll(work.QPath("db.bak")), std::string("previous"));
            }
            QCOMPARE(QDir(work.path()).entryList(QDir::Files), (QStringList{"db", "db.bak"}));
        }
        LineFile::PendingCopy kept;
        QVERIFY(kept.Make(work.QPath("db"), work.QPath("db.bak")).ok());
        // The file replaced by a rename after the copy was made: the copy keeps what it was.
        QVERIFY(LineFile::WriteBytesAtomic(work.QPath("db"), "next").ok());
        // Only Keep puts the copy under the name db.bak, replacing "previous".
        QVERIFY(kept.Keep().ok());
        QCOMPARE(TestSupport::ReadAll(work.QPath("db.bak")), std::string("current"));
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), (QStringList{"db", "db.bak"}));

        const Status missing = LineFile::PendingCopy().Make(work.QPath("none"), work.QPath("x"));
        QCOMPARE(
            missing.message(),
            QStringLiteral("Cannot read %1: No such file or directory").arg(work.QPath("none")));
    }

    void joinUsesThePlatformSeparator()
    {
        const std::string sep(1, QDir::separator().toLatin1());
        QCOMPARE(Paths::Join("dir", "links.zdd"), "dir" + sep + "links.zdd");
        // A folder that already ends in the separator gets no second one.
        QCOMPARE(Paths::Join("dir" + sep, "links.zdd"), "dir" + sep + "links.zdd");
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
