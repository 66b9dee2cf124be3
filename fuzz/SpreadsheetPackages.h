#pragma once

#include <QByteArray>

// How the spreadsheet fuzz targets (and the suite's replay of their inputs) turn an input into
// a file: an input whose first byte is odd is the main XML part, packed with sound companions
// into a package, so the fuzzer reaches the XML parsers as well as the zip checks; any other
// input is the file itself, less that byte.
namespace fuzz {

QByteArray xlsxInput(const QByteArray& input);
QByteArray odsInput(const QByteArray& input);

} // namespace fuzz
