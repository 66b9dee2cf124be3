#pragma once

#include "core/Services.h"

namespace tests {

class FreshEnvironment;

// Services for a test: the real clock, a steady clock that stands still, a draw that never
// visits the maker's page, no other processes running, a browser that opens nothing, a program
// end that ends nothing, the environment's program folder and settings store and every dialog
// through the seam (unattended unless the test gives its own; it stays the caller's). Tests
// change what they look at.
core::Services quietServices(const FreshEnvironment& environment,
                             core::DialogSeam& seam = core::unattended());
// The same with a program folder and a store of the caller's choosing.
core::Services quietServices(const QString& programFolder, std::shared_ptr<core::Store> store,
                             core::DialogSeam& seam = core::unattended());

} // namespace tests
