// What a subtable needs of the glyph sequence it is applied to. The shaping
// engine's script segment implements it; the engine lies above the layout
// model, so the subtables see the segment only through this interface.
#pragma once

#include <QtGlobal>

namespace vt {

class TBaseLayer;
class TGlyphClass;
class TGPOSSingle;
class TGSUBSimpleItem;
class TOTGPOSAnchor;
class TOTGPOSValue;

class TLookupApplication {
public:
    virtual ~TLookupApplication() = default;

    // Shaping has reached the trace's break point: nothing acts any more.
    virtual bool AtBreakPoint() const = 0;
    virtual int ApplicationGlyphCount() const = 0;
    // The font's glyph index of the glyph at a position.
    virtual int ApplicationGlyphAt(int aIndex) const = 0;
    // The location the glyphs are taken at; nil for the default master.
    virtual const TBaseLayer *ApplicationLayer() const = 0;
    // The lookup-flag skip test of the glyph at a position.
    virtual bool IgnoreGlyph(int aIndex, quint16 aFlags, const TGlyphClass *aFilterClass) const = 0;
    // False for a glyph that substitutions must leave alone.
    virtual bool SubstitutionAllowed(int aIndex) const = 0;
    virtual void StoreSingle(int aIndex, const TGPOSSingle &aItem, const TOTGPOSValue &aValue, int aGlyph) = 0;
    // The glyph at aIndex (aReplaced) becomes aSubstitute.
    virtual void StoreSubstitutionSingle(int aIndex, const TGSUBSimpleItem &aItem, int aSubstitute, int aReplaced) = 0;

    // Attachment. A sequence that cannot attach finds no target.
    // The glyph the glyph at aIndex attaches to, by lookup kind (3 mark to
    // base, 4 mark to mark, 6 mark to ligature, 7 cursive); -1 for none.
    virtual int GetPrecedingBaseGlyph(int, quint16, int, const TGlyphClass *) const { return -1; }
    // The ligature a glyph belongs to and its component there.
    virtual int LigatureIndexAt(int) const { return 0; }
    virtual int ComponentIndexAt(int) const { return 0; }
    // Attaches the glyph at aNextIndex to the one at aIndex by their anchors.
    virtual void StoreMark(int /*aIndex*/, int /*aNextIndex*/, bool /*aCursiveAdjust*/, bool /*aCursive*/,
                           const TOTGPOSAnchor * /*aAnchor*/, const TOTGPOSAnchor * /*aTargetAnchor*/,
                           int /*aComponentIndex*/)
    {
    }
};

} // namespace vt
