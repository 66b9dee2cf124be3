#pragma once

#include <QString>

#include <stdexcept>

// A file that cannot be imported: what is wrong and on which line (counting from 1). The
// readers know only bytes; the import adds the file's name to the description.
namespace phonelist {

class AddressBookError : public std::runtime_error {
public:
    AddressBookError(int line, const QString& reason);
    // The contact beginning on this line is one more than a sheet can hold.
    static AddressBookError tooManyContacts(int line);

    int line() const { return m_line; }
    QString reason() const { return m_reason; }

private:
    int m_line;
    QString m_reason;
};

} // namespace phonelist
