#pragma once

#include "workbook/automation/Worksheet.h"

#include <memory>

namespace workbook {

class Workbook;

// The sheets of a workbook, numbered from 1 in tab order.
class SheetCollection {
public:
    explicit SheetCollection(std::shared_ptr<Workbook> workbook);
    int Count() const;
    Worksheet Item(int index) const; // 1-based

private:
    std::shared_ptr<Workbook> m_workbook;
};

} // namespace workbook
