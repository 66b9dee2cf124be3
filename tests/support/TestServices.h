#pragma once

#include "core/Services.h"

namespace testsupport {

class FreshEnvironment;

// Services for a test: the real clock, a steady clock that stands still, a draw that never
// visits the maker's page, no other processes running, a browser that opens nothing, a program
// end that ends nothing, the environment's program folder and settings store and every dialog
// through the seam (unattended unless the test gives its own; it stays the caller's). Tests
// change what they look at.
Services quietServices(const FreshEnvironment& environment,
                       dialogs::DialogSeam& seam = dialogs::unattended());
// The same with a program folder and a store of the caller's choosing.
Services quietServices(const QString& programFolder, std::shared_ptr<settings::Store> store,
                       dialogs::DialogSeam& seam = dialogs::unattended());

} // namespace testsupport
