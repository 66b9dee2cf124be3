#pragma once

#include <QString>

namespace settings {
class Store;
}

// The two addresses the maker chooses: kept in the settings store, with neutral defaults.
namespace appconfig {

// The maker's web page, opened now and then at start-up.
QString homePageAddress(settings::Store& store);
// The support e-mail address named in the error report.
QString supportAddress(settings::Store& store);

} // namespace appconfig
