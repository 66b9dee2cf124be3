#pragma once

#include "workbook/render/SheetSnapshot.h"

#include <QByteArray>

class QIODevice;

namespace workbook {

// The picture file of a sheet: a snapshot written in one linear pass and read back the same
// way. A big-endian stream of
//   magic "BMSS", version (16 bits), then counts each followed by as many records:
//   column edges, row edges (32-bit pixels, from 0 and never decreasing);
//   fonts (name, size in points, bold and italic flags);
//   the characters of every line (UTF-16, little-endian, as one block);
//   for each of fills, horizontal and vertical border lines: a count, then per box its row,
//     rectangle and ARGB colour, rows never decreasing;
//   texts: a count, then per text its row, bounds, clip flag and clip, x, first baseline, line
//     step, font, colour and its lines (offset and length into the characters);
//   and the magic again as the last four bytes.
// Every count is bounded by what a sheet can hold and by the bytes that remain, so no file,
// however damaged, makes the reader allocate more than the file itself implies.
QByteArray writeSnapshot(const SheetSnapshot& snapshot);
// The same bytes written straight to a device, for a snapshot too large to hold twice.
// Throws std::runtime_error when the device takes less than it is given.
void writeSnapshot(const SheetSnapshot& snapshot, QIODevice& device);

// Throws std::runtime_error naming what is wrong for a file that is not a whole, sound
// snapshot of this or an older version.
SheetSnapshot readSnapshot(const QByteArray& file);
// The same read straight from a device open for reading, as far as its end.
SheetSnapshot readSnapshot(QIODevice& file);

constexpr quint16 kSnapshotFileVersion = 1;

} // namespace workbook
