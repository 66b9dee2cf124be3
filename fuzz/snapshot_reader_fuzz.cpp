#include "workbook/render/SnapshotFile.h"
#include "workbook/render/SnapshotPainter.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

// Any input either reads as a sheet picture, which then paints, or is refused with an error;
// nothing else may happen.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_snapshot_reader";
    static char* argv[] = {name, nullptr};
    static const bool platform = (qputenv("QT_QPA_PLATFORM", "offscreen"), true);
    static QGuiApplication app(argc, argv);
    (void)platform;
    try {
        const auto snapshot = std::make_shared<workbook::SheetSnapshot>(workbook::readSnapshot(
            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
        QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        workbook::SnapshotPainter(snapshot).paint(painter, QRectF(0, 0, 64, 48));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
