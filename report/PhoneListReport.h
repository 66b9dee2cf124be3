#pragma once

#include "report/PaperSettings.h"
#include "report/RunProgress.h"

#include <QString>

#include <memory>

namespace appwindows {
class Windows;
} // namespace appwindows

class RecordSet;
struct Services;
namespace settings {
class Store;
} // namespace settings
namespace phonelist {
class PhoneList;
} // namespace phonelist
namespace sheet {
class Application;
class Engine;
} // namespace sheet

// The telephone list sheet and the generation run that builds, saves and previews it.
namespace phonelistreport {

class NameDraw;

// A build of the sheet: the build application, an invisible instance the build starts and
// owns, and the layout's steps, which act on the active sheet of that instance through its
// selection. Without a build application every step fails as an unset object reference
// does.
class SheetBuild {
public:
    // Starts a new, invisible instance of the engine as the build application, in place of
    // the one before. When none can be started the one before stays.
    void start(const sheet::Engine& engine);
    // Drops the build application.
    void release();
    // The build application; fails as an unset object reference does when there is none.
    sheet::Application& application() const;
    bool hasApplication() const { return m_application != nullptr; }

    // Lays the list's table out under the title and "Last Updated" text of the store, for
    // the paper the store's choices name.
    void layoutSheet(settings::Store& store, phonelist::PhoneList& list);
    // The same layout of the given rows under the given texts for the given paper; nothing is
    // read from the store. The rows' current position is kept, as the table's is.
    void layoutSheet(RecordSet& rows, const QString& title, const QString& lastUpdated,
                     const paperlayout::PaperSettings& paper = {});

    // The layout's steps.
    void setColumnWidth(const QString& columns, double width);
    void setRowHeight(const QString& rows, double height);
    void setCellText(const QString& address, const QString& text);
    void setFontStyle(const QString& style, double size, int colorIndex);
    // An empty range text keeps the current selection.
    void setInteriorColor(const QString& range, int colorIndex);
    // An empty range text keeps the current selection. Edges are drawn in the order left,
    // top, bottom, right, inside horizontal, inside vertical.
    void setBorders(const QString& range, bool insideHorizontal, bool left, bool right, bool top,
                    bool bottom, bool insideVertical, int colorIndex);
    void setBorderEdge(int edge, int colorIndex);
    // The page setup: one page, or for "Pages" and "Directory" one page wide and as many
    // tall as the list needs, with the header row repeated and the page numbered.
    void setUpPage(const paperlayout::PaperSettings& paper = {});

private:
    std::shared_ptr<sheet::Application> m_application;
};

// The generation run: build the sheet of the list's table in an instance of the engine, save
// it as the working workbook in the temporary folder, capture its picture in a second
// instance and hand both to the preview window, under the title and "Last Updated" text of the
// services' store. Failures are reported through the services' dialogs with the run's line
// numbers and the run goes on to its end. Every instance it starts has been let go when it
// returns.
void generate(const sheet::Engine& engine, phonelist::PhoneList& list, appwindows::Windows& windows,
              NameDraw& nameDraw, const Services& services);
// The same run, watched: it reports its progress and stops at its next step when asked.
// A stopped run takes away the files it wrote, releases what it started, leaves the
// windows and the table's current row as they were and reports nothing for the steps it
// did not run. A run that is not stopped is the run above.
RunOutcome generate(const sheet::Engine& engine, phonelist::PhoneList& list,
                    appwindows::Windows& windows, NameDraw& nameDraw, const Services& services,
                    RunProgress* progress);

} // namespace phonelistreport
