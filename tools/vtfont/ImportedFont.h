// The one way the subcommands read an input the program opens: a font file,
// face N of a collection ("FONT#N"), a WOFF file, a ".bak" backup or a
// project, told apart by the program's own rule (its name, then its first
// bytes). A font goes through the OpenType importer (a WOFF file as the font
// it wraps, a backup from the font inside it); a project loads as the program
// loads it, so a damaged one gives the project reader's message. Warnings of
// the import are collected.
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

// The glyph-name repair of the document layer's settings: the names a font
// file gives are kept (feature files written for a font, and fontTools, name
// its glyphs so), and a font without names (a post table of format 3 and no
// CFF charset) is named from its code points as the program names it.
TFixGlyphNames ProgramFixGlyphNames();
// The reference data the program's glyph naming reads (the glyph-name lists
// and the Unicode data they are made from), loaded as the program loads it
// at start unless a subcommand already has: without it a font without
// names would only get numbered names.
void RequireGlyphNamingData();

// Raises VtError for an unreadable file, a face outside the collection or a
// font, web font or project the readers refuse (with their text).
std::unique_ptr<TImportedFont> ImportFontFile(const QString &aArgument, TFixGlyphNames aFixGlyphNames);
// The same into a font the caller owns (a document's); a project file loads
// through aProject, which must be on aFont. Hands back the importer of a
// font, nil for a project; the warnings go to aWarnings.
std::unique_ptr<TOpenTypeImporter> ImportFontInto(TFontContainer &aFont, TVeltraneProject &aProject,
                                                  const QString &aArgument, TFixGlyphNames aFixGlyphNames,
                                                  QStringList &aWarnings);

} // namespace vt::tool
