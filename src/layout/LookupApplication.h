// What a subtable needs of the glyph sequence it is applied to. The shaping
// engine's script segment implements it; the engine lies above the layout
// model, so the subtables see the segment only through this interface.
#pragma once

#include <QString>

namespace vt {

class TBaseLayer;
class TGlyphClass;
class TGPOSPair;
class TGPOSSingle;
class TGSUBSimpleItem;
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
    // The nearest position after aIndex that the skip test keeps; -1 for none.
    virtual int GetNextCompGlyph(int aIndex, quint16 aFlags, const TGlyphClass *aFilterClass) const
    {
        for (int i = aIndex + 1; i < ApplicationGlyphCount(); ++i)
            if (!IgnoreGlyph(i, aFlags, aFilterClass))
                return i;
        return -1;
    }
    // Inside an active operate range no more glyphs than it holds may be used.
    virtual bool ValidInputCount(int aCount) const { return aCount > 0; }
    // False for a glyph that substitutions must leave alone.
    virtual bool SubstitutionAllowed(int aIndex) const = 0;
    virtual void StoreSingle(int aIndex, const TGPOSSingle &aItem, const TOTGPOSValue &aValue, int aGlyph) = 0;
    // aValue1 moves the first glyph (at aIndex), aValue2 the second (at
    // aNextIndex); the walk goes on after the second when it was consumed.
    virtual void StorePair(int aIndex, int aNextIndex, bool aSecondConsumed, const TOTGPOSValue &aValue2,
                           const TOTGPOSValue &aValue1, int aSecondGlyph, int aFirstGlyph, const TGPOSPair &aPair) = 0;
    // A line for the shaping trace; nothing when no trace is kept.
    virtual void StoreTraceInfo(const QString &) {}
    // The glyph at aIndex (aReplaced) becomes aSubstitute.
    virtual void StoreSubstitutionSingle(int aIndex, const TGSUBSimpleItem &aItem, int aSubstitute, int aReplaced) = 0;
};

} // namespace vt
