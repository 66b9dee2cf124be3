#include "fuzz/SpreadsheetPackages.h"
#include "report/files/SpreadsheetImport.h"
#include "workbook/ods/OdsReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// Any input either reads as a spreadsheet, whose sheets then give rows or a refusal, or is
// refused with an error; nothing else may happen.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QByteArray file = fuzz::odsInput(input);
        report::contactsOfSheets(workbook::ods::readShownSheets(file));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
