/*
 * Builds and reads zip packages wholly in memory through libzip. The writer gathers entries, has
 * the library write the archive into a memory source at the end, and copies the bytes out of that
 * source; the reader opens the bytes it is given and unpacks an entry when asked. libzip gets
 * pointers to the entry and package bytes, not copies, so each class holds those bytes in its
 * state for as long as the archive may read them. Once the writer's archive is closed, both add
 * and finish throw.
 */
#include "workbook/zip/ZipPackage.h"

#include <zip.h>

#include <stdexcept>
#include <vector>

namespace workbook::zip {

namespace {
[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

QString errorText(zip_error_t* error) {
    return QString::fromUtf8(zip_error_strerror(error));
}

const QString kDamaged = QStringLiteral("The file is not a readable spreadsheet: its zip "
                                        "container is damaged");
} // namespace

struct PackageWriter::State {
    zip_source_t* source = nullptr;
    zip_t* archive = nullptr;
    std::vector<QByteArray> kept; // the library reads entries' bytes only when it writes
};

PackageWriter::PackageWriter() : m_state(std::make_unique<State>()) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty source to begin with; the library writes the finished archive into it.
    m_state->source = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (m_state->source == nullptr)
        fail(QStringLiteral("The package could not be started: %1").arg(errorText(&error)));
    m_state->archive = zip_open_from_source(m_state->source, ZIP_TRUNCATE, &error);
    if (m_state->archive == nullptr) {
        // A failed open leaves the source with the caller, and a constructor that throws runs no
        // destructor, so it is released here.
        zip_source_free(m_state->source);
        m_state->source = nullptr;
        fail(QStringLiteral("The package could not be started: %1").arg(errorText(&error)));
    }
    // The bytes stay in the source when the archive is closed.
    zip_source_keep(m_state->source);
    zip_error_fini(&error);
}

// Two references to the source may exist: the archive's, which zip_discard gives up, and the one
// taken by zip_source_keep, freed last. After finish only the second is left.
PackageWriter::~PackageWriter() {
    if (m_state->archive != nullptr)
        zip_discard(m_state->archive);
    if (m_state->source != nullptr)
        zip_source_free(m_state->source);
}

void PackageWriter::add(const QString& name, const QByteArray& data, bool stored) {
    if (m_state->archive == nullptr)
        fail(QStringLiteral("The package is already finished."));
    // Stored before its address is taken. When the vector grows it moves the QByteArray objects
    // but not the bytes they point to, so addresses given to the library earlier stay good.
    m_state->kept.push_back(data);
    const QByteArray& bytes = m_state->kept.back();
    zip_source_t* entry =
        zip_source_buffer(m_state->archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    const QByteArray utf8 = name.toUtf8();
    const zip_int64_t index =
        entry == nullptr ? -1 : zip_file_add(m_state->archive, utf8.constData(), entry,
                                             ZIP_FL_ENC_UTF_8);
    // The archive takes over the entry's source only when the add succeeds; after a failure it is
    // still ours to free.
    if (index < 0) {
        if (entry != nullptr)
            zip_source_free(entry);
        fail(QStringLiteral("The package entry %1 could not be added: %2")
                 .arg(name, QString::fromUtf8(zip_strerror(m_state->archive))));
    }
    if (zip_set_file_compression(m_state->archive, zip_uint64_t(index),
                                 stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0)
        fail(QStringLiteral("The package entry %1 could not be added: %2")
                 .arg(name, QString::fromUtf8(zip_strerror(m_state->archive))));
}

QByteArray PackageWriter::finish() {
    if (m_state->archive == nullptr)
        fail(QStringLiteral("The package is already finished."));
    // A failed close leaves the archive open, so the pointer is kept and the destructor discards
    // it.
    if (zip_close(m_state->archive) != 0)
        fail(QStringLiteral("The package could not be written: %1")
                 .arg(QString::fromUtf8(zip_strerror(m_state->archive))));
    m_state->archive = nullptr;
    m_state->kept.clear();
    zip_source_t* source = m_state->source;
    if (zip_source_open(source) != 0)
        fail(QStringLiteral("The package could not be read back: %1")
                 .arg(errorText(zip_source_error(source))));
    QByteArray out;
    char buffer[1 << 16];
    zip_int64_t n = 0;
    // Zero marks the end and a negative count an error. In full chunks, 150,000 bytes arrive as
    // 65,536, 65,536 and 18,928.
    while ((n = zip_source_read(source, buffer, sizeof buffer)) > 0)
        out.append(buffer, qsizetype(n));
    const bool failed = n < 0;
    zip_source_close(source);
    if (failed)
        fail(QStringLiteral("The package could not be read back: %1")
                 .arg(errorText(zip_source_error(source))));
    return out;
}

struct PackageReader::State {
    QByteArray data;
    zip_t* archive = nullptr;
};

PackageReader::PackageReader(const QByteArray& data) : m_state(std::make_unique<State>()) {
    // Must come before the source is made, which points into this member and not into the caller's
    // array.
    m_state->data = data;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(
        m_state->data.constData(), zip_uint64_t(m_state->data.size()), 0, &error);
    if (source == nullptr)
        fail(QStringLiteral("%1 (%2).").arg(kDamaged, errorText(&error)));
    // ZIP_CHECKCONS makes the library compare the archive's headers with each other and refuse it
    // when they disagree. On success the archive owns the source, so the destructor has only the
    // archive to discard.
    m_state->archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (m_state->archive == nullptr) {
        zip_source_free(source);
        // Copied out first, since the text belongs to the error that is finished next.
        const QString text = errorText(&error);
        zip_error_fini(&error);
        fail(QStringLiteral("%1 (%2).").arg(kDamaged, text));
    }
    zip_error_fini(&error);
}

PackageReader::~PackageReader() {
    if (m_state->archive != nullptr)
        zip_discard(m_state->archive);
}

bool PackageReader::contains(const QString& name) const {
    return zip_name_locate(m_state->archive, name.toUtf8().constData(), 0) >= 0;
}

QString PackageReader::firstName() const {
    if (zip_get_num_entries(m_state->archive, 0) < 1)
        return QString();
    // With this flag the library converts a name in the old DOS encoding, so the result can be
    // read as UTF-8.
    const char* name = zip_get_name(m_state->archive, 0, ZIP_FL_ENC_GUESS);
    return name == nullptr ? QString() : QString::fromUtf8(name);
}

QByteArray PackageReader::read(const QString& name, qint64 maxBytes) const {
    const zip_int64_t index = zip_name_locate(m_state->archive, name.toUtf8().constData(), 0);
    if (index < 0)
        fail(QStringLiteral("The file is not a readable spreadsheet: its part %1 is missing.")
                 .arg(name));
    zip_file_t* file = zip_fopen_index(m_state->archive, zip_uint64_t(index), 0);
    if (file == nullptr)
        fail(QStringLiteral("%1 (%2: %3).")
                 .arg(kDamaged, name, QString::fromUtf8(zip_strerror(m_state->archive))));
    // The size the entry claims is not trusted: reading stops past the limit whatever it says.
    QByteArray out;
    char buffer[1 << 16];
    zip_int64_t n = 0;
    bool tooLarge = false;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
        // Tested before appending, so the result never grows past the limit, and a part of exactly
        // maxBytes still passes. With a limit of 100,000, a first chunk of 65,536 fits and a
        // second of 34,465 is refused.
        if (out.size() + n > maxBytes) {
            tooLarge = true;
            break;
        }
        out.append(buffer, qsizetype(n));
    }
    // The error text belongs to the open entry, so it is copied before the close; both failures
    // are thrown only after the entry has been closed.
    const QString failure = n < 0 ? QString::fromUtf8(zip_file_strerror(file)) : QString();
    zip_fclose(file);
    if (tooLarge)
        fail(QStringLiteral("The file is not a readable spreadsheet: its part %1 unpacks to "
                            "more than %2 MB.")
                 .arg(name)
                 .arg(maxBytes / (1024 * 1024)));
    if (n < 0)
        fail(QStringLiteral("%1 (%2: %3).").arg(kDamaged, name, failure));
    return out;
}

// Tests for the signature of a local file header. A zip without entries begins with a different
// signature and gives false, as do data shorter than four bytes.
bool looksLikeZip(const QByteArray& data) {
    return data.startsWith(QByteArrayLiteral("PK\x03\x04"));
}

} // namespace workbook::zip
