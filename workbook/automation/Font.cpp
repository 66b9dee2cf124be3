/*
 * Reads and changes the font of a range through format indices, since cells refer to entries of
 * the workbook's format table. A getter passes its operation to shownFont, which looks at the
 * range's first cell only, even when others differ. A setter first gets the sheet for its
 * operation, then tests the value where limits apply, and last hands changeFont a function that
 * alters one or two fields, so a refused value leaves the formats as they were.
 */
#include "workbook/automation/Font.h"

#include "workbook/automation/AutomationError.h"
#include "workbook/automation/FormatEditor.h"
#include "workbook/automation/Workbook.h"

#include <QLocale>

namespace workbook {
namespace {

constexpr double kMinFontSize = 1.0;
constexpr double kMaxFontSize = 409.0;
constexpr int kMaxFontNameLength = 31;

AutomationError cannotSet(const QString& property, const QString& why) {
    return AutomationError(
        QStringLiteral("Unable to set the %1 property of the Font class: %2").arg(property, why));
}

// Returns a reference into the format table, so a caller copies what it needs before the table is
// changed.
const FontFormat& shownFont(const Range& range, Operation operation) {
    const WorksheetData& sheet = range.data(operation);
    const CellAddress first = range.area().first;
    return range.workbook()->data().formats.at(sheet.formatAt(first.row, first.column)).font;
}

// Wraps the font change as a change of the whole cell format, leaving fill and other parts as they
// are; the level it is written at follows from the area's shape.
void changeFont(const Range& range, WorksheetData& sheet,
                const std::function<void(FontFormat&)>& change) {
    changeFormat(range.workbook()->data(), sheet, range.area(),
                 [&change](CellFormat& f) { change(f.font); });
}

} // namespace

Font::Font(Range range) : m_range(std::move(range)) {}

QString Font::Name() const {
    return shownFont(m_range, Operation::FontName).name;
}

void Font::SetName(const QString& name) const {
    WorksheetData& sheet = m_range.data(Operation::FontName);
    // Outer blanks are dropped before the length test: a 31-character name with a space on each
    // side passes and is stored without them.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > kMaxFontNameLength)
        throw cannotSet(QStringLiteral("Name"),
                        QStringLiteral("\"%1\" is not a font name.").arg(name));
    changeFont(m_range, sheet, [&](FontFormat& f) { f.name = trimmed; });
}

double Font::Size() const {
    return shownFont(m_range, Operation::FontSize).size;
}

void Font::SetSize(double points) const {
    WorksheetData& sheet = m_range.data(Operation::FontSize);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(points >= kMinFontSize && points <= kMaxFontSize))
        throw cannotSet(QStringLiteral("Size"),
                        QStringLiteral("a font size is 1 to 409 points, not %1.")
                            .arg(QLocale::c().toString(points)));
    changeFont(m_range, sheet, [=](FontFormat& f) { f.size = points; });
}

QString Font::FontStyle() const {
    const FontFormat& f = shownFont(m_range, Operation::FontFontStyle);
    if (f.bold && f.italic)
        return QStringLiteral("Bold Italic");
    if (f.bold)
        return QStringLiteral("Bold");
    return f.italic ? QStringLiteral("Italic") : QStringLiteral("Regular");
}

void Font::SetFontStyle(const QString& style) const {
    WorksheetData& sheet = m_range.data(Operation::FontFontStyle);
    const bool bold = style.contains(QStringLiteral("bold"), Qt::CaseInsensitive);
    const bool italic = style.contains(QStringLiteral("italic"), Qt::CaseInsensitive) ||
                        style.contains(QStringLiteral("oblique"), Qt::CaseInsensitive);
    // Both flags are written, so "Bold" on an italic font turns italic off.
    changeFont(m_range, sheet, [=](FontFormat& f) {
        f.bold = bold;
        f.italic = italic;
    });
}

bool Font::Bold() const {
    return shownFont(m_range, Operation::FontBold).bold;
}

void Font::SetBold(bool on) const {
    WorksheetData& sheet = m_range.data(Operation::FontBold);
    changeFont(m_range, sheet, [=](FontFormat& f) { f.bold = on; });
}

bool Font::Italic() const {
    return shownFont(m_range, Operation::FontItalic).italic;
}

void Font::SetItalic(bool on) const {
    WorksheetData& sheet = m_range.data(Operation::FontItalic);
    changeFont(m_range, sheet, [=](FontFormat& f) { f.italic = on; });
}

int Font::ColorIndex() const {
    return shownFont(m_range, Operation::FontColorIndex).colorIndex;
}

void Font::SetColorIndex(int index) const {
    WorksheetData& sheet = m_range.data(Operation::FontColorIndex);
    const bool valid =
        (index >= 1 && index <= 56) || index == kColorIndexAutomatic || index == kColorIndexNone;
    if (!valid)
        throw cannotSet(
            QStringLiteral("ColorIndex"),
            QStringLiteral("%1 is not a colour index (1 to 56 or automatic).").arg(index));
    // None passes the test but is stored as automatic, so ColorIndex reads back automatic after
    // it.
    const int stored = index == kColorIndexNone ? kColorIndexAutomatic : index;
    changeFont(m_range, sheet, [=](FontFormat& f) { f.colorIndex = stored; });
}

} // namespace workbook
