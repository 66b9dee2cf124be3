#pragma once

#include "phonelist/model/ContactRow.h"
#include "report/paper/PaperSettings.h"

#include <QString>

#include <functional>
#include <memory>

namespace core {
class Store;
} // namespace core
namespace phonelist {
class PhoneList;
} // namespace phonelist
namespace workbook {
class Application;
class Engine;
class Workbook;
} // namespace workbook

namespace report {

// Fails as an unset object reference does: a step on an object the build has not got.
[[noreturn]] void objectNotSet();

// Hears of each laid-out row with the number of rows; whatever it throws ends the layout.
using RowWatcher = std::function<void(int row, int rows)>;

// The builder of the telephone list sheet: it turns the list's rows, title and "Last Updated"
// text into a sheet for the paper, in the build application, an invisible instance it starts
// and owns, through that instance's selection. The generation run takes its steps one by one,
// each on a line of its own; export and printing take them all at once with build(). Without
// a build application every step fails as an unset object reference does.
class SheetBuilder {
public:
    // Starts a new, invisible instance of the engine as the build application, in place of
    // the one before. When none can be started the one before stays.
    void start(const workbook::Engine& engine);
    // Drops the build application.
    void release();
    // The build application; fails as an unset object reference does when there is none.
    workbook::Application& application() const;
    bool hasApplication() const { return m_application != nullptr; }

    // Starts the build application and takes every step below in order, with the rows laid
    // out under the texts for the paper. Returns the new workbook.
    std::shared_ptr<workbook::Workbook> build(const workbook::Engine& engine,
                                              const phonelist::ContactRows& rows,
                                              const QString& title, const QString& lastUpdated,
                                              const report::PaperSettings& paper);

    // The steps of a build, in their order. First the instance is kept quiet while it works:
    // no screen updates, alerts or events, no cancel key, the wait cursor.
    void stopScreenUpdating();
    void stopAlerts();
    void stopEvents();
    void disableCancelKey();
    void showWaitCursor();
    // Then a workbook of one sheet named "Phone List".
    std::shared_ptr<workbook::Workbook> addWorkbook();
    int extraSheetCount();
    void deleteExtraSheet();
    void nameSheet();
    // Then the layout (one of the two below), the first sheet and the list's first cell
    // selected, and the instance back as it was before the build, still hidden.
    void selectFirstSheet();
    void selectFirstListCell();
    void hideApplication();
    void showDefaultCursor();
    void resumeScreenUpdating();
    void resumeAlerts();
    void resumeEvents();
    void enableCancelKey();

    // Lays the list's rows out under the title and "Last Updated" text of the store, for the
    // paper the store's choices name. The rows are read where the layout first needs them, so
    // a list without a table fails at that step, with the title block already laid out.
    void layoutSheet(core::Store& store, const phonelist::PhoneList& list,
                     const RowWatcher& afterRow = {});
    // The same layout of the given rows under the given texts for the given paper; nothing is
    // read from the store.
    void layoutSheet(const phonelist::ContactRows& rows, const QString& title,
                     const QString& lastUpdated, const report::PaperSettings& paper = {});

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
    void setUpPage(const report::PaperSettings& paper = {});

private:
    std::shared_ptr<workbook::Application> m_application;
};

} // namespace report
