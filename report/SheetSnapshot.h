#pragma once

#include <QString>

#include <memory>

namespace sheet {
class Application;
class Engine;
class Workbook;
} // namespace sheet

// The sheet snapshot: a saved workbook opened in a new instance, and a picture of its sheet.
namespace snapshot {

// A new, invisible instance of the engine with the workbook at path open. The caller quits it.
std::shared_ptr<sheet::Application> openInNewInstance(const sheet::Engine& engine,
                                                      const QString& path);

// Saves a picture of the used range of the workbook's active sheet to path, when that range
// reaches below row 1; otherwise writes nothing.
void savePicture(sheet::Workbook& workbook, const QString& path);

} // namespace snapshot
