#pragma once

#include <QString>

namespace core {
class Store;
} // namespace core

// The two addresses the maker chooses: kept in the settings store, with neutral defaults.
namespace core {

// The maker's web page, opened now and then at start-up.
QString homePageAddress(core::Store& store);
// The support e-mail address named in the error report.
QString supportAddress(core::Store& store);

} // namespace core
