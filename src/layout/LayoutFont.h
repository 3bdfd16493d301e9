// What the layout model needs of the font it belongs to and of the name
// table it writes parameter names into. The font document and the sfnt
// writer live above this library, so they implement these interfaces; tests
// and the developer tool use small stand-ins.
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"

#include <QList>
#include <QString>

namespace vt {

class TFontMasters;
class TItemVariationStore;
class TVariationAxes;

// The glyph flags the layout model sets on glyphs it uses.
enum TLayoutGlyphFlag { lgfGSUB, lgfGPOS };

class TLayoutFont {
public:
    virtual ~TLayoutFont() = default;

    virtual int GlyphCount() const = 0;
    bool ValidGlyphId(int aId) const { return aId >= 0 && aId < GlyphCount(); }
    virtual QString GlyphName(int aGlyph) const = 0;
    // The first match, -1 when no glyph has that exact name.
    virtual int GlyphIndexByName(const QString &aName) const;
    virtual QList<quint32> GlyphCodePoints(int) const { return {}; }
    // The integer side bearings of the glyph's default master layer; false
    // when the glyph has no such layer.
    virtual bool GlyphSideBearings(int, int &, int &) const { return false; }
    // Marked for deletion; the outermost update of the font removes it.
    virtual bool GlyphDeletePending(int) const { return false; }
    // Sets the flag; true when the glyph did not carry it yet.
    virtual bool SetGlyphFlag(int, TLayoutGlyphFlag) { return false; }
    // Clears both layout flags on every glyph and restarts the calculation
    // of OpenType glyph types.
    virtual void ResetGlyphFlags(bool) {}
    // The glyph's calculated OpenType type; its calculated ligature
    // component count becomes the larger of its own and aLigatureComponents.
    virtual void SetGlyphOTTypeCalc(int, TGlyphOpenTypeType, int) {}
    // The glyph's own OpenType type, as a font's GDEF assigns it.
    virtual void SetGlyphOTType(int, TGlyphOpenTypeType) {}
    // The calculated OpenType type, before a stored type overrides it.
    virtual TGlyphOpenTypeType OTTypeCalc(int) const { return gotUnassigned; }
    // Mapped to a code point, or reachable through GSUB or a variation
    // sequence.
    virtual bool GlyphAccessible(int aGlyph) const { return !GlyphCodePoints(aGlyph).isEmpty(); }
    // Accessible, a member of a composite or colour glyph, or the .notdef.
    virtual bool GlyphInUse(int aGlyph) const { return GlyphAccessible(aGlyph); }
    // The glyph's script tag value, from its code point or its ligature
    // components; 4 when undetermined.
    virtual quint32 GlyphScript(int) const { return 4; }
    // The code points of aFrom are taken away and mapped to aTo.
    virtual void MoveGlyphCodePoints(int, int) {}
    virtual TVariationAxes *Axes() const { return nullptr; }

    // What the anchors need of the font and its glyphs.
    virtual TFontMasters *Masters() const { return nullptr; }
    // The OpenType glyph type in effect for the glyph.
    virtual TGlyphOpenTypeType OTTypeUsed(int) const { return gotUnassigned; }
    // The ligature component count in effect, at least 1.
    virtual int LigaCompCountUsed(int) const { return 1; }
    // The component count chosen for the glyph as a ligature.
    virtual int LigaCompCount(int) const { return 0; }
    virtual void SetLigaCompCount(int, int) {}
    // Records that the glyph's anchors changed.
    virtual void AnchorsChanged(int) {}
    // The store that the variations of GDEF and GPOS values are written to.
    virtual TItemVariationStore *ItemVariationStore() const { return nullptr; }
    // Positioning values carry their variation only in a variable font.
    virtual bool IsVariable() const { return ItemVariationStore() != nullptr && Masters() != nullptr; }
};

// The name table being built while a font is exported.
class TLayoutNameTable {
public:
    virtual ~TLayoutNameTable() = default;
    // A font-specific name ID (256 and above) that no record uses yet.
    virtual int NextFontSpecificNameId() = 0;
    // Reserves aCount consecutive unused IDs and answers the first.
    virtual int ReserveFontSpecificNameIds(int aCount) = 0;
    // A Windows Unicode record (platform 3, encoding 1).
    virtual void SetNameString(int aLanguageID, int aNameID, const QString &aText) = 0;
};

} // namespace vt
