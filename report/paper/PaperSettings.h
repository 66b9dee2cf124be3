#pragma once

#include <QString>

#include <optional>

namespace core {
class Store;
} // namespace core

// How the list goes on paper: the layout, the column widths, the paper and its orientation.
// A plain value that every writer of the sheet (print, PDF, workbook) reads; the defaults are
// the sheet as it has always been laid out, on one landscape A4 page.
namespace report {

enum class Layout { OnePage, Pages, Directory };
enum class ColumnWidths { AsLaidOut, Fitted };
enum class Paper { A4, Letter };
enum class Orientation { Landscape, Portrait };

struct PaperSettings {
    Layout layout = Layout::OnePage;
    ColumnWidths columns = ColumnWidths::AsLaidOut;
    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Landscape;
    bool operator==(const PaperSettings&) const = default;
};

// The words the store and the command line use: "one-page", "pages", "directory";
// "laid-out", "fitted"; "a4", "letter"; "landscape", "portrait".
QString nameOf(Layout layout);
QString nameOf(ColumnWidths columns);
QString nameOf(Paper paper);
QString nameOf(Orientation orientation);
// The value a word names, in any letter case; nothing for any other word.
std::optional<Layout> layoutNamed(const QString& name);
std::optional<ColumnWidths> columnWidthsNamed(const QString& name);
std::optional<Paper> paperNamed(const QString& name);
std::optional<Orientation> orientationNamed(const QString& name);

// The choices kept in the store under "PaperLayout", "PaperColumns", "PaperSize" and
// "PaperOrientation". An absent or unreadable value reads as its default.
PaperSettings readPaperSettings(core::Store& store);
// Writes all four in one all-or-nothing write; throws std::runtime_error when it fails.
void savePaperSettings(core::Store& store, const PaperSettings& choice);

// The page setup numbers of the paper and orientation, as the sheet's page setup takes them.
int paperSizeNumber(Paper paper);
int orientationNumber(Orientation orientation);

} // namespace report
