#pragma once

#include <QString>

#include <memory>

namespace sheet {
class Application;
class Workbook;
} // namespace sheet

// Whole spreadsheet instances: the guard against one the user has running, opening a saved
// workbook in a new instance, and saving a picture of a sheet.
namespace Excel1 {

// True when the user already has a spreadsheet application running. Never fails.
bool IsExcelRunning();

// Warns when one runs and asks whether to go on. True means stop, false means go on.
bool WarnIfExcelOpen();

// A new, invisible instance with the workbook at path open. The caller quits it.
std::shared_ptr<sheet::Application> OpenWorkbookInNewExcel(const QString& path);

// Saves a picture of the used range of the workbook's active sheet to path, when that range
// reaches below row 1; otherwise writes nothing.
void SaveSheetPicture(sheet::Workbook& workbook, const QString& path);

} // namespace Excel1
