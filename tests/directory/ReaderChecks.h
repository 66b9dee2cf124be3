#pragma once

#include "directory/DirectorySource.h"

// What the reader tests share: a short wait for the servers, the rows the twelve test people
// must give, and the message a read fails with.
namespace tests {

directory::ReadOptions quick();

// The twelve as rows, sorted by last then first name without the program's own sort.
phonelist::ContactRows expectedTwelve();

// The message of the DirectoryError the read throws, or "(no failure)".
QString failureOf(const directory::DirectoryLogin& login,
                  const directory::ReadOptions& options = quick());

} // namespace tests
