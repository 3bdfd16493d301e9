// A font file (or face N of a collection, "FONT#N") read through the
// OpenType importer into a font container, for the subcommands that look at
// what the program makes of a font. Warnings of the import are collected.
#pragma once

#include "document/FontContainer.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <QStringList>

#include <memory>

namespace vt::tool {

struct TImportedFont {
    TFontContainer font;
    std::unique_ptr<TOpenTypeImporter> importer;
    QStringList warnings;
};

// Raises VtError for an unreadable file, a face outside the collection or a
// font the importer refuses (with the importer's text).
std::unique_ptr<TImportedFont> ImportFontFile(const QString &aArgument, TFixGlyphNames aFixGlyphNames);
// The same into a font the caller owns (a document's); the importer is
// handed back, the warnings go to aWarnings.
std::unique_ptr<TOpenTypeImporter> ImportFontInto(TFontContainer &aFont, const QString &aArgument,
                                                  TFixGlyphNames aFixGlyphNames, QStringList &aWarnings);

} // namespace vt::tool
