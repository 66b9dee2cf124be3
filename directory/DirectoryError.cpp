/*
 * Builds the texts of the directory exceptions; the several-books message is put together while
 * the base class is constructed, and the books are kept beside it as data.
 */
#include "directory/DirectoryError.h"

namespace directory {
namespace {

QString listOf(const QString& server, const QList<SeveralAddressBooks::Book>& books) {
    QStringList named;
    for (const SeveralAddressBooks::Book& book : books)
        named.append(QStringLiteral("%1 (%2)").arg(book.url, book.name));
    // The joined list goes in last: a later arg() would take a percent escape in an address, such
    // as %20, for a place marker.
    return QStringLiteral("%1 holds %2 address books; give the address of one of them: %3.")
        .arg(server)
        .arg(books.size())
        .arg(named.join(QStringLiteral(", ")));
}

} // namespace

DirectoryError::DirectoryError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

ReadCancelled::ReadCancelled() : std::runtime_error("The directory read was cancelled.") {}

SeveralAddressBooks::SeveralAddressBooks(const QString& server, const QList<Book>& books)
    : DirectoryError(listOf(server, books)), m_books(books) {}

} // namespace directory
