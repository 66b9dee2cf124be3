#pragma once

#include "workbook/automation/Worksheet.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;

// The list as a phone directory: people sorted by Last Name and First Name, a heading with
// the initial letter where it changes, each person a short block (the name, then the
// numbers with their labels and the e-mail), in as many columns across the page as fit. The
// title and "Last Updated" open the first page. Laid out in the sheet's pixels (1/96 inch).
namespace report {

class DirectoryPages {
public:
    static constexpr double kTextPoints = 9;

    // The people of the sheet's rows (row 5 on, columns B to I) under its title (B2) and
    // "Last Updated" text (I2), on pages whose printable part has the given size in points.
    DirectoryPages(const workbook::Worksheet& sheet, const QSizeF& printable);

    int pageCount() const { return m_pageCount; }
    int columnCount() const { return m_columns; }
    // The headings in their order, one per initial letter.
    QStringList headings() const;
    // Paints a page (1-based) with the painter's origin at the printable part's corner.
    void paintPage(QPainter& painter, int page) const;

    struct Line {
        QString label; // "Home", "Work", "Cell" or empty
        QString text;
        bool name = false;
        bool number = false; // a labelled number, or the wrapped rest of one
        double indent = 0;
    };
    struct Block {
        QString heading; // a heading's letter, or empty for a person
        std::vector<Line> lines;
        double height = 0;
        int page = 0; // 0-based
        double x = 0, y = 0;
    };

    // The headings and people in their order, each with its page and place.
    const std::vector<Block>& blocks() const { return m_blocks; }

private:
    struct Fonts;
    void layOut(const QSizeF& printable);

    std::shared_ptr<const Fonts> m_fonts;
    QString m_title;
    QString m_lastUpdated;
    std::vector<Block> m_blocks;
    double m_columnWidth = 0;
    double m_titleHeight = 0;
    int m_columns = 1;
    int m_pageCount = 1;
};

} // namespace report
