#include "fuzz/IniRoundTrip.h"

#include <cstddef>
#include <cstdint>

// Whatever the bytes and wherever they are cut into pieces, the store's INI reader ends, and
// what it reads the writer writes so that it reads the same again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const qsizetype cut = qsizetype(data[0]) * bytes.size() / 255;
    if (!fuzz::holds(bytes, cut))
        __builtin_trap();
    return 0;
}
