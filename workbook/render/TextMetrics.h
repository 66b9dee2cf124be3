#pragma once

#include "workbook/model/SheetModel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringView>

#include <memory>
#include <vector>

namespace workbook {

// Vertical room a cell keeps beside its lines of text, in pixels.
constexpr int kLinePadding = 2;
// Spreadsheet programs fit a row to 17 px (12.75 pt) a line of a 10-point font, whatever face
// they draw it with, and to proportionally more or less for other sizes.
constexpr double kFittedLinePixelsPerPoint = 1.7;

// A cell font with the measures laying text out needs. Advances of the common characters are
// looked up once; other texts are measured whole.
class TextMetrics {
public:
    explicit TextMetrics(const FontFormat& format);

    const QFont& font() const { return m_font; }
    double width(QStringView text) const;
    // One line: the ascender and descender the font file gives for laying lines out.
    double lineHeight() const { return m_ascent + m_descent; }
    double descent() const { return m_descent; }
    // Pixels a fitted row gives a cell of that many lines: room for the lines of the font
    // drawn, and never less than a spreadsheet program gives that many lines of the font's size.
    int linesHeight(qsizetype lines) const;

private:
    QFont m_font;
    QFontMetricsF m_metrics;
    double m_ascent;
    double m_descent;
    double m_fittedLine;
    mutable std::vector<double> m_advances; // by character code; negative: not looked up
};

// The fonts of one layout or painting run, each made once.
class FontCache {
public:
    const TextMetrics& of(const FontFormat& format);

private:
    std::vector<std::pair<FontFormat, std::unique_ptr<TextMetrics>>> m_fonts;
};

} // namespace workbook
