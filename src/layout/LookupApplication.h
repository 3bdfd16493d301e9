// What a subtable needs of the glyph sequence it is applied to. The shaping
// engine's script segment implements it; the engine lies above the layout
// model, so the subtables see the segment only through this interface.
#pragma once

#include <QList>
#include <QString>

#include <algorithm>

namespace vt {

class TAbstractFeatureSetLookup;
class TBaseLayer;
class TGlyphClass;
class TGPOSPair;
class TGPOSSingle;
class TGSUBSimpleItem;
class TLookupRunMemo;
class TOTGPOSAnchor;
class TOTGPOSValue;

class TLookupApplication {
public:
    virtual ~TLookupApplication() = default;

    // Shaping has reached the trace's break point: nothing acts any more.
    virtual bool AtBreakPoint() const = 0;
    // What subtables learned about glyphs during the current walk; none
    // when the segment keeps no memo (each question is then answered anew).
    virtual TLookupRunMemo *RunMemo() { return nullptr; }
    // Whether a trace may record what the subtables try and do. When the
    // segment says none does, the texts for it need not be made, and context
    // rules whose first input cannot match may be passed over unseen.
    virtual bool RecordsTrace() const { return true; }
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
    // aValue1 moves the first glyph (at aIndex), aValue2 the second (at
    // aNextIndex); the walk goes on after the second when it was consumed.
    virtual void StorePair(int /*aIndex*/, int /*aNextIndex*/, bool /*aSecondConsumed*/, const TOTGPOSValue & /*aValue2*/,
                           const TOTGPOSValue & /*aValue1*/, int /*aSecondGlyph*/, int /*aFirstGlyph*/,
                           const TGPOSPair &)
    {
    }
    // A line for the shaping trace; nothing when no trace is kept.
    virtual void StoreTraceInfo(const QString &) {}
    // The glyph at aIndex (aReplaced) becomes aSubstitute.
    virtual void StoreSubstitutionSingle(int aIndex, const TGSUBSimpleItem &aItem, int aSubstitute, int aReplaced) = 0;

    // What the multiple, alternate and ligature substitutions need besides.
    // The defaults describe a segment without operate ranges, ligature
    // numbers or marks that records nothing; the shaping engine's segment
    // overrides them all.
    // Inside a context rule's operate range a lookup may use no more glyphs
    // than the range holds (exactly as many for the Exact form).
    virtual bool ValidInputCount(int aCount) const { return aCount > 0; }
    virtual bool ValidInputCountExact(int aCount) const { return aCount > 0; }
    // The nearest glyph after the index that the skip test keeps; -1 for none.
    virtual int GetNextCompGlyph(int aIndex, quint16 aFlags, const TGlyphClass *aFilterClass) const
    {
        for (int i = aIndex + 1; i < ApplicationGlyphCount(); ++i)
            if (!IgnoreGlyph(i, aFlags, aFilterClass))
                return i;
        return -1;
    }
    virtual bool ActsAsMark(int) const { return false; }
    // The ligature a glyph belongs to and its component there; 0 for none.
    virtual int LigatureIndexAt(int) const { return 0; }
    virtual int ComponentIndexAt(int) const { return 0; }
    // A pseudo-random number from 0 to aCount - 1 from the run's own generator.
    virtual int RandomIndex(int) { return 0; }
    virtual void StoreWarning(const QString &) {}
    // The glyph at aIndex, glyph aIndexInput of the item's input class, is
    // replaced by the item's outputs (none: it is deleted).
    virtual void StoreSubstitutionMultiple(int, const TGSUBSimpleItem &, int) {}
    // The glyphs at aComponents (the first at aIndex) become aLigature.
    virtual void StoreSubstitutionLigature(int, const TGSUBSimpleItem &, int, bool, const QList<int> &) {}

    // Context rules: the nearest glyph before the index that the skip test
    // keeps (-1 for none), the glyph's name for the trace, the
    // input-sequence flags, the nesting depth, the operate range (0: no
    // limit) and the walk's run index. The defaults describe a segment
    // that runs no context rules.
    virtual int GetPrevCompGlyph(int aIndex, quint16 aFlags, const TGlyphClass *aFilterClass) const
    {
        for (int i = std::min(aIndex, ApplicationGlyphCount()) - 1; i >= 0; --i)
            if (!IgnoreGlyph(i, aFlags, aFilterClass))
                return i;
        return -1;
    }
    virtual QString ApplicationGlyphName(int) const { return {}; }
    virtual void ResetSequence() {}
    virtual void InSequence(int) {}
    virtual int SequenceIndex(int) const { return -1; }
    virtual int ContextDepth() const { return 0; }
    virtual void SetContextDepth(int) {}
    virtual int OperateRangeLength() const { return 0; }
    virtual void SetOperateRangeLength(int) {}
    virtual int RunIndex() const { return 0; }
    virtual void AdvanceRunIndex(int) {}
    // Tries the lookup's subtables at one glyph, recorded in the trace with
    // the sequence number of the nested record.
    virtual bool ApplyNestedLookup(TAbstractFeatureSetLookup &, int, int, int) { return false; }
    virtual void StoreBeginContextRule(const QString &) {}
    virtual void StoreBeginContextRuleRev() {}
    virtual void StoreEndContextRule() {}
    virtual void StoreRuleMatch(const QString &) {}
    virtual void StoreLookupDone() {}
    virtual void StoreError(const QString &) {}

    // Attachment. A sequence that cannot attach finds no target.
    // The glyph the glyph at aIndex attaches to, by lookup kind (3 mark to
    // base, 4 mark to mark, 6 mark to ligature, 7 cursive); -1 for none.
    virtual int GetPrecedingBaseGlyph(int, quint16, int, const TGlyphClass *) const { return -1; }
    // Attaches the glyph at aNextIndex to the one at aIndex by their anchors.
    virtual void StoreMark(int /*aIndex*/, int /*aNextIndex*/, bool /*aCursiveAdjust*/, bool /*aCursive*/,
                           const TOTGPOSAnchor * /*aAnchor*/, const TOTGPOSAnchor * /*aTargetAnchor*/,
                           int /*aComponentIndex*/)
    {
    }
};

} // namespace vt
