#pragma once

#include <QString>

// The two addresses the maker chooses: kept in the settings store, with neutral defaults.
namespace appconfig {

// The maker's web page, opened now and then at start-up.
QString homePageAddress();
// The support e-mail address named in the error report.
QString supportAddress();

} // namespace appconfig
