#include "directory/DirectoryError.h"

namespace directory {
namespace {

QString listOf(const QString& server, const QList<SeveralAddressBooks::Book>& books) {
    QString text = QStringLiteral("%1 holds %2 address books; give one of them:")
                       .arg(server)
                       .arg(books.size());
    for (const SeveralAddressBooks::Book& book : books)
        text += QStringLiteral("\n  %1 (%2)").arg(book.url, book.name);
    return text;
}

} // namespace

DirectoryError::DirectoryError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

ReadCancelled::ReadCancelled() : std::runtime_error("The directory read was cancelled.") {}

SeveralAddressBooks::SeveralAddressBooks(const QString& server, const QList<Book>& books)
    : DirectoryError(listOf(server, books)), m_books(books) {}

} // namespace directory
