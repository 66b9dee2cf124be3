#pragma once

#include "core/Services.h"

namespace testsupport {

// Services for a test: the real clock, a steady clock that stands still, a draw that never visits the maker's page, no other
// processes running and a browser that opens nothing. Tests change what they look at.
Services quietServices();

} // namespace testsupport
