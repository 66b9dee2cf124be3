#pragma once

#include <QString>

#include <memory>

class RecordSet;

namespace sheet {
class Application;
} // namespace sheet

// The telephone list sheet and the generation run that builds, saves and previews it.
namespace OrganizationalTelephoneList {

// Lays the phone list table out on the active sheet of the build application, under the
// stored title and "Last Updated" text.
void LayoutPhoneListSheet();
// The same layout of the given rows under the given texts; nothing is read from the store.
// The rows' current position is kept, as the table's is.
void LayoutPhoneListSheet(RecordSet& rows, const QString& title, const QString& lastUpdated);

// The layout's steps. Each acts on the active sheet of the build application, through
// its selection.
void SetColumnWidth(const QString& columns, double width);
void SetRowHeight(const QString& rows, double height);
void SetCellText(const QString& address, const QString& text);
void SetFontStyle(const QString& style, double size, int colorIndex);
// An empty range text keeps the current selection.
void SetInteriorColor(const QString& range, int colorIndex);
// An empty range text keeps the current selection. Edges are drawn in the order left, top,
// bottom, right, inside horizontal, inside vertical.
void SetBorders(const QString& range, bool insideHorizontal, bool left, bool right, bool top,
                bool bottom, bool insideVertical, int colorIndex);
void SetBorderEdge(int edge, int colorIndex);
void SetupPage();

// Starts a new, invisible instance as the build application.
void CreateExcel();
// Drops the build application.
void ReleaseExcel();
// The build application; fails as an unset object reference does when there is none.
sheet::Application& BuildApplication();
bool HasBuildApplication();

// The generation run: build the sheet, save it as the working workbook in the temporary
// folder, capture its picture in a second instance and hand both to the preview window.
// Failures are reported with the run's line numbers and the run goes on to its end.
void GenerateReport0();

} // namespace OrganizationalTelephoneList
