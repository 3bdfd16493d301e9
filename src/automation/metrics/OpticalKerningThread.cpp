/*
 * Builds or refreshes the class pairs of a kerning lookup from the engine's optical gaps. A build
 * groups the Latin characters twice, once as left and once as right glyphs, then pairs the left
 * classes with the right ones through their primary glyphs and turns the gaps into advance
 * adjustments. A refresh keeps pairs and classes and rewrites only the advances. DoWork picks one
 * of the two and ties the engine's progress and stop callbacks to the thread. Both request gaps in
 * blocks through MeasurePairs before their loops read them one by one.
 */
#include "automation/metrics/OpticalKerningThread.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/GPOSPair.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vt {

namespace {

struct TKerningCharacter {
    qint32 CodePoint;
    int Glyph;
};

// False as well when the Unicode names are not loaded or do not know the code point; the lowercase
// and uppercase exclusions then leave out nothing.
bool hasCategory(qint32 aCodePoint, TGeneralCategory aCategory)
{
    const TUnicodeMapping *info = GlobalUnicodeNames ? GlobalUnicodeNames->GetUnicodeCodePointInfo(aCodePoint)
                                                     : nullptr;
    return info && info->GeneralCategory == aCategory;
}

bool isBasicLetter(qint32 c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The kerning characters: the Latin glyphs with a code point, in glyph
// order, figures left out when they are spaced as tabular figures.
QList<TKerningCharacter> kerningCharacters(TOpticalMetrics &aEngine)
{
    TFontContainer &font = aEngine.FontContainer();
    QList<TKerningCharacter> characters;
    for (int g = 0; g < font.Count(); ++g) {
        const qint32 c = font.Items(g)->GetFirstCodePoint();
        // Glyphs without a code point drop out here. Without the script table the list stays
        // empty, and a build then makes no classes and no pairs.
        if (c <= 0 || !GlobalUnicodeScripts || GlobalUnicodeScripts->GetScript(c) != TagSignature('l', 'a', 't', 'n'))
            continue;
        if (aEngine.Figures() == ofTabular && c >= '0' && c <= '9')
            continue;
        characters.append({c, g});
    }
    return characters;
}

// The pair's advance adjustment: the optical gap less the bearings the two
// glyphs already have.
bool pairAdjustment(TOpticalMetrics &aEngine, const TKernPair *aGap, int aLeftGlyph, int aRightGlyph, int &aValue)
{
    TGlyphLayerMaster *left = aEngine.MasterLayerOf(aLeftGlyph);
    TGlyphLayerMaster *right = aEngine.MasterLayerOf(aRightGlyph);
    if (!aGap || !aGap->Found || !left || !right)
        return false;
    // The advance already leaves the left glyph's right bearing plus the right glyph's left
    // bearing between the two. With a gap of 60 and bearings of 40 and 35 the adjustment is 60 -
    // 40 - 35 = -15, so the pair moves closer.
    aValue = aGap->Value - int(RoundToInt(left->Metrics().ValueRSB())) - int(RoundToInt(right->Metrics().ValueLSB()));
    return true;
}

// Sorts characters into left and right classes. The calls have an order: Group for each side,
// Publish, then the pairs that reference the classes, and RemoveUnused last. Until Publish the
// builder owns the classes, so a run stopped while grouping frees them with the builder.
class TClassBuilder {
public:
    TClassBuilder(TOpticalMetrics &aEngine, TOpenTypeFeatureSet &aSet, const TCharList &aReference)
        : fEngine(aEngine), fSet(aSet), fReference(aReference)
    {
    }

    // False when stopped.
    bool Group(const QList<TKerningCharacter> &aCharacters, bool aLeft, double aProgressStart)
    {
        for (int i = 0; i < aCharacters.size(); ++i) {
            const TKerningCharacter &character = aCharacters[i];
            // Each side takes a quarter of the progress: with 200 characters, number 100 reports
            // 12.5 on the left side, which starts at 0, and 37.5 on the right side, which starts
            // at 25.
            if (fEngine.ProgressAndStop(character.CodePoint, aProgressStart + 25.0 * i / aCharacters.size()))
                return false;
            if (i % kCharactersPerPrefetch == 0)
                measureReferenceGaps(aCharacters.mid(i, kCharactersPerPrefetch), aLeft);
            QList<TGlyphClass *> &classes = aLeft ? fLeft : fRight;
            // A character joins the class the engine finds for it among those made so far, or else
            // opens a new one that later characters are compared with. The grouping therefore
            // depends on the order of the characters, which is glyph order.
            TGlyphClass *match =
                aLeft ? fEngine.FindMatchingGlyphClassLeft(classes, character.Glyph, true, fReference)
                      : fEngine.FindMatchingGlyphClassRight(classes, character.Glyph, true, fReference);
            if (!match) {
                fOwned.push_back(fSet.GlyphClasses().AddGlyphClass(gcsAuto, QString()));
                match = fOwned.back().get();
                classes.append(match);
            }
            match->AddUniqueGlyphByID(character.Glyph);
        }
        return true;
    }

    // The classes join the feature set, which owns them from now on.
    void Publish()
    {
        TGlyphClassList &list = fSet.GlyphClasses();
        for (auto &owned : fOwned) {
            // The side is looked up before the move, because the owning pointer is empty
            // afterwards. The raw pointers in fLeft and fRight remain in use for building the
            // pairs.
            const bool left = fLeft.contains(owned.get());
            TGlyphClass *added = list.Add(std::move(owned));
            added->SortByCodePoint();
            list.CreateUniqueAutoClassName(*added, left ? QStringLiteral("Kern_First") : QStringLiteral("Kern_Second"));
        }
        fOwned.clear();
    }

    // Classes that ended up in no pair leave the feature set.
    void RemoveUnused()
    {
        // Goes by the references taken while pairs were made, so running it earlier would drop
        // classes still needed. The two lists keep the pointers of removed classes and must not be
        // read afterwards.
        for (const QList<TGlyphClass *> *classes : {&fLeft, &fRight})
            for (TGlyphClass *glyphClass : *classes)
                if (glyphClass->RefCount() == 0)
                    fSet.GlyphClasses().Remove(glyphClass);
    }

    const QList<TGlyphClass *> &Left() const { return fLeft; }
    const QList<TGlyphClass *> &Right() const { return fRight; }

private:
    // The comparisons with a class measure the gaps of a character to the
    // reference letters: those of the next characters are measured at once,
    // over the processors, a block at a time so that a cancel is heard soon.
    static constexpr int kCharactersPerPrefetch = 32;

    void measureReferenceGaps(const QList<TKerningCharacter> &aCharacters, bool aLeft)
    {
        TFontContainer &font = fEngine.FontContainer();
        std::vector<std::pair<int, int>> pairs;
        for (const TKerningCharacter &character : aCharacters)
            for (qint32 c : fReference) {
                const int reference = font.GlyphIndexByCodepoint(c);
                // The character stands on the side being grouped and the reference letter opposite
                // it. A full block of 32 characters against 52 letters gives up to 1664 pairs in
                // one call.
                if (reference >= 0)
                    pairs.push_back(aLeft ? std::pair{character.Glyph, reference} : std::pair{reference, character.Glyph});
            }
        fEngine.MeasurePairs(pairs);
    }

    TOpticalMetrics &fEngine;
    TOpenTypeFeatureSet &fSet;
    const TCharList &fReference;
    QList<TGlyphClass *> fLeft;
    QList<TGlyphClass *> fRight;
    std::vector<std::unique_ptr<TGlyphClass>> fOwned;
};

// The order of the pair counts: with ExcludeLowerUpper set, 'a' before 'V' is left out while 'V'
// before 'a' stays. Both options look only at pairs whose left character is lowercase.
bool excluded(const TOpticalMetrics &aEngine, qint32 aLeft, qint32 aRight)
{
    const bool lowerLeft = hasCategory(aLeft, gcLowercaseLetter);
    if (aEngine.ExcludeLowerUpper() && lowerLeft && hasCategory(aRight, gcUppercaseLetter))
        return true;
    return aEngine.ExcludeLowerLower() && lowerLeft && hasCategory(aRight, gcLowercaseLetter);
}

// The code point that stands for the whole class, or -1 when its primary glyph index lies outside
// the font.
qint32 primaryCodePoint(TFontContainer &aFont, const TGlyphClass &aClass)
{
    const int glyph = aClass.GetPrimaryGlyphIndex();
    return glyph >= 0 && glyph < aFont.Count() ? aFont.Items(glyph)->GetFirstCodePoint() : -1;
}

} // namespace

void BuildOpticalKerning(TOpticalMetrics &aEngine, TGPOSPairLookup &aLookup, const std::function<bool()> &aStopped)
{
    if (aStopped())
        return;
    const QList<TKerningCharacter> characters = kerningCharacters(aEngine);
    TCharList reference;
    // The basic letters present in the font are the yardstick for grouping: characters are
    // compared by their gaps to these letters and not to the whole Latin set.
    for (const TKerningCharacter &character : characters)
        if (isBasicLetter(character.CodePoint))
            reference.append(character.CodePoint);
    auto *subTable = static_cast<TGPOSPairLookupSub *>(aLookup.SubTables().Items(0));
    TOpenTypeFeatureSet &set = *aLookup.FeatureSet();
    TFontContainer &font = aEngine.FontContainer();
    TClassBuilder builder(aEngine, set, reference);
    // A stop in either pass returns before Publish, while the builder still owns the new classes.
    if (!builder.Group(characters, true, 0) || !builder.Group(characters, false, 25))
        return;
    builder.Publish();
    // Kept as a double so that the progress formula below divides without truncating. Every
    // character lands in one class per side, so there are at most count classes on each side and
    // the result stays below 100: with count 200, i 40 and j 100 it is 50 + 50 * 8100 / 40000,
    // about 60.1.
    const double count = characters.size();
    for (int i = 0; i < builder.Left().size(); ++i) {
        TGlyphClass *left = builder.Left()[i];
        const qint32 l = primaryCodePoint(font, *left);
        // The row's gaps are measured at once, over the processors; the loop
        // below finds them in the cache.
        std::vector<std::pair<int, int>> row;
        for (const TGlyphClass *right : builder.Right()) {
            const qint32 r = primaryCodePoint(font, *right);
            int leftGlyph = -1, rightGlyph = -1;
            if (!excluded(aEngine, l, r) && aEngine.PairGlyphsOfChars(l, r, leftGlyph, rightGlyph))
                row.push_back({leftGlyph, rightGlyph});
        }
        aEngine.MeasurePairs(row);
        for (int j = 0; j < builder.Right().size(); ++j) {
            TGlyphClass *right = builder.Right()[j];
            const qint32 r = primaryCodePoint(font, *right);
            int value = 0;
            // The exclusion is tested first, so the engine is not asked about excluded pairs. A
            // TrimValue of 5 drops an adjustment of -4 and keeps -5; with 0 even pairs whose
            // adjustment is 0 are written.
            if (!excluded(aEngine, l, r)
                && pairAdjustment(aEngine, aEngine.KernValueOfChars(l, r), left->GetPrimaryGlyphIndex(),
                                  right->GetPrimaryGlyphIndex(), value)
                && std::abs(value) >= aEngine.TrimValue()) {
                left->Reference();
                right->Reference();
                auto pair = std::make_unique<TGPOSPair>(&set, left, right);
                // Both sides are emptied and only the first glyph's advance on the default master
                // is set: the kerning widens or narrows the space after the left glyph.
                pair->LayersFirst().SetEmpty();
                pair->LayersSecond().SetEmpty();
                pair->LayersFirst().DefaultMaster()->Value().SetXAdvance(value);
                subTable->Items().Add(std::move(pair));
            }
            if (aEngine.ProgressAndStop(l, 50 + 50 * (j + count * i) / (count * count)))
                return;
        }
    }
    builder.RemoveUnused();
}

// Rewrites the advance of each pair that can be measured and neither adds nor removes pairs. The
// exclusions and the trim value are not applied here, so a pair whose adjustment shrinks to 0
// stays in the lookup.
void UpdateOpticalKerning(TOpticalMetrics &aEngine, TGPOSPairLookup &aLookup)
{
    int items = 0;
    for (const auto &sub : aLookup.SubTables())
        items += sub->GetItemCount();
    // Besides saving the work, this keeps the percentage below from dividing by zero.
    if (items == 0)
        return;
    TFontContainer &font = aEngine.FontContainer();
    // The pairs' gaps are measured a block at a time over the processors, so
    // that a cancel is still heard soon.
    constexpr int kPairsPerPrefetch = 256;
    int counted = 0;
    for (const auto &sub : aLookup.SubTables()) {
        auto *pairs = static_cast<TGPOSPairLookupSub *>(sub.get());
        for (int p = 0; p < pairs->Items().Count(); ++p) {
            // Runs at the head of each block: a subtable of 600 pairs is measured at 0, 256 and
            // 512, the last block holding 88.
            if (p % kPairsPerPrefetch == 0) {
                std::vector<std::pair<int, int>> block;
                for (int q = p; q < std::min(p + kPairsPerPrefetch, int(pairs->Items().Count())); ++q)
                    block.push_back({pairs->Items().Items(q)->ClassFirst()->GetPrimaryGlyphIndex(),
                                     pairs->Items().Items(q)->ClassSecond()->GetPrimaryGlyphIndex()});
                aEngine.MeasurePairs(block);
            }
            TGPOSPair *pair = pairs->Items().Items(p);
            // Counted before the skip below, so pairs without a measurement still move the
            // percentage on: the third of four reports 75.
            ++counted;
            const int leftGlyph = pair->ClassFirst()->GetPrimaryGlyphIndex();
            const int rightGlyph = pair->ClassSecond()->GetPrimaryGlyphIndex();
            const qint32 l = primaryCodePoint(font, *pair->ClassFirst());
            const TKernPair *gap =
                aEngine.KernValueOfGlyphIndexes(leftGlyph, rightGlyph, primaryCodePoint(font, *pair->ClassSecond()), l);
            int value = 0;
            // Without a usable gap or master layer the pair keeps the advance it had.
            if (!pairAdjustment(aEngine, gap, leftGlyph, rightGlyph, value))
                continue;
            if (TGPOSValueLayerMasterPrimary *layer = pair->LayersFirst().DefaultMaster())
                layer->Value().SetXAdvance(value);
            // A cancel ends the whole update, not only this subtable.
            if (aEngine.ProgressAndStop(l, 100.0 * counted / items))
                return;
        }
    }
}

// The engine and the lookup are held by reference, so both must outlive the thread object.
TOpticalKerningThread::TOpticalKerningThread(TOpticalMetrics &aEngine, TGPOSPairLookup &aLookup,
                                             bool aPerformOnExistingLookup)
    : TProgressThreadEx(QStringLiteral("OpticalKerning")), fOpticalMetrics(aEngine), fLookup(aLookup),
      fPerformOnExistingLookup(aPerformOnExistingLookup)
{
}

bool TOpticalKerningThread::stopRequested()
{
    return CheckAbort() || TThreadEx::Terminated();
}

void TOpticalKerningThread::DoWork()
{
    fOpticalMetrics.SetRasterHeight(TCharacterRaster::kBitmapHeight);
    fOpticalMetrics.SetProgressEvent([this](TOpticalMetrics *, const QString &aText, double aPercentage) {
        ReportProgress(aText, int(RoundToInt(aPercentage)));
    });
    fOpticalMetrics.SetCheckTerminatedEvent([this](TOpticalMetrics *, bool &aStop) { aStop = stopRequested(); });
    fOpticalMetrics.Clear();
    if (fPerformOnExistingLookup)
        UpdateOpticalKerning(fOpticalMetrics, fLookup);
    else
        BuildOpticalKerning(fOpticalMetrics, fLookup, [this] { return stopRequested(); });
    // The callbacks capture this thread, and the engine outlives it, so they are taken off before
    // the work ends.
    fOpticalMetrics.SetProgressEvent({});
    fOpticalMetrics.SetCheckTerminatedEvent({});
    // Neither routine reports whether it finished, so the stop is asked for again here. A cancel
    // that arrives after the last pair therefore also ends the run as aborted.
    if (stopRequested())
        RaiseAborted();
}

} // namespace vt
