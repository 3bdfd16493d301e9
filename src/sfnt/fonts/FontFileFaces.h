// The faces of a font file, read without building a font: which file is a
// single sfnt font or a collection, and each face's names, style facts and
// kind. The installed-fonts scan uses these until the quick font readers and
// the collection reader of the font file input take over; they follow the
// same rules.
#pragma once

#include "sfnt/GeneralFontInfo.h"

#include <QString>

#include <memory>
#include <vector>

namespace vt {

// A single TrueType or OpenType font: at least 200 bytes and a head record
// inside the file. Files not named .ttf or .otf must also have 6 to 40 tables
// and a known sfnt version. Never raises.
bool IsSingleFontFile(const QString &aFileName);
// A collection ("ttcf", version 1.0 or 2.0) whose font offsets lie in the
// file; aNumFonts is its font count, 0 when the header does not match.
// Never raises.
bool IsFontCollectionFile(const QString &aFileName, int &aNumFonts);

// The face of a single font file. Raises FontException "This is not a valid
// font file." for a table record past the end of the file.
std::unique_ptr<TGeneralFontInfoItem> ReadSingleFontFace(const QString &aFileName);
// Appends the faces of a collection in collection order; each carries the
// full names of all faces joined with " & " as its registry name. Raises like
// ReadSingleFontFace; the faces read before stay in aFaces.
void ReadCollectionFaces(const QString &aFileName, std::vector<std::unique_ptr<TGeneralFontInfoItem>> &aFaces);

} // namespace vt
