/*
 * Hands out XF and font numbers on demand and keeps the encoded records behind them, so equal
 * formats are found by comparing encoded bytes. Callers pass each format in use to xfFor, then ask
 * for the font and XF records, which list only what has been requested so far. The order of the
 * lists carries the numbering, so entries are only appended. The format table is held by reference
 * and must outlive the registry.
 */
#include "workbook/xls/FormatRegistry.h"

#include "workbook/xls/BiffRecords.h"
#include "workbook/xls/FormatCodec.h"
#include "workbook/xls/XlsLimits.h"

#include <QString>

#include <stdexcept>

namespace workbook::xls {

namespace {
constexpr int kStandardFontCopies = 4;
constexpr quint16 kSkippedFontIndex = 4;
constexpr quint8 kStyleAttributesUsed = 0xF4;

XfRecord builtInStyleXf(int index) {
    XfRecord xf;
    xf.style = true;
    xf.parent = kNoParentStyle;
    xf.font = (index == 1 || index == 2) ? 1 : (index == 3 || index == 4) ? 2 : 0;
    xf.usedAttributes = index == 0 ? 0 : kStyleAttributesUsed;
    return xf;
}
} // namespace

FormatRegistry::FormatRegistry(const FormatTable& formats)
    : m_formats(formats), m_xfByModel(size_t(formats.size()), -1) {
    const QByteArray standard = fontRecordFor(FontFormat{}).encode().data;
    for (int i = 0; i < kStandardFontCopies; ++i)
        m_fonts.push_back(standard);
    // Only number 0 is entered for look-up, so later uses of the standard font share it.
    m_fontIndices.insert(standard, 0);
    // Format 0 is registered first and so gets XF 15; an empty format table throws here.
    xfFor(0);
}

quint16 FormatRegistry::fontFor(const FontFormat& font) {
    const QByteArray data = fontRecordFor(font).encode().data;
    if (auto it = m_fontIndices.constFind(data); it != m_fontIndices.constEnd())
        return *it;
    // With the four standard copies in place, the next font has position 4 in the list but number
    // 5, and the one after it 6.
    const quint16 index =
        quint16(m_fonts.size() < kSkippedFontIndex ? m_fonts.size() : m_fonts.size() + 1);
    m_fonts.push_back(data);
    m_fontIndices.insert(data, index);
    return index;
}

quint16 FormatRegistry::xfFor(int modelFormat) {
    if (modelFormat < 0 || modelFormat >= int(m_xfByModel.size())) {
        throw std::runtime_error(
            QStringLiteral("The workbook refers to cell format %1, which it does not have.")
                .arg(modelFormat)
                .toStdString());
    }
    int& known = m_xfByModel[size_t(modelFormat)];
    if (known >= 0)
        return quint16(known);

    const CellFormat& format = m_formats.at(modelFormat);
    const QByteArray data = xfRecordFor(format, fontFor(format.font)).encode().data;
    if (auto it = m_xfIndices.constFind(data); it != m_xfIndices.constEnd()) {
        known = *it;
        return *it;
    }
    if (xfCount() >= kMaxXfCount) {
        throw std::runtime_error(
            QStringLiteral("The workbook uses too many different cell formats: an "
                           "Excel 97-2003 file holds at most %1 of them.")
                .arg(kMaxXfCount - kBuiltInXfCount + 1)
                .toStdString());
    }
    // The fifteen style XFs come first in xfRecords, so the first cell XF is number 15 and the
    // second 16.
    const quint16 index = quint16(kDefaultCellXf + m_cellXfs.size());
    m_cellXfs.push_back(data);
    m_xfIndices.insert(data, index);
    known = index;
    return index;
}

std::vector<Record> FormatRegistry::fontRecords() const {
    std::vector<Record> records;
    for (const QByteArray& data : m_fonts)
        records.push_back(Record{RecordId::Font, data});
    return records;
}

std::vector<Record> FormatRegistry::xfRecords() const {
    std::vector<Record> records;
    for (int i = 0; i < kDefaultCellXf; ++i)
        records.push_back(builtInStyleXf(i).encode());
    for (const QByteArray& data : m_cellXfs)
        records.push_back(Record{RecordId::Xf, data});
    return records;
}

} // namespace workbook::xls
