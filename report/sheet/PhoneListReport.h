#pragma once

#include "report/sheet/RunProgress.h"

namespace report {
class Windows;
} // namespace report

namespace core {
struct Services;
} // namespace core
namespace phonelist {
class PhoneList;
} // namespace phonelist
namespace workbook {
class Engine;
} // namespace workbook

// The telephone list sheet and the generation run that builds, saves and previews it.
namespace report {

class NameDraw;

// The generation run: build the sheet of the list's table in an instance of the engine, save
// it as the working workbook in the temporary folder, capture its picture in a second
// instance and hand both to the preview window, under the title and "Last Updated" text of the
// services' store. Failures are reported through the services' dialogs with the run's line
// numbers and the run goes on to its end. Every instance it starts has been let go when it
// returns.
void generate(const workbook::Engine& engine, phonelist::PhoneList& list, report::Windows& windows,
              NameDraw& nameDraw, const core::Services& services);
// The same run, watched: it reports its progress and stops at its next step when asked.
// A stopped run takes away the files it wrote, releases what it started, leaves the
// windows and the table's current row as they were and reports nothing for the steps it
// did not run. A run that is not stopped is the run above.
RunOutcome generate(const workbook::Engine& engine, phonelist::PhoneList& list,
                    report::Windows& windows, NameDraw& nameDraw, const core::Services& services,
                    RunProgress* progress);

} // namespace report
