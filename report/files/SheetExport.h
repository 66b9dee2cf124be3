#pragma once

#include "phonelist/model/ContactRow.h"
#include "report/paper/PaperSettings.h"
#include "workbook/automation/Worksheet.h"

#include <QString>

#include <memory>

namespace workbook {
class Application;
class Engine;
class Workbook;
} // namespace workbook
namespace core {
class Store;
} // namespace core
namespace phonelist {
class PhoneList;
} // namespace phonelist

// The telephone list sheet built without a window: for printing from the main window and for
// exporting from the command line.
namespace report {

// What a sheet is built from.
struct SheetContent {
    phonelist::ContactRows rows;
    QString title;
    QString lastUpdated;
};

// The list's rows under the store's title and the list's "Last Updated" text: the one an edit
// noted and not yet written, else the stored one, else the current date and time. Reads the
// store, never writes it.
SheetContent storedContent(core::Store& store, const phonelist::PhoneList& list);

// A sheet built in an instance of its own, alive as long as this is.
struct BuiltSheet {
    std::shared_ptr<workbook::Application> application;
    std::shared_ptr<workbook::Workbook> workbook;
    workbook::Worksheet sheet() const;
};

// Builds the sheet as the generation run does, with the same steps on a new, invisible
// instance of the engine, for the given paper, and shows nothing. Throws std::runtime_error
// (the engine's error) on a failure.
BuiltSheet buildSheet(const workbook::Engine& engine, const SheetContent& content,
                      const report::PaperSettings& paper = {});

// Builds the sheet for the paper and writes it to file: as a workbook when the name ends in
// ".xls", ".xlsx" or ".ods", as a PDF of the paper's pages when it ends in ".pdf" (in any
// letter case); another name is refused. The file is replaced as a whole or not at all, and
// nothing is left in the temporary folder. Returns an empty text on success, else one line
// saying what went wrong. A PDF on one page whose text prints too small to read is written
// all the same, and `warning`, when given, is told why it is hard to read.
QString exportSheet(const workbook::Engine& engine, const SheetContent& content,
                    const QString& file, const report::PaperSettings& paper = {},
                    QString* warning = nullptr);

} // namespace report
