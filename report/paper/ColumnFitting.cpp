/*
 * Works out column widths in screen pixels and turns them back into the character units a sheet
 * stores. columnWidthsFor starts from the laid-out widths, raises columns to what needsOf measured
 * in the rows, then takes back what passes the printable width from two columns that may wrap. The
 * measuring uses the list's own fonts, so a change of font in the sheet has to be made here too.
 * titleFits answers a separate question with the same metrics.
 */
#include "report/paper/ColumnFitting.h"

#include "phonelist/model/PhoneListTable.h"
#include "workbook/render/SheetGeometry.h"
#include "workbook/render/TextLayout.h"
#include "workbook/render/TextMetrics.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace report {
namespace {

constexpr double kSideMarginPoints = 0.7 * 72;
constexpr double kTopBottomMarginPoints = 0.5 * 72;
constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr double kMaxColumnWidth = 255;
// Room beside the text in a cell, and one pixel more, so that a width read back from a
// saved workbook, which keeps 1/256 of a digit, still holds the text.
constexpr int kCellPixelsBesideText = 2 * workbook::kCellTextPadding + 2;

constexpr int kLastNameField = 0;
constexpr int kFirstNameField = 1;
constexpr int kSpouseField = 2;
constexpr int kAddressField = 3;

workbook::FontFormat listFont() {
    workbook::FontFormat font;
    font.name = QStringLiteral("Century Gothic");
    font.size = 10;
    return font;
}

workbook::FontFormat captionFont() {
    workbook::FontFormat font = listFont();
    font.size = 8;
    font.bold = true;
    return font;
}

struct ColumnNeeds {
    int line = 0; // pixels of the column that shows its longest line whole
    int word = 0; // pixels of the column that shows its longest word whole
};

int cellPixels(double textWidth) {
    // Rounded up before the padding is added, so a fraction of a pixel never cuts the text: 40.2
    // becomes 41 plus the padding.
    return int(std::ceil(textWidth)) + kCellPixelsBesideText;
}

double widthOfPixels(int pixels) {
    // Five pixels of a column are not counted in its character width. With digits 7 pixels wide,
    // 75 pixels give (75 - 5) / 7 = 10 characters.
    return std::min(kMaxColumnWidth, std::max(0, pixels - 5) / double(workbook::maxDigitWidth()));
}

std::array<ColumnNeeds, phonelist::kColumnCount> needsOf(const phonelist::ContactRows& rows) {
    const workbook::TextMetrics text(listFont());
    const workbook::TextMetrics caption(captionFont());
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    std::array<ColumnNeeds, phonelist::kColumnCount> needs{};
    for (int field = 0; field < phonelist::kColumnCount; ++field) {
        const int captionPixels = cellPixels(caption.width(phonelist::columnNames().at(field)));
        // The caption is the least for both needs, so a column without values still shows its
        // caption whole and giving way never breaks it.
        needs[size_t(field)] = {captionPixels, captionPixels};
    }
    for (const phonelist::ContactRow& row : rows) {
        for (int field = 0; field < phonelist::kColumnCount; ++field) {
            const QString& value = row[size_t(field)];
            if (value.isEmpty())
                continue;
            ColumnNeeds& need = needs[size_t(field)];
            for (const QString& line : value.split(u'\n')) {
                need.line = std::max(need.line, cellPixels(text.width(line)));
                for (const QString& word : line.split(spaces, Qt::SkipEmptyParts))
                    need.word = std::max(need.word, cellPixels(text.width(word)));
            }
        }
    }
    return needs;
}

} // namespace

const ColumnWidthSet& laidOutWidths() {
    static const ColumnWidthSet widths{2, 10.43, 10, 13, 24.71, 13.43, 12.43, 12.43, 18.43};
    return widths;
}

QSizeF printableSize(const PaperSettings& choice) {
    QSizeF paper = choice.paper == Paper::Letter ? QSizeF(612, 792) : QSizeF(595.276, 841.89);
    // The margins stay with the sides of the turned page: Letter is 511.2 by 720 points upright
    // and 691.2 by 540 in landscape.
    if (choice.orientation == Orientation::Landscape)
        paper.transpose();
    return {paper.width() - 2 * kSideMarginPoints, paper.height() - 2 * kTopBottomMarginPoints};
}

ColumnWidthSet columnWidthsFor(const phonelist::ContactRows& rows, const PaperSettings& choice) {
    const ColumnWidthSet& laidOut = laidOutWidths();
    const bool fitted = choice.columns == ColumnWidths::Fitted;
    const bool pages = choice.layout != Layout::OnePage;
    // Nothing to adapt, so the rows are not measured at all.
    if (!fitted && !pages)
        return laidOut;

    const auto needs = needsOf(rows);
    std::array<int, kSheetColumns> pixels{};
    for (int column = 0; column < kSheetColumns; ++column)
        pixels[size_t(column)] = workbook::columnWidthPixels(laidOut[size_t(column)]);
    // Field 0 stands in column B; index 0 of the pixels is column A, which holds no field.
    const auto pixelsOfField = [&](int field) -> int& { return pixels[size_t(field + 1)]; };
    if (fitted) {
        for (int field = 0; field < phonelist::kColumnCount; ++field)
            pixelsOfField(field) = needs[size_t(field)].line;
    }
    // Changes something only when the columns are not fitted, since fitted ones already have their
    // longest line.
    for (const int name : {kLastNameField, kFirstNameField})
        pixelsOfField(name) = std::max(pixelsOfField(name), needs[size_t(name)].line);

    const int room = int(printableSize(choice).width() * kPixelsPerPoint);
    // Starting at minus the room leaves the excess after the sum: columns of 720 pixels in a room
    // of 681 give 39, and a negative result means space to spare.
    int overflow = -room;
    for (const int each : pixels)
        overflow += each;
    for (const int givingWay : {kAddressField, kSpouseField}) {
        if (overflow <= 0)
            break;
        // A fitted column may already be narrower than this floor. The difference is then negative
        // and the clamp makes it 0, so the column gives nothing and is not widened. The clamp's
        // upper bound is positive because the loop stops once the overflow is gone.
        const int floor = std::max(workbook::columnWidthPixels(laidOut[size_t(givingWay + 1)]),
                                   needs[size_t(givingWay)].word);
        const int given = std::clamp(pixelsOfField(givingWay) - floor, 0, overflow);
        pixelsOfField(givingWay) -= given;
        overflow -= given;
    }

    ColumnWidthSet widths = laidOut;
    for (int column = 1; column < kSheetColumns; ++column) {
        // Only changed columns are converted from pixels, so the others keep their exact laid-out
        // number instead of one rounded through whole pixels.
        if (pixels[size_t(column)] != workbook::columnWidthPixels(laidOut[size_t(column)]))
            widths[size_t(column)] = widthOfPixels(pixels[size_t(column)]);
    }
    return widths;
}

bool titleFits(const QString& title, const PaperSettings& choice) {
    workbook::FontFormat font = listFont();
    font.size = 20;
    const double width = workbook::TextMetrics(font).width(title) + 2 * workbook::kCellTextPadding;
    if (choice.layout == Layout::Directory)
        return width <= printableSize(choice).width() * kPixelsPerPoint;
    // The title starts in B; the label "Last Updated" in H.
    int room = 0;
    for (int column = 1; column < 7; ++column)
        room += workbook::columnWidthPixels(laidOutWidths()[size_t(column)]);
    return width <= room;
}

} // namespace report
