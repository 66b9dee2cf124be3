#pragma once

#include "directory/DirectorySource.h"

// The people below an LDAP base DN, read with OpenLDAP's client library: TLS from the start
// for ldaps://, StartTLS that must succeed for ldap:// to any host but a loopback one, the
// server's certificate checked against the system's store and the login's CA file, a simple
// bind or none, and paged results so that a server's size limit never cuts the list short.
namespace directory {

phonelist::ContactRows readLdap(const DirectoryLogin& login, const ReadOptions& options);

} // namespace directory
