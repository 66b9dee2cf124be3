#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// Why a directory could not be read: one message that names the server, ready to show.
namespace directory {

class DirectoryError : public std::runtime_error {
public:
    explicit DirectoryError(const QString& message);
    QString message() const { return QString::fromStdString(what()); }
};

// The user stopped the read; nothing was read.
class ReadCancelled : public std::runtime_error {
public:
    ReadCancelled();
};

// The address given is a server that holds several address books and none was named: the
// window lets the user pick one, the command line lists them.
class SeveralAddressBooks : public DirectoryError {
public:
    struct Book {
        QString url;
        QString name;
    };
    SeveralAddressBooks(const QString& server, const QList<Book>& books);
    const QList<Book>& books() const { return m_books; }

private:
    QList<Book> m_books;
};

} // namespace directory
