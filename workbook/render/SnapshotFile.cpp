/*
 * Writes a sheet snapshot as one linear stream and rebuilds it from such a stream. Writer and
 * reader walk the same sequence of sections, so a change to a field on one side needs the same
 * change on the other, along with the record sizes below. The reader fills its snapshot as it
 * goes, and later sections lean on earlier ones: rows are checked against the row edges, texts
 * against the fonts, and lines against the characters. A failed check throws, so a half-filled
 * snapshot is not returned.
 */
#include "workbook/render/SnapshotFile.h"

#include <QBuffer>
#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace workbook {
namespace {

constexpr quint32 kMagic = 0x424D5353; // "BMSS"
constexpr int kMaxFonts = 4096;
constexpr int kMaxFontName = 255;
constexpr double kMaxFontSize = 1638;
// Far beyond 65,536 rows of the tallest height a row may have, and far inside an int.
constexpr qint64 kMaxCoordinate = qint64(1) << 28;
// A text of n characters has at most n breaks between them, hence n + 1 lines.
constexpr quint32 kMaxLinesOfText = kMaxCellTextLength + 1;
// Row, rectangle and colour: 24 bytes a box. The reader multiplies these sizes by a count to see
// whether the file can hold it.
constexpr qint64 kBoxBytes = 4 + 16 + 4;
constexpr qint64 kTextBytes = 4 + 16 + 1 + 3 * 8 + 2 + 4 + 4;
constexpr qint64 kLineBytes = 8;

void writeRect(QDataStream& out, const QRect& r) {
    out << qint32(r.x()) << qint32(r.y()) << qint32(r.width()) << qint32(r.height());
}

// The row of each step of a layer, as the file keeps it.
template <typename Write>
void writeLayer(QDataStream& out, const SheetSnapshot& s, SheetSnapshot::Layer layer, quint32 count,
                Write write) {
    out << count;
    // A step does not carry its own row, so the rows are walked in order to recover it. The count
    // written first must equal the steps met here, because the reader takes exactly that many
    // records.
    for (int row = 0; row < s.rowCount(); ++row) {
        const auto [first, end] = s.stepsOfRows(layer, row, row);
        for (quint32 i = first; i < end; ++i) {
            out << quint32(row);
            write(i);
        }
    }
}

// Near the final size, so a file kept in memory does not grow by copies to half again what it
// needs.
qsizetype sizeEstimate(const SheetSnapshot& s) {
    // Only a reservation: a clipped text takes 71 bytes, not 64, and the array still grows if the
    // guess falls short.
    qsizetype estimate = 64 + s.characters().size() * 2 + qsizetype(s.lines().size()) * 8 +
                         qsizetype(s.texts().size()) * 64 +
                         qsizetype(s.columnEdges().size() + s.rowEdges().size()) * 4;
    for (SheetSnapshot::Layer layer :
         {SheetSnapshot::Fills, SheetSnapshot::HorizontalBorders, SheetSnapshot::VerticalBorders})
        estimate += qsizetype(s.boxes(layer).size()) * 24;
    return estimate;
}

} // namespace

QByteArray writeSnapshot(const SheetSnapshot& s) {
    QByteArray file;
    file.reserve(sizeEstimate(s));
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    writeSnapshot(s, buffer);
    return file;
}

void writeSnapshot(const SheetSnapshot& s, QIODevice& device) {
    QDataStream out(&device);
    out.setVersion(QDataStream::Qt_6_0);
    out.setByteOrder(QDataStream::BigEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    out << kMagic << kSnapshotFileVersion;
    // An edge list has one entry more than the columns or rows it bounds: 3 columns give the count
    // 3 and then 4 values. The list must not be empty, or the subtraction would wrap.
    for (const std::vector<int>* edges : {&s.columnEdges(), &s.rowEdges()}) {
        out << quint32(edges->size() - 1);
        for (int edge : *edges)
            out << qint32(edge);
    }
    out << quint32(s.fonts().size());
    for (const FontFormat& font : s.fonts())
        out << font.name << font.size << quint8((font.bold ? 1 : 0) | (font.italic ? 2 : 0));
    const QString& characters = s.characters();
    out << quint32(characters.size());
    // Raw writes pass by the stream's big-endian setting, so the characters are put into
    // little-endian order by hand, whatever the machine's own order.
    QByteArray utf16(characters.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(characters.utf16(), characters.size(), utf16.data());
    out.writeRawData(utf16.constData(), int(utf16.size()));
    for (SheetSnapshot::Layer layer :
         {SheetSnapshot::Fills, SheetSnapshot::HorizontalBorders, SheetSnapshot::VerticalBorders}) {
        const auto& boxes = s.boxes(layer);
        writeLayer(out, s, layer, quint32(boxes.size()), [&](quint32 i) {
            writeRect(out, boxes[i].rect);
            out << quint32(boxes[i].color);
        });
    }
    writeLayer(out, s, SheetSnapshot::Texts, quint32(s.texts().size()), [&](quint32 i) {
        const SheetSnapshot::Text& text = s.texts()[i];
        writeRect(out, text.bounds);
        // A null clip stands for no clipping, and its 16 bytes are then left out.
        out << quint8(text.clip.isNull() ? 0 : 1);
        if (!text.clip.isNull())
            writeRect(out, text.clip);
        out << text.x << text.firstBaseline << text.lineStep << text.font << quint32(text.color)
            << text.lineCount;
        for (quint32 k = 0; k < text.lineCount; ++k) {
            const SheetSnapshot::Line& line = s.lines()[text.firstLine + k];
            out << line.offset << line.length;
        }
    });
    out << kMagic;
    // The stream keeps its first error and ignores later writes, so one check at the end covers
    // them all.
    if (out.status() != QDataStream::Ok)
        throw std::runtime_error("The picture could not be written whole.");
}

// Reads in the order the writer wrote, checking every value before it is used.
class SnapshotReader {
public:
    explicit SnapshotReader(QIODevice& file) : m_size(file.size()), m_in(&file) {
        m_in.setVersion(QDataStream::Qt_6_0);
        m_in.setByteOrder(QDataStream::BigEndian);
        m_in.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }

    SheetSnapshot read() {
        quint32 magic = 0;
        quint16 version = 0;
        m_in >> magic >> version;
        // On an empty or cut file the failed stream status decides the message, not the zeros left
        // in the variables.
        check(magic == kMagic, "it is not a sheet picture");
        check(version >= 1 && version <= kSnapshotFileVersion,
              "it was written by a newer version of the program");
        readEdges(m_s.m_columnEdges, kMaxColumns);
        readEdges(m_s.m_rowEdges, kMaxRows);
        readFonts();
        readCharacters();
        for (SheetSnapshot::Layer layer : {SheetSnapshot::Fills, SheetSnapshot::HorizontalBorders,
                                           SheetSnapshot::VerticalBorders})
            readBoxes(layer);
        readTexts();
        m_in >> magic;
        check(magic == kMagic, "it ends too early");
        check(m_in.atEnd(), "it goes on past its end");
        // The snapshot is moved out, so a reader can be used for one read only.
        return std::move(m_s);
    }

private:
    void check(bool condition, const char* what) const {
        // A broken stream outranks the caller's reason, since a value read past the end is zero
        // and may fail, or pass, its test by accident.
        if (!condition || m_in.status() != QDataStream::Ok)
            throw std::runtime_error(
                std::string("The picture of the sheet cannot be read: ") +
                (m_in.status() != QDataStream::Ok ? "it ends too early" : what) + ".");
    }

    // For values where any bit pattern is valid, so that only the end of the data can be wrong.
    void intact() const { check(true, "it ends too early"); }

    qint64 remaining() const { return m_size - m_in.device()->pos(); }

    // A count of records of at least `bytes` each, never more than the rest of the file holds.
    quint32 count(qint64 most, qint64 bytes) {
        quint32 n = 0;
        m_in >> n;
        // The product is taken in 64 bits, where it cannot overflow. With 24-byte boxes, a count
        // of 100 needs 2400 bytes after it and is refused when 2399 remain, before anything is
        // reserved.
        check(qint64(n) <= most && qint64(n) * bytes <= remaining(), "a count is out of range");
        return n;
    }

    int coordinate() {
        qint32 value = 0;
        m_in >> value;
        // Widened first, because the lowest 32-bit value has no positive counterpart. The limit
        // also keeps x plus width within 2^29, so the edges of a rectangle cannot overflow an int.
        check(std::abs(qint64(value)) <= kMaxCoordinate, "a position is out of range");
        return value;
    }

    double number() {
        double value = 0;
        m_in >> value;
        check(std::isfinite(value) && std::abs(value) <= double(kMaxCoordinate),
              "a position is out of range");
        return value;
    }

    QRect rect() {
        // Read in separate statements because C++ leaves the order in which arguments are
        // evaluated open; inside the constructor call the four values could change places.
        const int x = coordinate();
        const int y = coordinate();
        const int w = coordinate();
        const int h = coordinate();
        check(w >= 0 && h >= 0, "a rectangle is out of range");
        return QRect(x, y, w, h);
    }

    void readEdges(std::vector<int>& edges, int most) {
        const quint32 n = count(most, 4);
        edges.assign(1, 0);
        check(coordinate() == 0, "the grid does not start at 0");
        for (quint32 i = 0; i < n; ++i) {
            edges.push_back(coordinate());
            // Equal edges pass: the values 0, 64, 64 give a second column of no width.
            check(edges.back() >= edges[edges.size() - 2], "the grid goes backwards");
        }
    }

    void readFonts() {
        const quint32 n = count(kMaxFonts, 4 + 8 + 1);
        for (quint32 i = 0; i < n; ++i) {
            quint32 length = 0;
            // The name is taken apart by hand rather than read as a QString, so that its length is
            // checked before memory is set aside. The length counts bytes: 255 characters are 510.
            m_in >> length;
            if (length == 0xFFFFFFFF) // a null name
                length = 0;
            check(length % 2 == 0 && length / 2 <= kMaxFontName && length <= remaining(),
                  "a font name is out of range");
            QByteArray utf16(length, Qt::Uninitialized);
            m_in.readRawData(utf16.data(), int(length));
            FontFormat font;
            font.name = QString(qsizetype(length / 2), Qt::Uninitialized);
            qFromBigEndian<quint16>(utf16.constData(), length / 2, font.name.data());
            quint8 flags = 0;
            m_in >> font.size >> flags;
            // This also catches a name cut short, as the stream status is part of each check. Bits
            // other than bold and italic are refused.
            check(std::isfinite(font.size) && font.size > 0 && font.size <= kMaxFontSize &&
                      flags <= 3,
                  "a font is out of range");
            font.bold = flags & 1;
            font.italic = flags & 2;
            m_s.m_fonts.push_back(font);
        }
    }

    void readCharacters() {
        // Half the int range, because each character takes two bytes and the raw read takes its
        // length as an int.
        const quint32 n = count(std::numeric_limits<qint32>::max() / 2, 2);
        QByteArray utf16(qsizetype(n) * 2, Qt::Uninitialized);
        check(m_in.readRawData(utf16.data(), int(utf16.size())) == int(utf16.size()),
              "it ends too early");
        m_s.m_characters = QString(qsizetype(n), Qt::Uninitialized);
        qFromLittleEndian<quint16>(utf16.constData(), n, m_s.m_characters.data());
    }

    // The row of the next step: the steps of each row follow those of the rows above.
    void nextRow(std::vector<quint32>& starts, quint32 stepsSoFar) {
        quint32 row = 0;
        m_in >> row;
        // The list holds an entry for each row up to the last one seen, so its size less one is
        // that row. The same row may come again, an earlier one may not.
        check(row < quint32(m_s.rowCount()) && row + 1 >= starts.size(), "a row is out of order");
        // Rows skipped on the way get the same start as this one and so hold no steps. Steps in
        // rows 0, 2 and 2 make the list 0, then 0 1 1, and the third adds nothing.
        while (starts.size() <= row)
            starts.push_back(stepsSoFar);
    }

    void finishRows(std::vector<quint32>& starts, quint32 steps) {
        // Closes the last row and fills the empty ones below, up to one entry past the row count.
        // With 4 rows the example above ends as 0 1 1 3 3: row 2 runs from 1 up to 3.
        while (int(starts.size()) <= m_s.rowCount())
            starts.push_back(steps);
    }

    void readBoxes(SheetSnapshot::Layer layer) {
        const quint32 n = count(std::numeric_limits<qint32>::max(), kBoxBytes);
        std::vector<SheetSnapshot::Box>& boxes = m_s.m_layers[layer];
        std::vector<quint32>& starts = m_s.m_starts[layer];
        // Entries left here would count as rows already seen.
        starts.clear();
        boxes.reserve(n);
        for (quint32 i = 0; i < n; ++i) {
            nextRow(starts, i);
            SheetSnapshot::Box box;
            box.rect = rect();
            m_in >> box.color;
            intact();
            boxes.push_back(box);
        }
        finishRows(starts, n);
    }

    void readTexts() {
        const quint32 n = count(std::numeric_limits<qint32>::max(), kTextBytes);
        std::vector<quint32>& starts = m_s.m_starts[SheetSnapshot::Texts];
        starts.clear();
        m_s.m_texts.reserve(n);
        const quint64 characters = quint64(m_s.m_characters.size());
        for (quint32 i = 0; i < n; ++i) {
            nextRow(starts, i);
            SheetSnapshot::Text text;
            text.bounds = rect();
            quint8 clipped = 0;
            m_in >> clipped;
            check(clipped <= 1, "a text is out of range");
            if (clipped) {
                text.clip = rect();
                // A flagged clip of no width and no height would be taken for no clip by the
                // painter, showing text that should be cut.
                check(!text.clip.isNull(), "a text is out of range");
            }
            text.x = number();
            text.firstBaseline = number();
            text.lineStep = number();
            m_in >> text.font >> text.color;
            check(text.font < m_s.m_fonts.size(), "a text names no font");
            text.lineCount = count(kMaxLinesOfText, kLineBytes);
            // The file does not store this index: lines follow in text order, so the first one is
            // the number read so far.
            text.firstLine = quint32(m_s.m_lines.size());
            for (quint32 k = 0; k < text.lineCount; ++k) {
                SheetSnapshot::Line line;
                m_in >> line.offset >> line.length;
                // Added in 64 bits, so that a huge offset cannot wrap round to a small sum and
                // pass.
                check(quint64(line.offset) + line.length <= characters,
                      "a line lies outside the characters");
                m_s.m_lines.push_back(line);
            }
            m_s.m_texts.push_back(text);
        }
        finishRows(starts, n);
    }

    const qint64 m_size;
    QDataStream m_in;
    SheetSnapshot m_s;
};

SheetSnapshot readSnapshot(const QByteArray& file) {
    QBuffer buffer;
    // The data must be set before opening, since an open QBuffer ignores it.
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return readSnapshot(buffer);
}

SheetSnapshot readSnapshot(QIODevice& file) {
    return SnapshotReader(file).read();
}

} // namespace workbook
