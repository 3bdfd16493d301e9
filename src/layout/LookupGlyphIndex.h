// What one subtable learned about single glyphs (which of its entries can
// act on a glyph, values computed over its entries), kept from one shaping
// run to the next. It holds only while everything those answers read is as
// it was: the subtable describes that as a fingerprint (its entry list's
// revision, each class's identity and glyph revision, …), compared once per
// walk of its lookup, and the index starts over whenever it differs. So an
// edit needs no notice to reach it, and nothing is ever answered stale.
#pragma once

#include "layout/LookupApplication.h"
#include "layout/LookupRunMemo.h"

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace vt {

class TGlyphClass;
class TGlyphClassReferenceList;

// The parts of a fingerprint.
class TLookupFingerprint {
public:
    void Reserve(std::size_t aCount) { fValues.reserve(aCount); }
    void Add(quint64 aValue) { fValues.push_back(aValue); }
    // A class's identity, kind and glyph revision; a gap for none.
    void AddClass(const TGlyphClass *aClass);
    void AddClasses(const TGlyphClassReferenceList &aClasses);
    bool operator==(const TLookupFingerprint &) const = default;

private:
    std::vector<quint64> fValues;
};

class TLookupGlyphIndex {
public:
    // The answers, valid for the model as aFingerprint() describes it. The
    // comparison happens once per walk when the segment keeps a run memo
    // (the model cannot change during a walk), else at every question.
    template <class MakeFingerprint>
    TLookupRunMemo &Answers(TLookupApplication &aSegment, MakeFingerprint aFingerprint)
    {
        const TLookupRunMemo *walk = aSegment.RunMemo();
        if (!walk || walk->Generation() != fCheckedGeneration) {
            Check(aFingerprint());
            fCheckedGeneration = walk ? walk->Generation() : 0;
        }
        return fAnswers;
    }

private:
    void Check(TLookupFingerprint &&aFingerprint)
    {
        if (fValid && aFingerprint == fFingerprint)
            return;
        fAnswers.Clear();
        fFingerprint = std::move(aFingerprint);
        fValid = true;
    }

    bool fValid = false;
    // The walk (run memo generation) the fingerprint was last compared in.
    quint64 fCheckedGeneration = 0;
    TLookupFingerprint fFingerprint;
    TLookupRunMemo fAnswers;
};

} // namespace vt
