// The stored forms of name table texts, by platform and encoding:
// - Unicode (0) and Windows (3): UTF-16BE, except Windows PRC (3), Big5 (4)
//   and Wansung (5), whose code-page bytes (936, 950, 949) are carried one
//   byte per 16-bit unit;
// - Macintosh (1): Mac OS Roman bytes;
// - every other platform: Windows-1252 bytes.
// A stored form is given as units: 16-bit units for platforms 0 and 3, bytes
// (as units below 256) for the others, so that both widths share one search for
// texts stored inside others.
#pragma once

#include <QString>

namespace vt {

class TByteReader;
class TByteWriter;

// 2 for platforms 0 and 3, else 1.
int NameUnitWidth(int aPlatformID);
// 936, 950 or 949 for Windows encodings 3, 4 and 5; 0 for every other pair.
int NameCodePage(int aPlatformID, int aEncodingID);

// The text as stored for the pair. Code-page text that does not convert is
// stored empty; Mac OS Roman drops characters it lacks.
QString NameTextToStoredUnits(int aPlatformID, int aEncodingID, const QString &aText);
// aByteLength bytes at aReader's position read back as text. A UTF-16 text of
// odd length loses its last byte.
QString ReadNameText(TByteReader &aReader, int aPlatformID, int aEncodingID, qint64 aByteLength);
void WriteNameStoredUnits(TByteWriter &aWriter, int aPlatformID, const QString &aUnits);

} // namespace vt
