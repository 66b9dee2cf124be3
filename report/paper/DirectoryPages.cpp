/*
 * Turns the rows of a worksheet into blocks, a heading or a person each, and gives every block a
 * page and a position in a flow of columns. The constructor reads and sorts the people, builds the
 * blocks and calls layOut, which measures, wraps and places them. paintPage then draws from the
 * stored positions without moving anything. Both work in pixels of 1/96 inch and share the fonts,
 * gaps and line heights, so a change to a height in one must be matched in the other.
 */
#include "report/paper/DirectoryPages.h"

#include "phonelist/editing/ListSort.h"
#include "phonelist/model/ContactRow.h"
#include "workbook/model/Palette.h"
#include "workbook/render/TextLayout.h"
#include "workbook/render/TextMetrics.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace report {
namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr int kFirstListRow = 4;
constexpr int kTitleRow = 1;
constexpr int kTitleColumn = 1;
constexpr int kStampColumn = 8;
constexpr int kFirstListColumn = 1;
// Fields of a person's block: the name, then the numbers with their labels, then the e-mail.
constexpr int kLastName = 0;
constexpr int kFirstName = 1;
constexpr int kEmail = 7;
// Field index and label of each number, in the order they are printed within a block.
const std::pair<int, const char*> kNumbers[] = {{4, "Home"}, {5, "Work"}, {6, "Cell"}};

// Columns no narrower than three inches, with a quarter inch between them: two across a
// portrait page, three across a landscape one.
constexpr double kMinColumnWidth = 3 * 96;
constexpr double kGutter = 24;
constexpr double kIndent = 10;
constexpr double kLabelGap = 6;
constexpr double kBlockGap = 5;
constexpr double kHeadingGap = 4;
constexpr double kTitleGap = 14;
constexpr double kHeadingPoints = 12;
constexpr double kTitlePoints = 16;
constexpr int kBlueGreen = 49;

workbook::FontFormat fontOf(double points, bool bold) {
    workbook::FontFormat font;
    font.name = QStringLiteral("Century Gothic");
    font.size = points;
    font.bold = bold;
    return font;
}

// A row or cell missing from the sheet's data reads as empty text, the same as a cell without
// text.
QString cellText(const workbook::WorksheetData& data, int row, int column) {
    const auto cells = data.cells.find(row);
    if (cells == data.cells.end())
        return QString();
    const auto cell = cells->second.find(column);
    return cell == cells->second.end() ? QString() : cell->second.text;
}

// The letter a name is filed under: its first letter without accents, capital; "#" for a
// name that starts with anything else or is missing.
QString initialOf(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("#");
    // Decomposition splits an accented letter into its base and the accent, and the second left(1)
    // keeps the base: "Émile" is filed under "E", "3rd Street" under "#".
    const QString base = trimmed.left(1).normalized(QString::NormalizationForm_D).left(1);
    return base.at(0).isLetter() ? base.toUpper() : QStringLiteral("#");
}

// "Smith" and "Anna" give "Smith, Anna"; when one is missing the other stands alone, without a
// comma.
QString nameLine(const QString& last, const QString& first) {
    if (last.isEmpty() || first.isEmpty())
        return last.isEmpty() ? first : last;
    return last + QStringLiteral(", ") + first;
}

// The sheet's people, sorted as the Sort command sorts by Last Name and, among equal last
// names, by First Name.
phonelist::ContactRows sortedPeople(const workbook::WorksheetData& data) {
    phonelist::ContactRows people;
    // The cells are ordered by row, so the last entry has the highest row number. A sheet without
    // cells gives -1 and the loop does not run.
    const int lastRow = data.cells.empty() ? -1 : data.cells.rbegin()->first;
    for (int row = kFirstListRow; row <= lastRow; ++row) {
        phonelist::ContactRow fields;
        bool any = false;
        for (int field = 0; field < phonelist::kColumnCount; ++field) {
            fields[size_t(field)] = cellText(data, row, kFirstListColumn + field);
            any = any || !fields[size_t(field)].trimmed().isEmpty();
        }
        // Rows with nothing but blanks are dropped here, so they make no block.
        if (any)
            people.append(fields);
    }
    // The less important key is sorted first. Smith Zoe, Adams Bob, Smith Amy become Amy, Bob, Zoe
    // and then Adams Bob, Smith Amy, Smith Zoe. This depends on sortedOrder leaving equal last
    // names in the order they came in.
    for (const int column : {kFirstName, kLastName}) {
        const QVector<int> order = phonelist::sortedOrder(people, column, Qt::AscendingOrder);
        phonelist::ContactRows sorted;
        sorted.reserve(people.size());
        for (const int position : order)
            sorted.append(people[position]);
        people = std::move(sorted);
    }
    return people;
}

} // namespace

// The fonts of one directory, made with it: fonts live no longer than the application does.
struct DirectoryPages::Fonts {
    workbook::TextMetrics text{fontOf(kTextPoints, false)};
    workbook::TextMetrics name{fontOf(kTextPoints, true)};
    workbook::TextMetrics heading{fontOf(kHeadingPoints, true)};
    workbook::TextMetrics title{fontOf(kTitlePoints, false)};

    // One width for all labels, taken from the widest, so that the numbers line up whichever
    // labels a person has.
    double labelWidth() const {
        double widest = 0;
        for (const auto& [field, label] : kNumbers)
            widest = std::max(widest, text.width(QString::fromLatin1(label)));
        return std::ceil(widest) + kLabelGap;
    }
};

DirectoryPages::DirectoryPages(const workbook::Worksheet& sheet, const QSizeF& printable)
    : m_fonts(std::make_shared<const Fonts>()) {
    const workbook::WorksheetData& data = sheet.data(workbook::Operation::WorksheetPageSetup);
    m_title = cellText(data, kTitleRow, kTitleColumn);
    m_lastUpdated = cellText(data, kTitleRow, kStampColumn);

    QString heading;
    for (const phonelist::ContactRow& row : sortedPeople(data)) {
        const auto field = [&](int k) { return row[size_t(k)]; };
        const QString last = field(kLastName);
        const QString first = field(kFirstName);
        // A person without a last name is filed under the first name, which is also what nameLine
        // shows when the last name is empty.
        const QString initial = initialOf(last.trimmed().isEmpty() ? first : last);
        // The initial is compared with that of the person before only, so the grouping under
        // letters rests on the people being sorted.
        if (initial != heading) {
            heading = initial;
            m_blocks.push_back({initial, {}, 0, 0, 0, 0});
        }
        Block person;
        person.lines.push_back({QString(), nameLine(last, first), true, false, 0});
        for (const auto& [number, label] : kNumbers) {
            if (!field(number).trimmed().isEmpty())
                person.lines.push_back({QLatin1String(label), field(number), false, true, 0});
        }
        if (!field(kEmail).trimmed().isEmpty())
            person.lines.push_back({QString(), field(kEmail), false, false, 0});
        m_blocks.push_back(std::move(person));
    }
    layOut(printable);
}

// The steps build on each other: the widest line decides the number of columns, their width
// decides the wrapping, the wrapped lines give the heights, and the heights decide the places.
void DirectoryPages::layOut(const QSizeF& printable) {
    const double pageWidth = printable.width() * kPixelsPerPoint;
    const double pageHeight = printable.height() * kPixelsPerPoint;
    const double labels = m_fonts->labelWidth();

    // Wide enough for the widest line, so that no number or address breaks, unless that is
    // wider than the page.
    double widest = 0;
    for (const Block& block : m_blocks) {
        for (const Line& line : block.lines) {
            const double width = line.name     ? m_fonts->name.width(line.text)
                                 : line.number ? kIndent + labels + m_fonts->text.width(line.text)
                                               : kIndent + m_fonts->text.width(line.text);
            widest = std::max(widest, std::ceil(width) + 1);
        }
    }
    const double wanted = std::min(pageWidth, std::max(kMinColumnWidth, widest));
    // There is one gutter fewer than columns, so adding a gutter to the page width makes the
    // division come out even. A page 681.6 pixels wide with columns of at least 288 gives 705.6 /
    // 312, so 2 columns, each then widened to (681.6 - 24) / 2 = 328.8.
    m_columns = std::max(1, int((pageWidth + kGutter) / (wanted + kGutter)));
    m_columnWidth = (pageWidth - (m_columns - 1) * kGutter) / m_columns;

    // Lines wider than a column (only on a page narrower than the line) wrap inside it.
    for (Block& block : m_blocks) {
        if (!block.heading.isEmpty()) {
            // Heading line, room for the rule drawn halfway into the heading gap, and the space
            // before the next block.
            block.height = m_fonts->heading.lineHeight() + kHeadingGap + kBlockGap;
            continue;
        }
        std::vector<Line> wrapped;
        for (const Line& line : block.lines) {
            const workbook::TextMetrics& metrics = line.name ? m_fonts->name : m_fonts->text;
            const double indent = line.name ? 0 : line.number ? kIndent + labels : kIndent;
            const QStringList pieces = workbook::layoutLines(
                line.text, metrics, true, std::max(1, int(m_columnWidth - indent)));
            // Only the first piece carries the label. The rest keep the indent, so a wrapped
            // number continues under its own start.
            for (qsizetype i = 0; i < pieces.size(); ++i)
                wrapped.push_back({i == 0 ? line.label : QString(), pieces.at(i), line.name,
                                   line.number, indent});
        }
        block.lines = std::move(wrapped);
        // Names are counted with the plain text's line height as well; paintPage steps down by the
        // same amount for each line.
        block.height = double(block.lines.size()) * m_fonts->text.lineHeight() + kBlockGap;
    }

    const QStringList titleLines =
        workbook::layoutLines(m_title, m_fonts->title, true, std::max(1, int(pageWidth)));
    // At least one title line is reserved even when the title is empty, then one line for "Last
    // Updated" and a gap.
    m_titleHeight =
        double(std::max<qsizetype>(1, titleLines.size())) * m_fonts->title.lineHeight() +
        m_fonts->text.lineHeight() + kTitleGap;

    int page = 0;
    int column = 0;
    // Each column of the first page starts below the title, those of later pages at the top.
    double y = m_titleHeight;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        Block& block = m_blocks[i];
        // A heading stays with the person under it.
        const double needed =
            block.height +
            (!block.heading.isEmpty() && i + 1 < m_blocks.size() ? m_blocks[i + 1].height : 0);
        const double top = page == 0 ? m_titleHeight : 0;
        // A block is never split between columns. One that does not fit moves to the next column
        // unless it already stands at the top of one, where moving would only leave an empty
        // column behind.
        if (y + needed > pageHeight && y > top) {
            if (++column == m_columns) {
                column = 0;
                ++page;
            }
            y = page == 0 ? m_titleHeight : 0;
        }
        block.page = page;
        block.x = column * (m_columnWidth + kGutter);
        block.y = y;
        y += block.height;
    }
    // Without people the loop places nothing and there is still one page, for the title.
    m_pageCount = page + 1;
}

QStringList DirectoryPages::headings() const {
    QStringList letters;
    for (const Block& block : m_blocks) {
        if (!block.heading.isEmpty())
            letters << block.heading;
    }
    return letters;
}

void DirectoryPages::paintPage(QPainter& painter, int page) const {
    // From layout pixels to device units: a 600 dpi printer gets 600 / 96 = 6.25 units a pixel.
    const double scale = painter.device()->logicalDpiX() / 96.0;
    const QColor blueGreen = workbook::paletteColor(kBlueGreen);
    const auto drawLine = [&painter](const workbook::TextMetrics& metrics, double x, double y,
                                     const QString& text) {
        painter.setFont(metrics.font());
        // drawText takes the baseline, while y is the top of the line; the baseline lies the
        // descent above the line's foot.
        painter.drawText(QPointF(x, y + metrics.lineHeight() - metrics.descent()), text);
    };
    painter.save();
    painter.scale(scale, scale);
    if (page == 1) {
        painter.setPen(blueGreen);
        double y = 0;
        // Adds up to the page width again, so the title wraps into the same lines that layOut
        // reserved height for.
        const double width = m_columns * m_columnWidth + (m_columns - 1) * kGutter;
        for (const QString& line :
             workbook::layoutLines(m_title, m_fonts->title, true, std::max(1, int(width)))) {
            drawLine(m_fonts->title, 0, y, line);
            y += m_fonts->title.lineHeight();
        }
        painter.setPen(Qt::black);
        drawLine(m_fonts->text, 0, y, QStringLiteral("Last Updated ") + m_lastUpdated);
    }
    for (const Block& block : m_blocks) {
        // Blocks count pages from 0, the caller from 1.
        if (block.page != page - 1)
            continue;
        if (!block.heading.isEmpty()) {
            painter.setPen(blueGreen);
            drawLine(m_fonts->heading, block.x, block.y, block.heading);
            const double rule = block.y + m_fonts->heading.lineHeight() + kHeadingGap / 2;
            painter.drawLine(QPointF(block.x, rule), QPointF(block.x + m_columnWidth, rule));
            continue;
        }
        painter.setPen(Qt::black);
        double y = block.y;
        for (const Line& line : block.lines) {
            // The label stands at the block's indent and the text at the line's own, which for
            // numbers lies past the label column.
            if (!line.label.isEmpty())
                drawLine(m_fonts->text, block.x + kIndent, y, line.label);
            drawLine(line.name ? m_fonts->name : m_fonts->text, block.x + line.indent, y,
                     line.text);
            y += m_fonts->text.lineHeight();
        }
    }
    painter.restore();
}

} // namespace report
