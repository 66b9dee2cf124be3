#include "workbook/render/Fonts.h"

#include <QImage>
#include <QStringList>

namespace workbook {
namespace {

void substitute(const QString& family, const QString& installed) {
    if (!QFont::substitutes(family).contains(installed, Qt::CaseInsensitive))
        QFont::insertSubstitution(family, installed);
}

// Point sizes are given for a 96 dpi device; painters convert with their device's resolution,
// which for images and pictures is the default one.
double pointScale() {
    static const double scale = 96.0 / QImage(1, 1, QImage::Format_RGB32).logicalDpiY();
    return scale;
}

} // namespace

void registerFontSubstitutions() {
    substitute(QStringLiteral("Century Gothic"), QStringLiteral("URW Gothic"));
    substitute(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

QFont fontFor(const FontFormat& format) {
    registerFontSubstitutions();
    QFont font(format.name);
    font.setPointSizeF(format.size * pointScale());
    font.setBold(format.bold);
    font.setItalic(format.italic);
    // Widths are summed glyph by glyph when laying text out, so the drawing must not kern,
    // and must not snap glyphs to a size-dependent grid either, or a zoomed picture would
    // no longer fit its cells.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Nor may it join letters into ligatures, which are measured as neither of their letters
    // and which a PDF then gives as one odd character ("ﬀ") when its text is searched or copied.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace workbook
