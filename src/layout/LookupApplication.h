// What a subtable needs of the glyph sequence it is applied to. The shaping
// engine's script segment implements it; the engine lies above the layout
// model, so the subtables see the segment only through this interface.
#pragma once

#include <QString>
#include <QtGlobal>

namespace vt {

class TAbstractFeatureSetLookup;
class TBaseLayer;
class TGlyphClass;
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
    // False for a glyph that substitutions must leave alone.
    virtual bool SubstitutionAllowed(int aIndex) const = 0;
    virtual void StoreSingle(int aIndex, const TGPOSSingle &aItem, const TOTGPOSValue &aValue, int aGlyph) = 0;
    // The glyph at aIndex (aReplaced) becomes aSubstitute.
    virtual void StoreSubstitutionSingle(int aIndex, const TGSUBSimpleItem &aItem, int aSubstitute, int aReplaced) = 0;

    // Context rules: the nearest glyph after (before) the index that the
    // skip test keeps (-1 for none), the glyph's name for the trace, the
    // input-sequence flags, the nesting depth, the operate range (0: no
    // limit) and the walk's run index.
    virtual int GetNextCompGlyph(int aIndex, quint16 aFlags, const TGlyphClass *aFilterClass) const = 0;
    virtual int GetPrevCompGlyph(int aIndex, quint16 aFlags, const TGlyphClass *aFilterClass) const = 0;
    virtual QString ApplicationGlyphName(int aIndex) const = 0;
    virtual void ResetSequence() = 0;
    virtual void InSequence(int aIndex) = 0;
    virtual int SequenceIndex(int aSequence) const = 0;
    virtual int ContextDepth() const = 0;
    virtual void SetContextDepth(int aDepth) = 0;
    virtual int OperateRangeLength() const = 0;
    virtual void SetOperateRangeLength(int aLength) = 0;
    virtual int RunIndex() const = 0;
    virtual void AdvanceRunIndex(int aIndex) = 0;
    // Tries the lookup's subtables at one glyph, recorded in the trace with
    // the sequence number of the nested record.
    virtual bool ApplyNestedLookup(TAbstractFeatureSetLookup &aLookup, int aIndex, int aSequence,
                                   int aAlternateIndex) = 0;
    virtual void StoreBeginContextRule(const QString &aRuleName) = 0;
    virtual void StoreEndContextRule() = 0;
    virtual void StoreRuleMatch(const QString &aInfo) = 0;
    virtual void StoreLookupDone() = 0;
    virtual void StoreWarning(const QString &aText) = 0;
    virtual void StoreError(const QString &aText) = 0;
};

} // namespace vt
