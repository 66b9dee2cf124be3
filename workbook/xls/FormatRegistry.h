#pragma once

#include "workbook/model/SheetModel.h"
#include "workbook/xls/BiffRecord.h"

#include <QHash>

#include <vector>

namespace workbook::xls {

// The built-in style XFs (0 to 14) and the default cell XF (15) every file starts with.
constexpr int kBuiltInXfCount = 16;
constexpr quint16 kDefaultCellXf = 15;

// Gives each cell format of the model that the file uses an XF record, in the order of
// first use. Fonts and XFs equal by value are written once. Font 0 to 3 are the standard
// font, and there is no font 4, as readers of the format expect.
class FormatRegistry {
public:
    explicit FormatRegistry(const FormatTable& formats);

    // Throws std::runtime_error for an index the table lacks, or when the file would need
    // more XF records than it can hold.
    quint16 xfFor(int modelFormat);

    std::vector<Record> fontRecords() const;
    std::vector<Record> xfRecords() const;
    int xfCount() const { return kBuiltInXfCount - 1 + int(m_cellXfs.size()); }

private:
    quint16 fontFor(const FontFormat& font);

    const FormatTable& m_formats;
    std::vector<int> m_xfByModel;
    std::vector<QByteArray> m_fonts;
    QHash<QByteArray, quint16> m_fontIndices;
    std::vector<QByteArray> m_cellXfs; // XF 15 onwards
    QHash<QByteArray, quint16> m_xfIndices;
};

} // namespace workbook::xls
