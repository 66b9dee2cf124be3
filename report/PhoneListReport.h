#pragma once

#include "report/RunProgress.h"

#include <QString>

#include <memory>

namespace appwindows {
class Windows;
} // namespace appwindows

class RecordSet;
namespace dialogs {
class DialogSeam;
} // namespace dialogs
namespace phonelist {
class PhoneList;
} // namespace phonelist
namespace sheet {
class Application;
} // namespace sheet

// The telephone list sheet and the generation run that builds, saves and previews it.
namespace phonelistreport {

class NameDraw;

// Lays the list's table out on the active sheet of the build application, under the stored
// title and "Last Updated" text.
void layoutSheet(phonelist::PhoneList& list);
// The same layout of the given rows under the given texts; nothing is read from the store.
// The rows' current position is kept, as the table's is.
void layoutSheet(RecordSet& rows, const QString& title, const QString& lastUpdated);

// The layout's steps. Each acts on the active sheet of the build application, through
// its selection.
void setColumnWidth(const QString& columns, double width);
void setRowHeight(const QString& rows, double height);
void setCellText(const QString& address, const QString& text);
void setFontStyle(const QString& style, double size, int colorIndex);
// An empty range text keeps the current selection.
void setInteriorColor(const QString& range, int colorIndex);
// An empty range text keeps the current selection. Edges are drawn in the order left, top,
// bottom, right, inside horizontal, inside vertical.
void setBorders(const QString& range, bool insideHorizontal, bool left, bool right, bool top,
                bool bottom, bool insideVertical, int colorIndex);
void setBorderEdge(int edge, int colorIndex);
void setUpPage();

// Starts a new, invisible instance as the build application.
void createBuildApplication();
// Drops the build application.
void releaseBuildApplication();
// The build application; fails as an unset object reference does when there is none.
sheet::Application& buildApplication();
bool hasBuildApplication();

// The generation run: build the sheet of the list's table, save it as the working workbook
// in the temporary folder, capture its picture in a second instance and hand both to the
// preview window. Failures are reported through the seam with the run's line numbers and the
// run goes on to its end.
void generate(phonelist::PhoneList& list, appwindows::Windows& windows, NameDraw& nameDraw,
              dialogs::DialogSeam& seam);
// The same run, watched: it reports its progress and stops at its next step when asked.
// A stopped run takes away the files it wrote, releases what it started, leaves the
// windows and the table's current row as they were and reports nothing for the steps it
// did not run. A run that is not stopped is the run above.
RunOutcome generate(phonelist::PhoneList& list, appwindows::Windows& windows, NameDraw& nameDraw,
                    dialogs::DialogSeam& seam, RunProgress* progress);

} // namespace phonelistreport
