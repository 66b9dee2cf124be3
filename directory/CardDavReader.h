#pragma once

#include "directory/DirectorySource.h"

// The people of a CardDAV address book (RFC 6352), read with Qt Network: PROPFIND to learn
// what the address names, an addressbook-query REPORT for the cards, each card read by the
// list's vCard reader. An address that is not an address book is resolved by discovery
// (/.well-known/carddav, current-user-principal, addressbook-home-set). Basic authentication
// is sent only over TLS or to a loopback host; redirects are followed within the same host.
namespace directory {

phonelist::ContactRows readCardDav(const DirectoryLogin& login, const ReadOptions& options);

} // namespace directory
