// What fea-compile and fc-drive share: reading a feature source, the font
// a compile goes onto, and writing that font back with its layout tables.
#pragma once

#include "ImportedFont.h"
#include "RawSfnt.h"

#include "featurecode/compiler.output.h"

#include <functional>
#include <memory>

namespace vt {
class TAbstractFeatureSetLookup;
class TOpenTypeFeatureSet;
} // namespace vt

namespace vt::tool {

// UTF-8 unless a byte-order mark names another encoding; exit 2 when the
// file cannot be read.
QString ReadFeatureSourceFile(const QString &aPath);

// The new lookup takes the old one's place in the list, the features and
// the rules; the old one goes.
void ReplaceCompiledLookup(TOpenTypeFeatureSet &aSet, TAbstractFeatureSetLookup *aOld, TAbstractFeatureSetLookup *aNew);

// A font opened for its feature code as the program opens it (the glyph
// names the importer repairs as the program's setting asks), every glyph
// then named uniquely as the OpenType designer names them while it is
// open: a feature file can only name a glyph that has a name. Exit 2
// when the font cannot be read.
std::unique_ptr<TImportedFont> ImportFeatureCodeFont(const QString &aFontPath);

struct TCompileTarget {
    std::unique_ptr<TImportedFont> imported;
    TRawSfnt sfnt;
};

// Exit 2 when the font cannot be read.
TCompileTarget LoadCompileTarget(const QString &aFontPath);
// GSUB, GPOS, GDEF and the feature parameters' names replaced.
void SaveCompileTarget(TCompileTarget &aTarget, const QString &aOutPath);

// The compiler's messages on stdout, one a line, with its closing status
// line held back until the font is written: a compile whose font could not
// be written did not succeed, and says "Failed" after the reason.
class TCompileMessagePrinter {
public:
    void Print(TCompilerMessageLevel aLevel, const QString &aText, int aLine, int aCol);
    // Runs aWrite; when it fails, prints its error and "Failed" in place of
    // the held status line and answers the error, else prints the held line
    // and answers an empty text.
    QString Finish(const std::function<void()> &aWrite);
    // Prints the held status line as it stands.
    void FlushStatus();

private:
    QString fHeldStatus;
};

} // namespace vt::tool
