#pragma once

#include "workbook/model/SheetModel.h"
#include "workbook/render/SheetSnapshot.h"

#include <memory>

namespace workbook {
class Application;
class Workbook;
} // namespace workbook

namespace bench {

// The telephone list sheet of that many sample rows, as the layout makes it; made once per
// size and kept for the whole benchmark program.
struct ListSheet {
    std::shared_ptr<workbook::Application> app;
    std::shared_ptr<workbook::Workbook> book;
    workbook::CellRange used;
    const workbook::WorkbookData& data() const;
    const workbook::WorksheetData& sheet() const;
};

const ListSheet& listSheet(int rows);

// Its picture as the capture takes it; made once per size.
std::shared_ptr<const workbook::SheetSnapshot> listSnapshot(int rows);

} // namespace bench
