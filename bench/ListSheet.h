#pragma once

#include "workbook/model/SheetModel.h"
#include "workbook/render/SheetSnapshot.h"

#include <memory>

namespace sheet {
class Application;
class Workbook;
} // namespace sheet

namespace bench {

// The telephone list sheet of that many sample rows, as the layout makes it; made once per
// size and kept for the whole benchmark program.
struct ListSheet {
    std::shared_ptr<sheet::Application> app;
    std::shared_ptr<sheet::Workbook> book;
    sheet::CellRange used;
    const sheet::WorkbookData& data() const;
    const sheet::WorksheetData& sheet() const;
};

const ListSheet& listSheet(int rows);

// Its picture as the capture takes it; made once per size.
std::shared_ptr<const sheet::SheetSnapshot> listSnapshot(int rows);

} // namespace bench
