/*
 * Checks how the shared string table is cut into records and read back. Texts go through encode,
 * which separates the string records from the index that follows them, and decode passes the
 * record bodies to the reader as separate pieces. Many tests place a record end at a chosen byte
 * and check the sizes and first bytes on both sides, since a text that runs on needs a new option
 * byte there. The others cover the index, an empty table, random texts and damaged input.
 */
#include "workbook/xls/BiffRecord.h"
#include "workbook/xls/SharedStringTable.h"
#include "workbook/xls/StringTableReader.h"
#include "workbook/xls/XlsStrings.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace workbook::xls;

namespace {
constexpr qsizetype kTableHeader = 8; // reference count and string count

struct Encoded {
    std::vector<Record> table; // SST and CONTINUE records
    Record index;              // EXTSST
};

// The position is where the table would start in the stream. It matters only to the index, so most
// tests leave it at 0.
Encoded encode(const std::vector<QString>& texts, quint32 position = 0) {
    SharedStringTable table;
    for (const QString& text : texts)
        table.add(text);
    std::vector<Record> records = table.encode(position);
    Encoded encoded;
    // The index is the last record that the table returns; it is copied before it is removed from
    // the list.
    encoded.index = records.back();
    records.pop_back();
    encoded.table = records;
    return encoded;
}

// The bodies are not joined, because the reader has to know where each record starts to find the
// option bytes. The views point into encoded, which must outlive the call. Equal texts come back
// once, so tests that compare whole lists use distinct ones.
std::vector<QString> decode(const Encoded& encoded) {
    std::vector<QByteArrayView> pieces;
    for (const Record& record : encoded.table)
        pieces.push_back(record.data);
    return readSharedStrings(pieces);
}

// Only the first record is an SST and each later one is a CONTINUE; none may be empty or exceed
// the size limit.
void expectWellFormed(const Encoded& encoded) {
    ASSERT_FALSE(encoded.table.empty());
    for (size_t i = 0; i < encoded.table.size(); ++i) {
        EXPECT_LE(encoded.table[i].data.size(), kMaxRecordData);
        EXPECT_GT(encoded.table[i].data.size(), 0);
        EXPECT_EQ(encoded.table[i].id, i == 0 ? RecordId::Sst : RecordId::Continue);
    }
    EXPECT_EQ(encoded.index.id, RecordId::ExtSst);
}

QString repeated(QChar c, qsizetype count) {
    return QString(count, c);
}
} // namespace

TEST(XlsSharedStrings, EqualTextsAreStoredOnceAndCountedEachTime) {
    SharedStringTable table;
    EXPECT_EQ(table.add(QStringLiteral("Smith")), 0u);
    EXPECT_EQ(table.add(QStringLiteral("Jones")), 1u);
    EXPECT_EQ(table.add(QStringLiteral("Smith")), 0u);
    EXPECT_EQ(table.uniqueCount(), 2);
    EXPECT_EQ(table.referenceCount(), 3u);
    const std::vector<Record> records = table.encode(0);
    // Three references and two strings, each count in four bytes, low byte first. Each string then
    // has a two-byte length, an option byte of 00 for one byte per character, and its characters.
    EXPECT_EQ(
        records.front().data.toHex(' '),
        QByteArray("03 00 00 00 02 00 00 00 05 00 00 53 6d 69 74 68 05 00 00 4a 6f 6e 65 73"));
}

TEST(XlsSharedStrings, CompressedTextLongerThanARecordRunsOnWithOptionBytes) {
    const QString text = repeated(u'a', 20000);
    const Encoded encoded = encode({text});
    expectWellFormed(encoded);
    ASSERT_EQ(encoded.table.size(), 3u);
    EXPECT_EQ(encoded.table[0].data.size(), kMaxRecordData);
    // The string header takes 3 bytes, so 8,213 characters fit here. The second record takes 8,223
    // after its option byte, which leaves 3,564 for the third.
    const qsizetype inFirst = kMaxRecordData - kTableHeader - 3;
    EXPECT_EQ(encoded.table[1].data.size(), kMaxRecordData);
    EXPECT_EQ(encoded.table[1].data.at(0), '\x00');
    EXPECT_EQ(encoded.table[1].data.at(1), 'a');
    EXPECT_EQ(encoded.table[2].data.size(), 1 + text.size() - inFirst - (kMaxRecordData - 1));
    EXPECT_EQ(encoded.table[2].data.at(0), '\x00');
    EXPECT_EQ(decode(encoded), std::vector<QString>{text});
}

TEST(XlsSharedStrings, Utf16TextCrossingARecordGetsAFreshHighByteOption) {
    const QString text = repeated(QChar(0x0416), 5000);
    const Encoded encoded = encode({text});
    expectWellFormed(encoded);
    ASSERT_EQ(encoded.table.size(), 2u);
    // Whole characters only: 4,106 of them fill 8,212 of the 8,213 bytes left.
    EXPECT_EQ(encoded.table[0].data.size(), kTableHeader + 3 + 4106 * 2);
    EXPECT_EQ(encoded.table[0].data.at(kTableHeader + 2), '\x01');
    EXPECT_EQ(encoded.table[1].data.at(0), '\x01');
    EXPECT_EQ(encoded.table[1].data.size(), 1 + (5000 - 4106) * 2);
    EXPECT_EQ(qFromLittleEndian<quint16>(encoded.table[1].data.constData() + 1), 0x0416);
    EXPECT_EQ(decode(encoded), std::vector<QString>{text});
}

// A text's 3 header bytes must stay together with its first character. That takes 4 bytes for a
// compressed text and 5 for UTF-16, so with 4 bytes left "hello" still starts in the old record
// while the Cyrillic text moves to the next.
TEST(XlsSharedStrings, HeaderNeverSeparatedFromTheFirstCharacter) {
    struct Case {
        qsizetype roomLeft; // bytes left in the SST record before the second text
        QString second;
        bool startsNewRecord;
    };
    const QString utf16 = QStringLiteral("\u0416abc");
    for (const Case& c :
         {Case{2, QStringLiteral("hello"), true}, Case{3, QStringLiteral("hello"), true},
          Case{4, QStringLiteral("hello"), false}, Case{4, utf16, true}, Case{5, utf16, false}}) {
        // The length of the first text sets the space left over: for a roomLeft of 4 it has 8,209
        // characters.
        const QString first = repeated(u'x', kMaxRecordData - kTableHeader - 3 - c.roomLeft);
        const Encoded encoded = encode({first, c.second});
        expectWellFormed(encoded);
        ASSERT_EQ(encoded.table.size(), 2u) << c.roomLeft;
        const QByteArray& next = encoded.table[1].data;
        if (c.startsNewRecord) {
            EXPECT_EQ(encoded.table[0].data.size(), kMaxRecordData - c.roomLeft);
            // The CONTINUE record opens with the text's own header, no option byte before it.
            EXPECT_EQ(qFromLittleEndian<quint16>(next.constData()), c.second.size()) << c.roomLeft;
        } else {
            EXPECT_EQ(encoded.table[0].data.size(), kMaxRecordData) << c.roomLeft;
            // Here the second text has already begun, so the new record opens with an option byte
            // that repeats its character width.
            EXPECT_EQ(next.at(0), fitsCompressed(c.second) ? '\x00' : '\x01');
        }
        EXPECT_EQ(decode(encoded), (std::vector<QString>{first, c.second})) << c.roomLeft;
    }
}

TEST(XlsSharedStrings, SurrogatePairIsNeverCutAtARecordEnd) {
    // 4,106 UTF-16 units would fit; the 4,106th is the first half of a pair.
    QString text =
        repeated(QChar(0x0416), 4105) + QString::fromUcs4(U"\U0001F4DE") + QStringLiteral("end");
    // Guards the test data: without the first half of the pair at this index, the test would not
    // reach the case it is meant for.
    ASSERT_TRUE(text[4105].isHighSurrogate());
    const Encoded encoded = encode({text});
    expectWellFormed(encoded);
    ASSERT_EQ(encoded.table.size(), 2u);
    // The pair moves to the next record as a whole, which leaves three bytes of this one unused.
    EXPECT_EQ(encoded.table[0].data.size(), kTableHeader + 3 + 4105 * 2);
    const QByteArray& next = encoded.table[1].data;
    EXPECT_EQ(next.at(0), '\x01');
    EXPECT_TRUE(QChar(qFromLittleEndian<quint16>(next.constData() + 1)).isHighSurrogate());
    EXPECT_EQ(decode(encoded), std::vector<QString>{text});
}

TEST(XlsSharedStrings, LongestCellTextRoundTrips) {
    QString text;
    for (int i = 0; i < 32767; ++i)
        text.append(QChar(i % 3 == 0 ? 0x3042 + i % 80 : u'a' + i % 26));
    const Encoded encoded = encode({QStringLiteral("before"), text, QStringLiteral("after")});
    expectWellFormed(encoded);
    // The text takes 65,534 bytes in UTF-16, more than seven records can hold.
    EXPECT_GE(encoded.table.size(), 8u);
    EXPECT_EQ(decode(encoded),
              (std::vector<QString>{QStringLiteral("before"), text, QStringLiteral("after")}));
}

TEST(XlsSharedStrings, ExtSstBucketsPointAtTheirFirstString) {
    std::vector<QString> texts;
    // Lengths vary from text to text, and accented Latin alternates with Cyrillic, so both
    // character widths occur among the strings that the index points at.
    for (int i = 0; i < 3000; ++i)
        texts.push_back(QStringLiteral("text %1 ").arg(i) +
                        repeated(i % 2 ? QChar(0x00E9) : QChar(0x0444), i % 40));
    const quint32 position = 1234;
    const Encoded encoded = encode(texts, position);
    expectWellFormed(encoded);
    ASSERT_GT(encoded.table.size(), 3u);

    // Lay the records out as the stream would hold them.
    QByteArray stream(position, '\0');
    // Each record gets its four-byte header, id and then size, after as many zero bytes as the
    // given position. The positions in the index can then be used directly as offsets into this
    // array.
    for (const Record& record : encoded.table) {
        char header[4];
        qToLittleEndian<quint16>(record.id, header);
        qToLittleEndian<quint16>(quint16(record.data.size()), header + 2);
        stream.append(header, 4).append(record.data);
    }
    const QByteArray& index = encoded.index.data;
    const quint16 perBucket = qFromLittleEndian<quint16>(index.constData());
    // 3000 / 128 + 1 is 24 strings in a bucket, which makes 125 buckets.
    EXPECT_EQ(perBucket, 3000 / 128 + 1);
    const qsizetype buckets = (index.size() - 2) / 8;
    ASSERT_EQ(buckets, (3000 + perBucket - 1) / perBucket);
    for (qsizetype b = 0; b < buckets; ++b) {
        // After the two-byte bucket size, each entry has 8 bytes: the string's position in the
        // stream in four, then its distance from the start of its record in two.
        const quint32 at = qFromLittleEndian<quint32>(index.constData() + 2 + 8 * b);
        const quint16 offset = qFromLittleEndian<quint16>(index.constData() + 6 + 8 * b);
        const QString& expected = texts[size_t(b * perBucket)];
        ASSERT_LT(qsizetype(at) + 2, stream.size());
        EXPECT_EQ(qFromLittleEndian<quint16>(stream.constData() + at), expected.size()) << b;
        // Going back by the offset must land on a record header, which shows that the offset
        // includes the header's four bytes.
        const quint16 recordId = qFromLittleEndian<quint16>(stream.constData() + at - offset);
        EXPECT_TRUE(recordId == RecordId::Sst || recordId == RecordId::Continue) << b;
    }
    EXPECT_EQ(decode(encoded), texts);
}

TEST(XlsSharedStrings, EmptyTable) {
    const Encoded encoded = encode({});
    ASSERT_EQ(encoded.table.size(), 1u);
    EXPECT_EQ(encoded.table[0].data, QByteArray(8, '\0'));
    // The bucket size is 8 even without strings, not the 1 that the division by 128 would give,
    // and no entries follow.
    EXPECT_EQ(encoded.index.data.toHex(' '), QByteArray("08 00"));
    EXPECT_TRUE(decode(encoded).empty());
}

TEST(XlsSharedStrings, MixedTextsRoundTripWhereverTheBoundariesFall) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(20141122);
    std::vector<QString> texts;
    for (int i = 0; i < 600; ++i) {
        // The number in front keeps all texts distinct; a repeated one would be stored once and
        // the lists would no longer match.
        QString text = QString::number(i) + u' ';
        // Every tenth text can have up to 8,999 random steps and so outgrow a record.
        const int length = random.bounded(i % 10 == 0 ? 9000 : 300);
        const bool wide = random.bounded(2);
        for (int k = 0; k < length; ++k) {
            // About one step in eight of a wide text adds a surrogate pair. Narrow texts stay
            // between U+0020 and U+00FB, which fits one byte per character.
            if (wide && random.bounded(8) == 0)
                text += QString::fromUcs4(U"\U0001F600");
            else
                text += QChar(wide ? 0x0391 + random.bounded(40) : 0x20 + random.bounded(220));
        }
        texts.push_back(text);
    }
    const Encoded encoded = encode(texts);
    expectWellFormed(encoded);
    EXPECT_EQ(decode(encoded), texts);
}

TEST(XlsSharedStrings, TableShorterThanItClaimsIsRefused) {
    // Claims over two thousand million strings and has none.
    const QByteArray claimsMany = QByteArray::fromHex("00000000ffffff7f");
    EXPECT_THROW(readSharedStrings({claimsMany}), std::runtime_error);
    // One string of 65,535 characters, of which three are present.
    const QByteArray longString = QByteArray::fromHex("0100000001000000ffff00616263");
    EXPECT_THROW(readSharedStrings({longString}), std::runtime_error);
    // Option 04 announces extension data, and the size that follows reaches far beyond the end.
    const QByteArray hugeExtension = QByteArray::fromHex("010000000100000001000461ffffffff");
    EXPECT_THROW(readSharedStrings({hugeExtension}), std::runtime_error);
}
