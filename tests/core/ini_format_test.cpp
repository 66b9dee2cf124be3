// The store's own INI reader and writer against the settings library: what either writes, the
// other reads back unchanged, and damage costs only the lines it is on.
#include "core/IniFormat.h"
#include "core/IniReader.h"
#include "core/IniWriter.h"

#include "tests/support/AwkwardTexts.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QPoint>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using Entries = QList<QPair<QString, QString>>;

// Plain letters need no escaping, so the tests can compare the header literally as [Brindlemark].
const QString kSection = QStringLiteral("Brindlemark");

// The awkward texts as cell values, and awkward keys with plain values.
Entries awkwardEntries() {
    // Each key must be distinct: the library and the maps keep one value per key, and the tests
    // compare their sizes with the number of entries.
    Entries entries;
    const QStringList texts = tests::awkwardTexts();
    for (qsizetype i = 0; i < texts.size(); ++i)
        entries.append({QStringLiteral("RowSource1 %1").arg(i + 1), texts[i]});
    int n = 0;
    // These keys contain characters with a meaning in the format, such as the separator, comment
    // and header signs, or look escaped already: "%U0041" must come back as typed, not as "A". The
    // values run from v1 to v11, so a value under the wrong key shows.
    for (const QString& key :
         {QStringLiteral("Last Updated"), QStringLiteral("Zo\u00eb"), QStringLiteral("a=b"),
          QStringLiteral("100%"), QStringLiteral("\u043a\u043b\u044e\u0447"), QStringLiteral("x;y"),
          QStringLiteral("[s]"), QStringLiteral("#k"), QStringLiteral(" blank "),
          QStringLiteral("general"), QStringLiteral("%U0041")})
        entries.append({key, QStringLiteral("v%1").arg(++n)});
    return entries;
}

QByteArray ourFile(const Entries& entries) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    core::Writer out(buffer);
    out.section(kSection);
    for (const auto& [key, value] : entries)
        out.entry(key, value);
    // Taken while the writer is still alive, so the entries must have reached the buffer without
    // waiting for its destructor.
    return buffer.data();
}

// ASSERT cannot be used in a function that returns a value, so a failed open is recorded and the
// result is empty.
QByteArray readFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A failed ASSERT leaves only this helper, and the calling test goes on. The file is closed on
// return, so the bytes are on hand when the library opens it next.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A value as the store took it from the settings library: a list joined, no value absent.
std::optional<QString> libraryText(const QVariant& value) {
    if (!value.isValid())
        return std::nullopt;
    // toString gives an empty text for a list of several items, so lists are joined by hand: "a"
    // and "b c" become "a, b c".
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// An entry holding nullopt is a key that is there without a value, which differs from an empty
// text and from a key that is missing.
struct Read {
    QMap<QString, QMap<QString, std::optional<QString>>> sections;
    qint64 readable = 0;
    qint64 unreadable = 0;
};

// Reads bytes fed in pieces of `piece` bytes, so that lines and line ends are cut anywhere.
Read readBytes(const QByteArray& bytes, qsizetype piece = 4096) {
    Read read;
    // Only entries are kept, and a later one replaces an earlier one with the same section and
    // key. Other lines show up just in the reader's counts.
    core::Reader reader([&read](const core::Line& line) {
        if (line.kind == core::Line::Kind::Entry)
            read.sections[line.section][line.key] = line.value;
    });
    // The last piece is cut to what is left, since sliced must stay within the bytes: 10 bytes in
    // pieces of 4 go in as 4, 4 and 2.
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        reader.feed(QByteArrayView(bytes).sliced(at, qMin(piece, bytes.size() - at)));
    // Must come before the counts are read, because the last line may have no line end to complete
    // it.
    reader.finish();
    read.readable = reader.readableLines();
    read.unreadable = reader.unreadableLines();
    return read;
}

class IniFormat : public ::testing::Test {
protected:
    // A new folder for each test, so the settings library starts without a file left by another.
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("store.ini")); }
};

TEST_F(IniFormat, WritesWhatTheSettingsLibraryWritesByteForByte) {
    const Entries entries = awkwardEntries();
    {
        QSettings library(path(), QSettings::IniFormat);
        library.beginGroup(kSection);
        for (const auto& [key, value] : entries)
            library.setValue(key, value);
        library.endGroup();
        // Writes the pending changes out now, so that status tells of a failed write before the
        // file is compared.
        library.sync();
        ASSERT_EQ(library.status(), QSettings::NoError);
    }
    // The library orders the keys of a section its own way; each line is the same.
    const auto sortedLines = [](const QByteArray& bytes) {
        QList<QByteArray> lines = bytes.split('\n');
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const QByteArray theirs = readFile(path());
    const QByteArray ours = ourFile(entries);
    // Sorting loses the place of the header, so its position at the top is checked separately on
    // both sides.
    EXPECT_TRUE(ours.startsWith("[Brindlemark]\n"));
    EXPECT_TRUE(theirs.startsWith("[Brindlemark]\n"));
    EXPECT_EQ(sortedLines(ours), sortedLines(theirs)) << "ours:\n"
                                                      << ours.constData() << "\ntheirs:\n"
                                                      << theirs.constData();
}

TEST_F(IniFormat, TheSettingsLibraryReadsEveryTextWeWrite) {
    const Entries entries = awkwardEntries();
    writeFile(path(), ourFile(entries));
    QSettings library(path(), QSettings::IniFormat);
    ASSERT_EQ(library.status(), QSettings::NoError);
    library.beginGroup(kSection);
    // A key taken for a subgroup, or two keys merged into one, would make this count too low.
    EXPECT_EQ(library.childKeys().size(), entries.size());
    for (const auto& [key, value] : entries)
        EXPECT_EQ(libraryText(library.value(key)), std::optional<QString>(value))
            << key.toStdString();
}

TEST_F(IniFormat, WeReadEveryTextTheSettingsLibraryWrote) {
    const Entries entries = awkwardEntries();
    {
        QSettings library(path(), QSettings::IniFormat);
        // Set before beginGroup, so it belongs to no group; the reader must report it under an
        // empty section name.
        library.setValue(QStringLiteral("TopLevel"), QStringLiteral("top, level"));
        library.beginGroup(kSection);
        for (const auto& [key, value] : entries)
            library.setValue(key, value);
    }
    const QByteArray bytes = readFile(path());
    // Single bytes cut through every escape and line end, 7 makes the cuts wander through the
    // lines, and 65536 feeds large pieces.
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(65536)}) {
        const Read read = readBytes(bytes, piece);
        EXPECT_EQ(read.unreadable, 0);
        const auto& own = read.sections.value(kSection);
        EXPECT_EQ(own.size(), entries.size());
        for (const auto& [key, value] : entries)
            EXPECT_EQ(own.value(key), std::optional<QString>(value))
                << key.toStdString() << " in pieces of " << piece;
        EXPECT_EQ(read.sections.value(QString()).value(QStringLiteral("TopLevel")),
                  std::optional<QString>(QStringLiteral("top, level")));
    }
}

// Values the library writes for other types, and values typed by hand, read as the library
// reads them.
TEST_F(IniFormat, TypedAndHandWrittenValuesReadAsTheSettingsLibraryReadsThem) {
    {
        QSettings library(path(), QSettings::IniFormat);
        library.beginGroup(kSection);
        library.setValue(QStringLiteral("number"), 5);
        library.setValue(QStringLiteral("truth"), true);
        library.setValue(QStringLiteral("bytes"), QByteArray("xyz"));
        library.setValue(QStringLiteral("list"),
                         QStringList{QStringLiteral("a"), QStringLiteral("b c")});
        library.setValue(QStringLiteral("none"), QStringList{});
        library.setValue(QStringLiteral("size"), QSize(3, 4));
        library.setValue(QStringLiteral("point"), QPoint(1, 2));
        library.setValue(QStringLiteral("moment"),
                         QDateTime(QDate(2014, 11, 22), QTime(18, 31, 33), Qt::UTC));
        library.setValue(QStringLiteral("invalid"), QVariant());
    }
    QByteArray bytes = readFile(path());
    // Only one group was written, so these lines still fall under its header at the end of the
    // file. Among them, \x41 and \101 both spell "A", in hex and in octal, and \x4142 tests how
    // far a run of hex digits reaches.
    bytes += "by%20hand=  spaced out  \n"
             "comment=value;and a comment\n"
             "quoted=\"a;b\" , \"c\"\n"
             "escapes=\\x41\\101\\q\\\"\\\\\n"
             "hex%20run=\\x4142 tail\n"
             "at=@home\n"
             "doubled=@@Variant(x)\n"
             "  indented key  =  v  \n"
             "empty=\n"
             "bad%zz=percent\n"
             "sub\\key=in a subgroup\n";
    // The library has to parse the same bytes as the reader. Its first object is already
    // destroyed, so no pending write can replace them.
    writeFile(path(), bytes);
    QSettings library(path(), QSettings::IniFormat);
    library.beginGroup(kSection);
    const Read read = readBytes(bytes);
    EXPECT_EQ(read.unreadable, 0);
    const auto& own = read.sections.value(kSection);
    // allKeys also goes into subgroups and names that entry "sub/key", so the reader has to turn
    // the backslash into a slash as well.
    const QStringList keys = library.allKeys();
    // Nine values set through the library and eleven typed lines make 20; fewer would mean that
    // the loop below skips a case.
    ASSERT_GE(keys.size(), 20);
    EXPECT_EQ(own.size(), keys.size());
    for (const QString& key : keys)
        EXPECT_EQ(own.value(key), libraryText(library.value(key))) << key.toStdString();
    EXPECT_EQ(own.value(QStringLiteral("invalid")), std::nullopt);
    // value gives nullopt for a missing key too, so the check above does not prove that the entry
    // was read.
    EXPECT_TRUE(own.contains(QStringLiteral("invalid")));
}

TEST(IniReader, DamageCostsOnlyTheLinesItIsOn) {
    QByteArray binary;
    quint32 state = 99;
    for (int i = 0; i < 2048; ++i) {
        // A fixed start value gives the same bytes on every run. The unsigned product wraps by
        // definition, and the byte is taken from bit 16 up because the low bits of such a
        // generator repeat quickly.
        state = state * 1103515245u + 12345u;
        binary.append(char(state >> 16));
    }
    const QByteArray before = "[Brindlemark]\nRowCount=3\nRowSource1%201=Abbott\n";
    const QByteArray after = "RowSource1%202=Baker\nRowSource1%203=Carter\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        qint64 unreadable; // -1: some, as the damage falls
    };
    // Each case puts its damage between two intact parts. The NUL line needs its length of 20
    // spelled out, 15 for the key and "=" plus 3 NULs, "x" and the line end, as the text would
    // otherwise stop at the first NUL. The overlong line passes the limit by the 15 bytes before
    // its value. After the cut header, the rows must still land in the section already open.
    const Case cases[] = {
        {"binary in the middle", before + binary + "\n" + after, -1},
        {"binary inside a line", before + "RowSource2%201=Jo" + binary + "hn\n" + after, -1},
        {"NUL bytes in a line", before + QByteArray("RowSource3%201=\0\0\0x\n", 20) + after, 1},
        {"NUL bytes across lines", before + QByteArray(300, '\0') + "\n" + after, 1},
        {"a line with no '='", before + "just some words\n" + after, 1},
        {"a cut section header", before + "[Brindlem\n" + after, 1},
        {"an overlong line",
         before + "RowSource4%201=" + QByteArray(core::Reader::kLongestLine, 'x') + "\n" + after,
         1},
        {"invalid UTF-8", before + "RowSource5%201=caf\xe9\n" + after, 1},
    };
    for (const Case& c : cases) {
        // Pieces of 1000 bytes spread the 2048 damaged bytes over several calls of feed.
        const Read read = readBytes(c.bytes, 1000);
        const auto& own = read.sections.value(QStringLiteral("Brindlemark"));
        EXPECT_EQ(own.value(QStringLiteral("RowCount")), QStringLiteral("3")) << c.what;
        EXPECT_EQ(own.value(QStringLiteral("RowSource1 1")), QStringLiteral("Abbott")) << c.what;
        EXPECT_EQ(own.value(QStringLiteral("RowSource1 2")), QStringLiteral("Baker")) << c.what;
        EXPECT_EQ(own.value(QStringLiteral("RowSource1 3")), QStringLiteral("Carter")) << c.what;
        if (c.unreadable >= 0)
            EXPECT_EQ(read.unreadable, c.unreadable) << c.what;
        else
            EXPECT_GT(read.unreadable, 0) << c.what;
        // The one extra line is the section header. With a single NUL line, for example, RowCount
        // and three rows give 4 entries and 5 readable lines.
        EXPECT_EQ(read.readable, 1 + qint64(own.size())) << c.what;
    }
}

TEST(IniReader, ACutHeaderAtTheTopStillNamesItsSection) {
    // No section is open yet, so the name is taken from the damaged header, although that line
    // still counts as unreadable.
    const Read read = readBytes("[Brindlemark\nRowCount=1\nRowSource1%201=Abbott\n");
    EXPECT_EQ(read.unreadable, 1);
    EXPECT_EQ(
        read.sections.value(QStringLiteral("Brindlemark")).value(QStringLiteral("RowSource1 1")),
        QStringLiteral("Abbott"));
}

TEST(IniReader, EveryLineEndAndAByteOrderMarkAtTheStart) {
    // Mixes CR LF, a bare CR and LF, and ends without a line end. The five readable lines are the
    // header and a to d; blank lines and the note count neither as readable nor as unreadable.
    const QByteArray bytes = "\xef\xbb\xbf[Brindlemark]\r\na=1\rb=2\nc=3\r\n\r\n; note\n"
                             "\n   \t\nd=4";
    // Pieces of 1 and 2 bytes split the three-byte mark at the start, and pieces of 3 end right
    // behind it.
    for (const qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(100)}) {
        const Read read = readBytes(bytes, piece);
        EXPECT_EQ(read.unreadable, 0) << piece;
        EXPECT_EQ(read.readable, 5) << piece;
        const auto& own = read.sections.value(QStringLiteral("Brindlemark"));
        for (const char* key : {"a", "b", "c", "d"})
            EXPECT_TRUE(own.contains(QString::fromLatin1(key))) << key << " in pieces of " << piece;
        EXPECT_EQ(own.value(QStringLiteral("d")), QStringLiteral("4"));
    }
}

TEST(IniEscaping, KeysAndSectionsEscapeAsTheSettingsLibraryEscapesThem) {
    EXPECT_EQ(core::escapedKey(u"RowSource3 12"), QByteArray("RowSource3%2012"));
    // The slash that separates groups in a key is written as a backslash, while "_", "-" and "."
    // stay as they are.
    EXPECT_EQ(core::escapedKey(u"a/b_c-d.e"), QByteArray("a\\b_c-d.e"));
    // A character above U+00FF takes the long form with four hex digits, and one that fits a byte
    // takes two.
    EXPECT_EQ(core::escapedKey(u"\u0141\u00e9"), QByteArray("%U0141%E9"));
    EXPECT_EQ(core::unescapedKey("RowSource3%2012"), QStringLiteral("RowSource3 12"));
    // A "%" without hex digits after it is no escape and stays.
    EXPECT_EQ(core::unescapedKey("50%"), QStringLiteral("50%"));
    EXPECT_EQ(core::sectionLine(QString()), QByteArray("[General]"));
    // [General] stands for the keys outside any group, so a group really called General needs the
    // "%" to be told apart.
    EXPECT_EQ(core::sectionLine(QStringLiteral("General")), QByteArray("[%General]"));
    EXPECT_EQ(core::sectionName("%General"), QStringLiteral("General"));
    // Blanks and case do not matter for the plain name, which comes back as the empty section
    // name.
    EXPECT_EQ(core::sectionName(" general "), QString());
}

} // namespace
