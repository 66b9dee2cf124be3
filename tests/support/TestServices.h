#pragma once

#include "core/Services.h"

namespace testsupport {

// Services for a test: the real clock, a steady clock that stands still, a draw that never
// visits the maker's page, no other processes running, a browser that opens nothing, the
// given program folder (a test's fresh one) and every dialog through the seam (unattended
// unless the test gives its own; it stays the caller's). Tests change what they look at.
Services quietServices(const QString& programFolder,
                       dialogs::DialogSeam& seam = dialogs::unattended());

} // namespace testsupport
