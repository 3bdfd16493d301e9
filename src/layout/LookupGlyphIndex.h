// What one subtable learned about single glyphs (which of its entries can
// act on a glyph, values computed over its entries), kept from one shaping
// run to the next. It holds only while everything those answers read is as
// it was: the subtable describes that as a fingerprint (its entry list's
// revision, each class's identity and glyph revision, …), compared once per
// walk of its lookup, and the index starts over whenever it differs. So an
// edit needs no notice to reach it, and nothing is ever answered stale. A
// subtable with many entries (kerning pairs) pays for that description in
// every walk; it may instead have it described only after a layout edit
// (LayoutEdits.h) or a change of its own list.
#pragma once

#include "layout/GlyphClass.h"
#include "layout/LayoutEdits.h"
#include "layout/LookupApplication.h"
#include "layout/LookupRunMemo.h"

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace vt {

// The parts of a fingerprint. A subtable describes itself into the one it
// was last checked against: each value added is compared in place with the
// one at the same position, so a check of an unchanged model allocates
// nothing, and the first difference turns the rest into a fresh copy.
class TLookupFingerprint {
public:
    // Starts a description, to be compared with the last one.
    void Restart()
    {
        fPosition = 0;
        fSame = true;
    }
    // Inline for the usual case, an equal value; the rest out of line.
    void Add(quint64 aValue)
    {
        if (fSame && fPosition < fValues.size() && fValues[fPosition] == aValue)
            ++fPosition;
        else
            AddDiffering(aValue);
    }
    // A class's identity, kind and glyph revision; a gap for none. Inline:
    // a pair subtable describes two classes for each of its pairs.
    void AddClass(const TGlyphClass *aClass)
    {
        Add(quint64(reinterpret_cast<quintptr>(aClass)));
        if (!aClass)
            return;
        Add(quint64(aClass->Source()));
        Add(aClass->GlyphsRevision());
    }
    void AddClasses(const TGlyphClassReferenceList &aClasses)
    {
        Add(quint64(aClasses.Count()));
        for (int i = 0; i < aClasses.Count(); ++i)
            AddClass(aClasses.Items(i));
    }
    // Ends the description: whether it equals the last one in full.
    bool Finish()
    {
        if (fPosition != fValues.size()) {
            fValues.resize(fPosition);
            fSame = false;
        }
        return fSame;
    }

private:
    void AddDiffering(quint64 aValue);

    std::vector<quint64> fValues;
    std::size_t fPosition = 0;
    bool fSame = true;
};

class TLookupGlyphIndex {
public:
    // The answers, valid for the model as aDescribe(TLookupFingerprint &)
    // describes it. The comparison happens once per walk when the segment
    // keeps a run memo (the model cannot change during a walk), else at
    // every question.
    template <class Describe>
    TLookupRunMemo &Answers(TLookupApplication &aSegment, Describe aDescribe)
    {
        const TLookupRunMemo *walk = aSegment.RunMemo();
        if (!walk || walk->Generation() != fCheckedGeneration) {
            fFingerprint.Restart();
            aDescribe(fFingerprint);
            Check(fFingerprint.Finish());
            fCheckedGeneration = walk ? walk->Generation() : 0;
        }
        return fAnswers;
    }

    // As Answers for a subtable whose fingerprint changes only through
    // edits that move aRevision (its own list's) or the layout's edit count
    // (LayoutEdits.h): while neither moved, the fingerprint is not described
    // at all, so a walk over an unedited model costs nothing per entry.
    template <class Describe>
    TLookupRunMemo &AnswersUnlessUnedited(TLookupApplication &aSegment, quint64 aRevision, Describe aDescribe)
    {
        const quint64 edits = TLayoutEdits::Count();
        if (fValid && edits == fCheckedEdits && aRevision == fCheckedRevision)
            return fAnswers;
        // Read before the description: an edit during it moves the count
        // past what is kept, and the next question looks again.
        fCheckedEdits = edits;
        fCheckedRevision = aRevision;
        fCheckedGeneration = 0;
        return Answers(aSegment, aDescribe);
    }

    // Moves whenever the answers start over, unique across all indexes; 0
    // before the first question. Valid after Answers in the same walk.
    quint64 Epoch() const { return fEpoch; }

private:
    void Check(bool aSame)
    {
        if (fValid && aSame)
            return;
        fAnswers.Clear();
        fValid = true;
        fEpoch = NextEpoch();
    }
    static quint64 NextEpoch();

    bool fValid = false;
    quint64 fEpoch = 0;
    // The walk (run memo generation) the fingerprint was last compared in.
    quint64 fCheckedGeneration = 0;
    // The edit count and list revision the fingerprint was last compared at.
    quint64 fCheckedEdits = 0;
    quint64 fCheckedRevision = 0;
    TLookupFingerprint fFingerprint;
    TLookupRunMemo fAnswers;
};

} // namespace vt
