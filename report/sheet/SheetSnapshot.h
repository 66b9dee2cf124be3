#pragma once

#include <QString>

#include <memory>

namespace workbook {
class Application;
class Engine;
class Workbook;
} // namespace workbook

// The sheet snapshot: a saved workbook opened in a new instance, and a picture of its sheet.
namespace report {

// A new, invisible instance of the engine with the workbook at path open. The caller quits it.
std::shared_ptr<workbook::Application> openInNewInstance(const workbook::Engine& engine,
                                                         const QString& path);

// Saves a picture of the used range of the workbook's active sheet to path, when that range
// reaches below row 1; otherwise writes nothing.
void savePicture(workbook::Workbook& workbook, const QString& path);

} // namespace report
