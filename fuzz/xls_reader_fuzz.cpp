#include "workbook/xls/CompoundDocument.h"
#include "workbook/xls/XlsReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// Any input either reads as a workbook or is refused with an error; nothing else may happen.
// An input whose first byte is odd is taken as a workbook stream and packed into a sound
// container first, so the fuzzer reaches the record parser as well as the container checks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    try {
        const QByteArray file = (data[0] & 1) ? workbook::xls::packWorkbookStream(rest) : rest;
        workbook::xls::readWorkbook(file);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
