#include "sheet/xls/XlsReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// Any input either reads as a workbook or is refused with an error; nothing else may happen.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        sheet::xls::readWorkbook(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
