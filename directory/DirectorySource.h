#pragma once

#include "phonelist/model/ContactRow.h"

#include <QString>

#include <chrono>
#include <functional>

// Reading the people of an organisation's directory, an LDAP server or a CardDAV address book,
// told by the address's scheme. Directories are only read, never written. The people come
// sorted by last name, then first name, as the Sort command orders them in the user's locale.
namespace directory {

struct DirectoryLogin {
    QString url;
    QString user;     // empty: anonymous
    QString password; // never stored
    QString caFile;   // a CA certificate trusted beside the system's, or empty
};

struct ReadOptions {
    // The longest wait for the server to connect or to answer.
    std::chrono::milliseconds timeout{30000};
    // Asked while the read waits; true stops it with ReadCancelled. May be empty.
    std::function<bool()> cancelled;
};

// True for ldap://, ldaps://, http:// and https:// addresses.
bool isDirectoryUrl(const QString& text);

// True for "localhost" and the loopback addresses (127.0.0.0/8, ::1): a host that is
// reached without crossing the network.
bool isLoopbackHost(const QString& host);

// The address as the user sees it in messages: the scheme, host and port.
QString serverName(const QString& url);

// All people of the directory. Throws DirectoryError (or SeveralAddressBooks) with one
// message naming the server, or ReadCancelled.
phonelist::ContactRows readDirectory(const DirectoryLogin& login, const ReadOptions& options = {});

} // namespace directory
