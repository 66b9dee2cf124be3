/*
 * Converts cell formats between the model and the FONT and XF records. Saving is strict: a colour,
 * line style, font size or font name outside the supported range throws. Loading is lenient: a
 * value the model has no match for is replaced by one it has, so an edge with any line code but
 * none loads as continuous and would be saved again as thin. The font travels apart from the rest,
 * because an XF holds only a font number.
 */
#include "workbook/xls/FormatCodec.h"

#include <QString>

#include <cmath>
#include <stdexcept>

namespace workbook::xls {

namespace {
constexpr int kFirstColourIndex = 1;
constexpr int kLastColourIndex = 56;
constexpr int kPaletteOffset = 7;
constexpr quint16 kMinFontTwips = 20;   // 1 point
constexpr quint16 kMaxFontTwips = 8180; // 409 points
constexpr int kMaxFontNameLength = 255;

bool isPaletteIndex(int colorIndex) {
    return colorIndex >= kFirstColourIndex && colorIndex <= kLastColourIndex;
}

[[noreturn]] void badColour(int colorIndex, const char* what) {
    throw std::runtime_error(
        QStringLiteral("The %1 colour index %2 cannot be saved: colour indices "
                       "run from 1 to 56, or are automatic.")
            .arg(QLatin1String(what))
            .arg(colorIndex)
            .toStdString());
}

quint8 lineToFile(int lineStyle, const char* what) {
    if (lineStyle == kLineStyleNone)
        return kLineNone;
    if (lineStyle == kLineStyleContinuous)
        return kLineThin;
    throw std::runtime_error(QStringLiteral("The %1 border line style %2 cannot be saved: only "
                                            "continuous lines and no line are supported.")
                                 .arg(QLatin1String(what))
                                 .arg(lineStyle)
                                 .toStdString());
}

BorderEdge edgeFromFile(quint8 line, quint8 colour) {
    BorderEdge edge;
    edge.lineStyle = line == kLineNone ? kLineStyleNone : kLineStyleContinuous;
    // Colour 0 on an edge means none was given.
    edge.colorIndex = colour == 0 ? kColorIndexAutomatic : paletteColourFromFile(colour);
    return edge;
}
} // namespace

quint16 fontColourToFile(int colorIndex) {
    if (colorIndex == kColorIndexAutomatic)
        return kFontColourAutomatic;
    if (!isPaletteIndex(colorIndex))
        badColour(colorIndex, "font");
    return quint16(colorIndex + kPaletteOffset);
}

int fontColourFromFile(quint16 colour) {
    if (colour == kFontColourAutomatic)
        return kColorIndexAutomatic;
    // Clamped before the cast to eight bits: 0x0108 cut to its low byte would be 8 and load as
    // colour 1, whereas 127 lies past the palette and loads as automatic.
    return paletteColourFromFile(quint8(std::min<quint16>(colour, 127)));
}

quint8 paletteColourToFile(int colorIndex, const char* what) {
    if (colorIndex == kColorIndexAutomatic)
        return kColourAutomatic;
    if (!isPaletteIndex(colorIndex))
        badColour(colorIndex, what);
    return quint8(colorIndex + kPaletteOffset);
}

// Entry 0 gives colour 1 and entry 7 gives colour 8, the same as entries 8 and 15. Entry 63 gives
// 56, and everything from 64 up gives automatic. Two file entries can thus load as one colour,
// which is then saved as the higher entry.
int paletteColourFromFile(quint8 colour) {
    // Entries 0 to 7 repeat the first eight colours of the palette.
    if (colour < 8)
        return colour + kFirstColourIndex;
    if (colour <= kLastColourIndex + kPaletteOffset)
        return colour - kPaletteOffset;
    return kColorIndexAutomatic;
}

FontRecord fontRecordFor(const FontFormat& font) {
    // Sizes are kept in twentieths of a point, and the range is tested after rounding: 10.52
    // points become 210 twips and load as 10.5, while 0.98 points round up to 20 and pass.
    const double twips = std::round(font.size * 20.0);
    // Written as a negated condition so that NaN, which fails both comparisons, is refused too.
    if (!(twips >= kMinFontTwips && twips <= kMaxFontTwips)) {
        throw std::runtime_error(
            QStringLiteral("The font size %1 cannot be saved: sizes run from 1 to 409 points.")
                .arg(font.size)
                .toStdString());
    }
    if (font.name.isEmpty() || font.name.size() > kMaxFontNameLength) {
        throw std::runtime_error(QStringLiteral("The font name \"%1\" cannot be saved: a font name "
                                                "has 1 to 255 characters.")
                                     .arg(font.name.left(40))
                                     .toStdString());
    }
    FontRecord record;
    record.heightTwips = quint16(twips);
    record.italic = font.italic;
    record.colour = fontColourToFile(font.colorIndex);
    record.weight = font.bold ? kFontWeightBold : kFontWeightRegular;
    record.name = font.name;
    return record;
}

FontFormat fontFromRecord(const FontRecord& record) {
    FontFormat font;
    font.name = record.name;
    font.size = double(record.heightTwips) / 20.0;
    // The model knows only bold or not, so weights in between fall to one side: 500 loads as
    // regular, 600 as bold.
    font.bold = record.weight >= 600;
    font.italic = record.italic;
    font.colorIndex = fontColourFromFile(record.colour);
    return font;
}

XfRecord xfRecordFor(const CellFormat& format, quint16 fontIndex) {
    XfRecord xf;
    xf.font = fontIndex;
    xf.locked = format.locked;
    xf.hidden = format.formulaHidden;
    xf.wrap = format.wrapText;
    xf.leftLine = lineToFile(format.left.lineStyle, "left");
    xf.topLine = lineToFile(format.top.lineStyle, "top");
    xf.rightLine = lineToFile(format.right.lineStyle, "right");
    xf.bottomLine = lineToFile(format.bottom.lineStyle, "bottom");
    // Edge colours are converted even where there is no line, so an out-of-range colour on an edge
    // that does not show also throws.
    xf.leftColour = paletteColourToFile(format.left.colorIndex, "left border");
    xf.topColour = paletteColourToFile(format.top.colorIndex, "top border");
    xf.rightColour = paletteColourToFile(format.right.colorIndex, "right border");
    xf.bottomColour = paletteColourToFile(format.bottom.colorIndex, "bottom border");
    if (format.fillColorIndex != kColorIndexNone) {
        xf.pattern = kPatternSolid;
        xf.patternColour = paletteColourToFile(format.fillColorIndex, "fill");
    }
    return xf;
}

CellFormat formatFromXf(const XfRecord& xf, const FontFormat& font) {
    CellFormat format;
    format.font = font;
    format.locked = xf.locked;
    format.formulaHidden = xf.hidden;
    format.wrapText = xf.wrap;
    format.left = edgeFromFile(xf.leftLine, xf.leftColour);
    format.top = edgeFromFile(xf.topLine, xf.topColour);
    format.right = edgeFromFile(xf.rightLine, xf.rightColour);
    format.bottom = edgeFromFile(xf.bottomLine, xf.bottomColour);
    // Patterns other than none load as a plain fill in the pattern colour.
    format.fillColorIndex =
        xf.pattern == kPatternNone ? kColorIndexNone : paletteColourFromFile(xf.patternColour);
    return format;
}

} // namespace workbook::xls
