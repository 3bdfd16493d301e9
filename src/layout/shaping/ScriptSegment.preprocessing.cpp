// Script preprocessing of a segment before its features: mirroring in
// right-to-left text, the Thai and Lao AM split, dotted circles before marks
// that cannot combine, and canonical composition where the font has the
// composed character. Only glyphs that take part in substitution are touched.
#include "layout/shaping/GlyphRun.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/SmartText.h"
#include "layout/shaping/InvalidCombiningMarks.h"
#include "model/vocabulary/UnicodeUnit4IC.h"

namespace vt {

namespace {

constexpr quint32 kArabic = TagSignature('a', 'r', 'a', 'b');
constexpr quint32 kHebrew = TagSignature('h', 'e', 'b', 'r');
constexpr quint32 kThai = TagSignature('t', 'h', 'a', 'i');
constexpr quint32 kLao = TagSignature('l', 'a', 'o', ' ');
constexpr qint32 kDottedCircle = 0x25CC;

// The canonical decomposition, its first part decomposed again.
void DecomposeCanonically(qint32 aCodepoint, TStableIntegerList &aList)
{
    // The second argument stored with each entry is its position at the time it is appended;
    // Normalize later traces an entry back to its glyph by that number. For U+1EAD the recursion
    // goes through U+1EA1 and gives U+0061 with 0, U+0323 with 1 and U+0302 with 2. A character
    // without a decomposition gives itself as one entry.
    const TCanonical *canonical = GlobalUnicodeNames->Canonicals().ByCodePoint(aCodepoint);
    if (!canonical) {
        aList.append(TStableInteger::Create(aCodepoint, int(aList.size())));
        return;
    }
    DecomposeCanonically(canonical->DecompositionMapping1(), aList);
    if (canonical->DecompositionMapping2() > 0)
        aList.append(TStableInteger::Create(canonical->DecompositionMapping2(), int(aList.size())));
}

// Callers read UnicodeMapping() without a further test once this holds, so the mapping check must
// stay part of it.
bool TakesPart(const TGlyphPositioning *aGlyph)
{
    return aGlyph->IncludeGSUB && aGlyph->UnicodeMapping();
}

} // namespace

TGlyphContainer *TScriptSegment::GlyphOf(qint32 aCodePoint) const
{
    TGlyphContainer *glyph = nullptr;
    // Null tells the caller that the font does not map the character; each caller decides between
    // a fallback glyph and leaving the text as it is.
    return fRoot->FontContainer()->GlyphByCodepoint(aCodePoint, glyph) ? glyph : nullptr;
}

// The fallback for a missing mirrored character or dotted circle is glyph 0, which in OpenType is
// .notdef. A font without glyphs gives null.
TGlyphContainer *TScriptSegment::FirstGlyph() const
{
    TFontContainer *font = fRoot->FontContainer();
    return font->Count() > 0 ? font->Items(0) : nullptr;
}

void TScriptSegment::ScriptShapeOpenType()
{
    // The order matters: CheckCombiningMarks splits AM before it looks at marks, and Normalize
    // comes last, so it works on a run that already holds the split vowels and the inserted
    // circles.
    MirrorCharacters();
    CheckCombiningMarks();
    Normalize();
}

void TScriptSegment::MirrorCharacters()
{
    if (LTR() || !GlobalUnicodeMirroring)
        return;
    for (int i = 0; i < Count(); ++i) {
        TGlyphPositioning *glyph = Items(i);
        quint32 mirror = 0;
        // Glyphs without a character of their own have nothing to look up, and characters without
        // a mirrored partner stay as they are.
        if (!glyph->IncludeGSUB || glyph->OriginalCodepoint() < 1 ||
            !GlobalUnicodeMirroring->Exists(glyph->OriginalCodepoint(), mirror))
            continue;
        TGlyphContainer *mirrored = GlyphOf(qint32(mirror));
        // A font without the mirrored character shows glyph 0 here instead of keeping the
        // unmirrored shape.
        if (!mirrored)
            mirrored = FirstGlyph();
        // The name has to be read before ReplaceGlyph, since the trace shows the glyph on both
        // sides of the change.
        const QString oldName = glyph->GlyphName();
        glyph->ReplaceGlyph(mirrored);
        fDebugData->StoreCharacterLevelMirroring(
            QStringLiteral("Index: %1 - %2 -> %3").arg(i).arg(oldName, glyph->GlyphName()));
    }
}

void TScriptSegment::DecomposeSaraAm()
{
    if (fRoot->fAllInstances)
        return;
    if (fScript == kThai) {
        TGlyphContainer *nikhahit = GlyphOf(0x0E4D), *saraAa = GlyphOf(0x0E32);
        // Both parts must be in the font; otherwise AM stays whole, so that half of the vowel
        // cannot get lost.
        if (!nikhahit || !saraAa)
            return;
        // Walking backwards keeps the indexes still to be visited valid, because each split makes
        // the run one glyph longer from i on.
        for (int i = Count() - 1; i >= 0; --i) {
            if (Items(i)->OriginalCodepoint() != 0x0E33 || !Items(i)->IncludeGSUB)
                continue;
            fDebugData->StorePlain(
                QStringLiteral("Analyze characters; index %1 :saraam-thai -> nikhahitcomb-thai and saraaa-thai").arg(i));
            Delete(i);
            // Both inserts use the same index, so the second pushes the first to i + 1 and the
            // result reads nikhahit, saraAa.
            InsertSubGlyph(i, saraAa, nullptr);
            InsertSubGlyph(i, nikhahit, nullptr);
        }
        return;
    }
    if (fScript != kLao)
        return;
    TGlyphContainer *niggahita = GlyphOf(0x0ECD), *aa = GlyphOf(0x0EB2);
    if (!niggahita || !aa)
        return;
    // Lao AM is split here just when a mark stands between it and the consonant, hence the stop at
    // 2: the test reads i - 1 and i - 2. Without such a mark AM stays one glyph.
    for (int i = Count() - 1; i >= 2; --i) {
        const TGlyphPositioning *am = Items(i), *mark = Items(i - 1), *consonant = Items(i - 2);
        if (am->OriginalCodepoint() != 0x0EB3 || !am->IncludeGSUB || !TakesPart(mark) || !TakesPart(consonant))
            continue;
        // The glyph before the mark must not be a nonspacing mark itself, so AM after two stacked
        // marks is left whole.
        if (mark->OriginalGeneralCategory() != gcNonspacingMark ||
            consonant->OriginalGeneralCategory() == gcNonspacingMark)
            continue;
        fDebugData->StorePlain(
            QStringLiteral("Analyze characters; index %1 : vowelsignam-lao -> niggahitacomb-lao and vowelsignaa-lao")
                .arg(i));
        // consonant, NIGGAHITA, mark, AA
        Delete(i);
        // With the consonant at 4, the mark at 5 and AM at 6, AA goes to 6, then NIGGAHITA at 5
        // moves the mark to 6 and AA to 7.
        InsertSubGlyph(i, aa, nullptr);
        InsertSubGlyph(i - 1, niggahita, nullptr);
    }
}

void TScriptSegment::InsertDottedCircle(int aIndex)
{
    TGlyphContainer *circle = GlyphOf(kDottedCircle);
    if (!circle)
        circle = FirstGlyph();
    if (!circle)
        return;
    auto glyph = fRoot->NewPositioning(this, circle->PreferredCodePoint(), nullptr, fLayer, circle);
    MoveTail(aIndex, 1);
    fGlyphs.insert(std::size_t(aIndex), std::move(glyph));
    Changed(aIndex);
}

void TScriptSegment::CheckCombiningMarks()
{
    DecomposeSaraAm();
    if (fRoot->fAllInstances || fGlyphs.empty())
        return;
    std::unique_ptr<TAbstractInvalidCombiningMarks> check = TAbstractInvalidCombiningMarks::ForScript(fScript);
    if (!check)
        return;
    // A mark with no base before it in the segment is invalid whatever the script's rules say, and
    // it is not handed to the checker. The flag is not set by an inserted circle, so leading marks
    // at 0 and 1 end as circle, mark, circle, mark.
    bool baseSeen = false;
    for (int i = 0; i < Count(); ++i) {
        const TGlyphPositioning *glyph = Items(i);
        // Glyphs left out of substitution neither start a new base nor count as marks, so marks on
        // both sides of one are judged together.
        if (!TakesPart(glyph))
            continue;
        if (glyph->OriginalGeneralCategory() != gcNonspacingMark) {
            baseSeen = true;
            // The checker gathers the marks of one base; without the reset, marks of the previous
            // base would count against this one.
            check->Reset();
            continue;
        }
        bool invalid = !baseSeen;
        if (baseSeen) {
            check->AddMark(glyph->OriginalCodepoint());
            invalid = !check->IsValid();
        }
        if (!invalid)
            continue;
        InsertDottedCircle(i);
        fDebugData->StoreInvalidCombiningMarks(
            QStringLiteral("Inserted dotted circle at index %1 because of invalid combining marks").arg(i));
        // Without this step the loop would meet the same mark again at its new index and, for a
        // leading mark, insert circles without end.
        ++i; // past the circle; the mark follows
    }
}

void TScriptSegment::Normalize()
{
    if (fScript == kHebrew || !GlobalUnicodeNames)
        return;
    // Each pass takes one base of combining class 0 with the marks after it, decomposes, reorders
    // and composes them as code points, and touches the glyphs just when the font has the whole
    // result and it differs.
    for (int i = 0; i + 1 < Count(); ++i) {
        const TGlyphPositioning *first = Items(i);
        const TUnicodeMapping *mapping = first->UnicodeMapping();
        if (!first->IncludeGSUB || !mapping || mapping->CanonicalCombiningClass != 0)
            continue;
        TStableIntegerList list;
        DecomposeCanonically(first->OriginalCodepoint(), list);
        // Entries with an Index below this number come from the base; each mark collected
        // afterwards adds one entry, in glyph order.
        const int decomposed = int(list.size());
        // The texts are for the trace only.
        const bool traced = fRoot->TraceEnabled();
        QString input = traced ? QLatin1Char(' ') + first->GlyphName() : QString();
        int collected = 1;
        for (int at = i + 1; at < Count(); ++at) {
            const TGlyphPositioning *mark = Items(at);
            if (!TakesPart(mark) || mark->UnicodeMapping()->CanonicalCombiningClass <= 0)
                break;
            list.append(TStableInteger::Create(mark->OriginalCodepoint(), int(list.size())));
            if (traced)
                input += QLatin1Char(' ') + mark->GlyphName();
            ++collected;
        }
        // A base without marks is left alone, even if it has a decomposition.
        if (collected < 2)
            continue;
        // Reordering moves entries about, but the source lookup further down relies on their Index
        // still naming the place they were collected at.
        NFCReorder(list);
        if (fScript == kArabic)
            ReorderArabicMarks(list);
        // Composition works from the front and stops at the first pair without a composed
        // character. U+0061, U+0323, U+0302 becomes U+1EA1, U+0302 and then U+1EAD, with the Index
        // of the base kept.
        while (list.size() >= 2) {
            const TCanonical *composed = GlobalUnicodeNames->Canonicals().Find(list[0].Value, list[1].Value);
            if (!composed)
                break;
            list[0].Value = composed->UnicodeValue();
            list.removeAt(1);
        }
        QList<TGlyphContainer *> result;
        for (const TStableInteger &entry : list) {
            TGlyphContainer *glyph = GlyphOf(entry.Value);
            if (!glyph)
                break;
            result.append(glyph);
        }
        // One missing glyph gives up the whole cluster. Nothing in the run has been changed up to
        // here, so the original glyphs simply stay.
        if (result.size() != list.size())
            continue;
        bool unchanged = result.size() == collected;
        for (int k = 0; unchanged && k < collected; ++k)
            unchanged = Items(i + k)->Glyph() == result[k];
        if (unchanged)
            continue;
        // Each glyph stands for the character its entry came from: a mark
        // only moved is that mark's positioning still, and a composed or
        // decomposed glyph keeps its source's smart character and joining
        // type, so that an Arabic letter with its marks reordered still
        // joins its neighbours.
        std::vector<TGlyphPositioningPtr> sources;
        // Each Take(i) closes the gap, so the next glyph of the cluster is again at i.
        for (int k = 0; k < collected; ++k)
            sources.push_back(Take(i));
        // Raw pointers are kept beside the owners because an owner becomes null once its
        // positioning goes back into the run, while a second entry from the same source still
        // needs to read it.
        std::vector<const TGlyphPositioning *> source(sources.size());
        for (std::size_t k = 0; k < sources.size(); ++k)
            source[k] = sources[k].get();
        QString output;
        for (qsizetype k = 0; k < result.size(); ++k) {
            // With decomposed = 2, Index 0 and 1 lead to source 0, the base, while Index 2 leads
            // to source 1 and Index 3 to source 2.
            const int from = list[k].Index < decomposed ? 0 : 1 + list[k].Index - decomposed;
            TGlyphPositioningPtr &taken = sources[std::size_t(from)];
            // The owner can already be null here when an earlier entry from the same source took
            // it; that entry then gets a new positioning.
            if (taken && taken->Glyph() == result[k]) {
                InsertTaken(i + int(k), std::move(taken));
            } else {
                TGlyphPositioning *inserted = InsertSubGlyph(i + int(k), result[k], source[std::size_t(from)]);
                inserted->TakeOver(*source[std::size_t(from)]);
            }
            if (traced)
                output += QLatin1Char(' ') + result[k]->Name();
        }
        // A character composed into another glyph leads to that glyph.
        for (std::size_t k = 0; k < sources.size(); ++k)
            if (sources[k] && sources[k]->SmartChar() && sources[k]->SmartChar()->fDestination == source[k])
                sources[k]->SmartChar()->fDestination = Items(i);
        fDebugData->StoreNormalization(QStringLiteral("Index %1 : %2 -> %3").arg(i).arg(input, output));
    }
}

} // namespace vt
