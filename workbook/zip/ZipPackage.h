#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Zip packages in memory, by libzip: the container of .xlsx and .ods files.
namespace workbook::zip {

// Builds a package entry by entry and gives its bytes. Throws std::runtime_error on a failure
// of the library.
class PackageWriter {
public:
    PackageWriter();
    ~PackageWriter();
    PackageWriter(const PackageWriter&) = delete;
    PackageWriter& operator=(const PackageWriter&) = delete;

    // Entries keep the order they are added in; a stored one is not compressed.
    void add(const QString& name, const QByteArray& data, bool stored = false);
    // Writes the package; nothing may be added afterwards.
    QByteArray finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Reads entries of a package held in memory, each no larger than a given limit, so that a
// small file that unpacks to gigabytes is refused rather than held. Throws std::runtime_error
// with a description for the user when the data is not a zip package or an entry is damaged
// or too large.
class PackageReader {
public:
    explicit PackageReader(const QByteArray& data);
    ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    bool contains(const QString& name) const;
    // The entry's bytes; throws when it is missing, damaged or larger than maxBytes.
    QByteArray read(const QString& name, qint64 maxBytes) const;
    // The name of the first entry, or an empty text.
    QString firstName() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// True when the data starts as a zip package does.
bool looksLikeZip(const QByteArray& data);

} // namespace workbook::zip
