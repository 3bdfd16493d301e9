// A font file (or face N of a collection, "FONT#N") read through the
// OpenType importer into a font container, for the subcommands that look at
// what the program makes of a font; a project file (".qzp", ".bck") is
// loaded as the program opens it. Warnings of the import are collected.
#pragma once

#include "document/FontContainer.h"
#include "document/project/VeltraneProject.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <QStringList>

#include <memory>

namespace vt::tool {

struct TImportedFont {
    TFontContainer font;
    // The importer of a font file; nil for a project.
    std::unique_ptr<TOpenTypeImporter> importer;
    // The project a project file was loaded through; nil for a font file.
    std::unique_ptr<TVeltraneProject> project;
    QStringList warnings;
};

// Whether the file starts as a project file does.
bool IsProjectFile(const QString &aPath);

// Raises VtError for an unreadable file, a face outside the collection or a
// font the importer or the project refuses (with their text).
std::unique_ptr<TImportedFont> ImportFontFile(const QString &aArgument, TFixGlyphNames aFixGlyphNames);
// The same into a font the caller owns (a document's); the importer is
// handed back, the warnings go to aWarnings.
std::unique_ptr<TOpenTypeImporter> ImportFontInto(TFontContainer &aFont, const QString &aArgument,
                                                  TFixGlyphNames aFixGlyphNames, QStringList &aWarnings);

} // namespace vt::tool
