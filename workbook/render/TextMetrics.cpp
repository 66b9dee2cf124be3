#include "workbook/render/TextMetrics.h"

#include "workbook/render/Fonts.h"

#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace workbook {
namespace {
// Latin, its extensions and the spacing marks: scripts whose glyphs do not join or reorder,
// so that a text is as wide as its characters' advances.
constexpr char16_t kSimpleCharacters = 0x2B0;

// The line metrics of the font's horizontal header, which is what spreadsheets lay lines out
// with; zero when the font has none.
std::pair<double, double> headerMetrics(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray hhea = raw.fontTable("hhea");
    if (!raw.isValid() || hhea.size() < 10 || raw.unitsPerEm() <= 0)
        return {0, 0};
    const auto at = [&](int offset) {
        return qint16(quint16(quint8(hhea[offset])) << 8 | quint8(hhea[offset + 1]));
    };
    const double scale = raw.pixelSize() / raw.unitsPerEm();
    return {at(4) * scale, -at(6) * scale};
}
} // namespace

TextMetrics::TextMetrics(const FontFormat& format)
    : m_font(fontFor(format)), m_metrics(m_font), m_ascent(m_metrics.ascent()),
      m_descent(m_metrics.descent()), m_fittedLine(format.size * kFittedLinePixelsPerPoint),
      m_advances(kSimpleCharacters, -1.0) {
    const auto [ascent, descent] = headerMetrics(m_font);
    if (ascent > 0 && descent >= 0) {
        m_ascent = ascent;
        m_descent = descent;
    }
}

int TextMetrics::linesHeight(qsizetype lines) const {
    const int drawn = int(std::ceil(double(lines) * lineHeight() - 1e-6)) + kLinePadding;
    const int fitted = int(std::ceil(double(lines) * m_fittedLine - 1e-6));
    return std::max(drawn, fitted);
}

double TextMetrics::width(QStringView text) const {
    double total = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= kSimpleCharacters)
            return m_metrics.horizontalAdvance(text.toString());
        double& advance = m_advances[code];
        if (advance < 0)
            advance = m_metrics.horizontalAdvance(c);
        total += advance;
    }
    return total;
}

const TextMetrics& FontCache::of(const FontFormat& format) {
    for (const auto& [key, metrics] : m_fonts) {
        if (key == format)
            return *metrics;
    }
    m_fonts.emplace_back(format, std::make_unique<TextMetrics>(format));
    return *m_fonts.back().second;
}

} // namespace workbook
