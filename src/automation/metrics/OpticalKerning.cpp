/*
 * Runs the kerning worker over a font and files the result as a pair lookup. Recomputing an
 * existing lookup changes it in place; a new one is filled while a local pointer still owns it and
 * enters the feature set only after the worker succeeded, so a cancelled run leaves the earlier
 * lookup of that name alone.
 */
#include "automation/metrics/OpticalKerning.h"

#include "automation/metrics/OpticalKerningThread.h"
#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "framework/localization/LanguageManager.h"
#include "layout/GPOSPair.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

namespace {

const TSnippetRec kGeneratingKerning{QStringLiteral("Metrics.GeneratingKerning"),
                                     QStringLiteral("Generating kerning")};

// The pair lookup kind of the feature set's lookup factory.
constexpr int kPairLookupKind = 2;

// Keeps the font in one update for the run, also when the runner raises.
class TFontUpdate {
public:
    explicit TFontUpdate(TFontContainer &aFont) : fFont(aFont) { fFont.BeginUpdate(); }
    ~TFontUpdate() { fFont.EndUpdate(); }
    TFontUpdate(const TFontUpdate &) = delete;
    TFontUpdate &operator=(const TFontUpdate &) = delete;

private:
    TFontContainer &fFont;
};

// True when the run succeeded. A Factor of 24 reaches the engine twice, as 0.24 and as 24. The
// order of the locals matters: the worker refers to the engine and so is declared after it, and
// the update bracket closes before either is destroyed.
bool runWorker(TFontContainer &aFont, const TOpticalKerningOptions &aOptions, TDocumentUI &aUI,
               TGPOSPairLookup &aLookup, bool aExisting)
{
    TOpticalMetrics engine(aFont, nullptr);
    engine.SetUpemPerc(aOptions.Factor / 100.0);
    engine.SetFaultFactor1(aOptions.Factor);
    engine.SetFigures(ofTabular);
    engine.SetExcludeLowerUpper(aOptions.ExcludeLowerUpper);
    engine.SetExcludeLowerLower(aOptions.ExcludeLowerLower);
    engine.SetUseBaseGlyphMetrics(aOptions.UseBaseGlyphMetrics);
    engine.SetTrimValue(aOptions.TrimValue);
    engine.SetThreadCount(aOptions.ThreadCount);
    TOpticalKerningThread worker(engine, aLookup, aExisting);
    TActionStatus status;
    TFontUpdate update(aFont);
    aUI.RunProgress(worker, SnippetText(kGeneratingKerning), false, status);
    return status.Succeeded();
}

} // namespace

TGPOSPairLookup *RunOpticalKerning(TFontContainer &aFont, TOpenTypeFeatureSet &aSet,
                                   const TOpticalKerningOptions &aOptions, TDocumentUI &aUI,
                                   TGPOSPairLookup *aExisting)
{
    if (aExisting)
        return runWorker(aFont, aOptions, aUI, *aExisting, true) ? aExisting : nullptr;
    std::unique_ptr<TAbstractFeatureSetLookup> created = aSet.CreateLookup(kPairLookupKind);
    auto *lookup = static_cast<TGPOSPairLookup *>(created.get());
    lookup->SetName(kOpticalKerningLookupName);
    // A build writes its pairs into subtable 0, so that one must exist before the run.
    lookup->SubTables().Add(lookup->CreateSubTable());
    if (!runWorker(aFont, aOptions, aUI, *lookup, false))
        return nullptr;
    // Deleting by name comes before adding, since the new lookup carries the same name. The raw
    // pointer stays usable after the move, which hands over the object without relocating it.
    aSet.DeleteLookup(kOpticalKerningLookupName);
    aSet.Lookups().Add(std::move(created));
    // Beside the lookups Latin's 'kern' already has: the font's own kerning
    // and pairs made by hand stay in force for Latin text.
    aSet.AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('k', 'e', 'r', 'n'), false, lookup);
    return lookup;
}

} // namespace vt
