#pragma once

namespace workbook {
class Application;
} // namespace workbook

namespace tests {

// Formats the active sheet as the renderer's tests look at it: narrow column A and B:D of 10,
// light yellow B2:C2 and dark blue B3, a grey bottom edge, black left and white inside edges
// meeting there, a wrapped red text in B4, and in B6 a blue text running on until D6's.
void formatSampleCells(workbook::Application& app);

} // namespace tests
