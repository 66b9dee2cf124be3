#pragma once

#include <QString>

#include <memory>

namespace workbook {

class Application;
class Workbook;

// The open workbooks of one instance, numbered from 1 in the order they were opened.
class WorkbookCollection {
public:
    explicit WorkbookCollection(std::shared_ptr<Application> application);

    // A new workbook with the instance's default number of sheets (3), made active.
    std::shared_ptr<Workbook> Add();
    // The same with the given number of sheets (1 to 255).
    std::shared_ptr<Workbook> Add(int sheetCount);
    // Reads a workbook file written by SaveAs (or any file the .xls reader accepts) and makes
    // it active.
    std::shared_ptr<Workbook> Open(const QString& path);
    int Count() const;
    std::shared_ptr<Workbook> Item(int index) const; // 1-based

private:
    std::shared_ptr<Application> m_application;
};

} // namespace workbook
