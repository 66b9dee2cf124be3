/*
 * Wraps a workbook stream in an OLE2 container and gets it back out, with libgsf doing the
 * container work in memory. Packing pads a short stream, writes it as one child and copies the
 * finished bytes out of the sink. Unpacking checks the raw header first, then opens the container,
 * finds the stream and reads it whole. Both directions set up libgsf before calling into it, and
 * the failures they detect leave as std::runtime_error.
 */
#include "workbook/xls/CompoundDocument.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <QString>
#include <QtEndian>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace workbook::xls {

namespace {
constexpr qsizetype kBigBlockThreshold = 4096;
constexpr qsizetype kHeaderSize = 512;
constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GsfPtr = std::unique_ptr<T, Unref>;

void discardMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Runs the setup once per process; threads that arrive meanwhile wait until it is done. The log
// handlers are process-wide, so other users of libgsf in the program lose these messages too.
void ensureLibraryReady() {
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // A damaged file makes the container library complain on the way to the error this
        // reader reports itself; its complaints would only add noise.
        const auto levels =
            GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE);
        for (const char* domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(domain, levels, discardMessage, nullptr);
    });
}

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// Takes ownership of error: the message is copied into a QString before the GError is freed, so
// the pointer must not be used afterwards. Null gives a general text.
QString describe(GError* error) {
    const QString text =
        error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    if (error)
        g_error_free(error);
    return text;
}

quint32 headerU32(const QByteArray& file, qsizetype at) {
    return qFromLittleEndian<quint32>(file.constData() + at);
}
quint16 headerU16(const QByteArray& file, qsizetype at) {
    return qFromLittleEndian<quint16>(file.constData() + at);
}

void checkHeader(const QByteArray& file) {
    if (file.isEmpty())
        fail(QStringLiteral("The file is empty; it is not an Excel workbook."));
    // The length test comes first because the header reads below use fixed offsets, up to four
    // bytes at 0x48, with no bounds check of their own.
    if (file.size() < kHeaderSize || !file.startsWith(QByteArrayView(kSignature, 8)))
        fail(QStringLiteral(
            "The file is not an Excel 97-2003 workbook: it is not a compound document."));
    const quint16 sectorShift = headerU16(file, 0x1E);
    const quint16 miniShift = headerU16(file, 0x20);
    if (headerU16(file, 0x1C) != 0xFFFE || (sectorShift != 9 && sectorShift != 12) ||
        miniShift != 6)
        fail(QStringLiteral("The file is damaged: its compound document header is not valid."));
    // The products are taken in 64 bits so that a huge count cannot wrap round to a small one.
    // With 512-byte sectors a 10,240-byte file has room for 20; a claim of 21 needs 10,752 bytes
    // and is refused.
    const quint64 sector = quint64(1) << sectorShift;
    const quint64 size = quint64(file.size());
    const quint64 fatSectors = headerU32(file, 0x2C);
    const quint64 miniFatSectors = headerU32(file, 0x40);
    const quint64 difatSectors = headerU32(file, 0x48);
    if (fatSectors * sector > size || miniFatSectors * sector > size ||
        difatSectors * sector > size)
        fail(QStringLiteral(
            "The file is damaged: its compound document claims more blocks than it holds."));
}
} // namespace

QByteArray packWorkbookStream(const QByteArray& stream) {
    ensureLibraryReady();
    QByteArray padded = stream;
    // A 1,000-byte stream gains 3,096 zeros here, and unpackWorkbookStream returns all 4,096
    // bytes, as it does not strip the padding.
    if (padded.size() < kBigBlockThreshold)
        padded.append(kBigBlockThreshold - padded.size(), '\0');

    GsfPtr<GsfOutput> sink(gsf_output_memory_new());
    GsfPtr<GsfOutfile> container(gsf_outfile_msole_new(sink.get()));
    if (!container)
        fail(QStringLiteral(
            "The workbook file could not be made: the container could not be created."));
    GsfPtr<GsfOutput> child(gsf_outfile_new_child(container.get(), "Workbook", FALSE));
    if (!child)
        fail(QStringLiteral(
            "The workbook file could not be made: its stream could not be created."));
    const bool written = gsf_output_write(child.get(), size_t(padded.size()),
                                          reinterpret_cast<const guint8*>(padded.constData()));
    // Both closes run even when the write failed, and the three results are tested together. The
    // child is closed before the container, whose own close writes the directory and block tables.
    const bool closedChild = gsf_output_close(child.get());
    const bool closedContainer = gsf_output_close(GSF_OUTPUT(container.get()));
    if (!written || !closedChild || !closedContainer)
        fail(QStringLiteral("The workbook file could not be made: writing its container failed."));
    // The sink owns these bytes, so they are copied into the result before it is released.
    const auto* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(gsf_output_size(sink.get())));
}

QByteArray unpackWorkbookStream(const QByteArray& file) {
    checkHeader(file);
    ensureLibraryReady();
    GsfPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()),
                                                gsf_off_t(file.size()), FALSE));
    GError* error = nullptr;
    GsfPtr<GsfInfile> container(gsf_infile_msole_new(input.get(), &error));
    if (!container)
        fail(QStringLiteral("The file is damaged: its compound document cannot be read (%1).")
                 .arg(describe(error)));
    if (error)
        g_error_free(error);

    GsfPtr<GsfInput> stream(gsf_infile_child_by_name(container.get(), "Workbook"));
    if (!stream) {
        GsfPtr<GsfInput> older(gsf_infile_child_by_name(container.get(), "Book"));
        if (older)
            fail(QStringLiteral("The file is an Excel 5.0/95 workbook; only Excel 97-2003 "
                                "workbooks can be opened."));
        fail(QStringLiteral("The file is not an Excel workbook: it holds no workbook stream."));
    }
    const gsf_off_t size = gsf_input_size(stream.get());
    if (size < 0 || size > gsf_off_t(file.size()))
        fail(QStringLiteral("The file is damaged: its workbook stream is larger than the file."));

    QByteArray data(qsizetype(size), Qt::Uninitialized);
    constexpr qsizetype kChunk = 1 << 16;
    // Each pass reads up to 65,536 bytes: 150,000 bytes take passes of 65,536, 65,536 and 18,928.
    // A failed read throws, so uninitialized bytes are never returned; an empty stream skips the
    // loop.
    for (qsizetype done = 0; done < data.size();) {
        const qsizetype piece = std::min(kChunk, data.size() - done);
        if (!gsf_input_read(stream.get(), size_t(piece),
                            reinterpret_cast<guint8*>(data.data() + done)))
            fail(QStringLiteral(
                "The file is damaged: its workbook stream cannot be read to the end."));
        done += piece;
    }
    return data;
}

} // namespace workbook::xls
