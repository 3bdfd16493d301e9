// TGDEFOpenTypeFeatureSetWriter: builds "GDEF" from where its content lives
// in the model: the glyphs' OpenType classes (GlyphClassDef), the anchors of
// the anchor class "caret" (LigCaretList), the set's mark filtering sets
// (MarkGlyphSetsDef, filled while GSUB and GPOS are written, so GDEF comes
// last) and the font's item variation store. Version 1.3 when the store has
// data, else 1.2 when there are mark filtering sets, else 1.0. No
// AttachList and no MarkAttachClassDef: lookups filter marks through mark
// filtering sets only.
#pragma once

#include "framework/utils.exceptions.h"

#include <QByteArray>

namespace vt {

class TByteWriter;
class TOpenTypeFeatureSet;

class TGDEFOpenTypeFeatureSetWriter : public TObjectEx {
public:
    explicit TGDEFOpenTypeFeatureSetWriter(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) {}

    // Writes the table at the stream's end.
    void SaveToStream(TByteWriter &aStream);
    // Whether the font needs the table even without GSUB and GPOS: its
    // ligature carets serve the text editors' cursor, not the lookups.
    static bool HasLigatureCarets(TOpenTypeFeatureSet &aFeatureSet);

private:
    QByteArray BuildLigCaretList();
    // Empty when no glyph has a class.
    QByteArray BuildGlyphClassDef();
    QByteArray BuildMarkGlyphSetsDef();

    TOpenTypeFeatureSet *fFeatureSet;
    qint64 fStart = 0;
};

} // namespace vt
