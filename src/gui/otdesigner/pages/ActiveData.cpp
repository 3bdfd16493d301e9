/*
 * Binds a page to a lookup and subtable and collects what the page must refresh. The binding calls
 * store their pointers first and then run the virtual Init, in which a derived state can reset its
 * selections from the new subtable. Flags add up by OR until ClearChanges, so several edits can
 * share one refresh.
 */
#include "gui/otdesigner/pages/ActiveData.h"

#include "layout/FeatureSetLookup.h"
#include "layout/GlyphClass.h"
#include "layout/LayoutFont.h"

namespace vt::otdesigner {

// Null classes and glyph indices outside aFont are skipped as well.
QString PrimaryGlyphsToPreviewText(const TLayoutFont &aFont, const QList<const TGlyphClass *> &aClasses)
{
    QString text;
    for (const TGlyphClass *glyphClass : aClasses) {
        const int glyph = glyphClass ? glyphClass->GetPrimaryGlyphIndex() : -1;
        if (glyph >= 0 && glyph < aFont.GlyphCount())
            text += QLatin1Char('/') + aFont.GlyphName(glyph);
    }
    return text;
}

TActiveData::TActiveData(TBaseLayer *aLayer)
{
    fBaseLayerInstance.SetLayer(aLayer);
}

TActiveData::~TActiveData() = default;

quint16 TActiveData::Flags() const
{
    return fLookup ? fLookup->Flags() : 0;
}

// Setting the value already present requests no refresh.
void TActiveData::SetFlags(quint16 aFlags)
{
    if (!fLookup || aFlags == fLookup->Flags())
        return;
    AddChanges(cdcRepaintEditArea | cdcFlags);
    fLookup->SetFlags(aFlags);
}

TGlyphClass *TActiveData::FilterClass() const
{
    return fLookup ? fLookup->FilterClass() : nullptr;
}

void TActiveData::SetFilterClass(TGlyphClass *aClass)
{
    if (!fLookup || aClass == fLookup->FilterClass())
        return;
    AddChanges(cdcFilterClass);
    fLookup->SetFilterClass(aClass);
}

void TActiveData::ClearChanges()
{
    fRequiredUpdatesUI = 0;
}

void TActiveData::Init()
{
    AddChanges(cdcRepaintEditArea | cdcInvalidateTree | cdcFlags | cdcRebuildFilterClass);
}

// Changes only the layer: the binding stays and no refresh flag is recorded.
void TActiveData::UpdateTuple(TBaseLayer *aLayer)
{
    fBaseLayerInstance.SetLayer(aLayer);
}

void TActiveData::SetLookup(TAbstractFeatureSetLookup *aLookup)
{
    fLookup = aLookup;
    Invalidate();
}

// Goes back to the first subtable, whichever was bound before, or to none if the lookup is missing
// or empty.
void TActiveData::Invalidate()
{
    AddChanges(cdcRebuildSubTableList);
    fLookupSub = fLookup && !fLookup->SubTables().IsEmpty() ? fLookup->SubTables().Items(0) : nullptr;
    Init();
}

void TActiveData::SetLookupSub(TAbstractFeatureSetLookupSub *aLookupSub)
{
    fLookupSub = aLookupSub;
    Init();
}

// Unlike SetLookup, does not request a rebuild of the subtable list.
void TActiveData::SetSubTable(TAbstractFeatureSetLookup *aLookup, TAbstractFeatureSetLookupSub *aLookupSub)
{
    fLookup = aLookup;
    fLookupSub = aLookupSub;
    Init();
}

void TActiveData::ClearLookupSub()
{
    if (fLookupSub)
        fLookupSub->Clear();
    // Runs even without a bound subtable; after a clear it lets derived states drop selections
    // into the emptied lists.
    Init();
}

} // namespace vt::otdesigner
