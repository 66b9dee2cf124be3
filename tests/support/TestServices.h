#pragma once

#include "core/Services.h"

namespace testsupport {

// Services for a test: the real clock, a steady clock that stands still, a draw that never
// visits the maker's page, no other processes running, a browser that opens nothing and
// dialogs answered unattended. Tests change what they look at.
Services quietServices();
// The same services with every dialog through the given seam, which stays the caller's.
Services quietServices(dialogs::DialogSeam& seam);

} // namespace testsupport
