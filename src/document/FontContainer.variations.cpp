// The font container's variable-font side: the default named instance, layer
// and display names, the effects of master and axis changes, and the glyph
// facts the layout model asks of its font.
#include "document/FontContainer.h"

#include <algorithm>

#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayers.h"

#include <optional>

namespace vt {

TVarInstance &TFontContainer::GetDefaultVarInstance() const
{
    TVarInstance *instance = nullptr;
    if (const TFontMaster *master = fFontMasters->DefaultMaster())
        if (fVarInstances->FindByCoordinates(master->Coordinates(), instance))
            return *instance;
    return fVarInstances->Dummy();
}

QString TFontContainer::GetLayerName(const TBaseLayer &aLayer) const
{
    if (aLayer.IsMaster())
        return aLayer.Name();
    TVarCoordinates coordinates;
    fVariationAxes->SetCoordinates(coordinates, aLayer.Tuple(), false);
    TVarInstance *instance = nullptr;
    if (fVarInstances->FindByCoordinates(coordinates, instance))
        if (const QString name = instance->StyleName().DefaultName(); !name.isEmpty())
            return name;
    TFontMaster *master = nullptr;
    if (fFontMasters->FindByCoordinates(coordinates, master))
        return master->Name();
    return fVariationAxes->DisplayName(coordinates);
}

QString TFontContainer::DisplayName() const
{
    QString result = fGlobalMetrics.FontName().DefaultName().trimmed();
    if (!IsVariable()) {
        const QString style = GetDefaultVarInstance().StyleName().DefaultName().trimmed();
        // An instance without a style name adds no trailing blank.
        if (style != QLatin1String("Regular") && !style.isEmpty())
            result += QLatin1Char(' ') + style;
    }
    return result.isEmpty() ? QStringLiteral("Font") : result;
}

void TFontContainer::ForceDefaultInstance()
{
    TFontMaster *master = fFontMasters->AddDefault();
    TVarInstance *instance = nullptr;
    if (!fVarInstances->FindByCoordinates(master->Coordinates(), instance)) {
        instance = fVarInstances->AddInstance();
        instance->SetInclude(fVariationAxes->Used() == 0);
        instance->SubfamilyNameID = 17;
        instance->PostScriptNameID = 6;
        fVariationAxes->DefaultCoordinates(instance->Coordinates());
    }
    instance->SetSelected(true);
    fLayerInstance->SetLayer(master);
}

void TFontContainer::AxesChanged()
{
    fHaveAxesChanged = true;
    InvalidateVariations();
    UpdateAxesValues();
}

void TFontContainer::MastersChanged()
{
    fHaveMastersChanged = true;
    fLayerInstance->SetLayer(fFontMasters->DefaultMaster());
    InvalidateVariations();
    UpdateAxesValues();
}

void TFontContainer::MastersLocationChanged()
{
    InvalidateVariations();
    UpdateAxesValues();
}

void TFontContainer::InvalidateVariations()
{
    fFontMasters->InvalidateInstance();
    for (const auto &g : fItems) {
        g->Layers().InvalidateInstance();
        g->Layers().InvalidateCompatibility();
    }
}

void TFontContainer::UpdateAxesValues()
{
    fVariationAxes->RebuildIds();
    const TFontMaster *defaultMaster = fFontMasters->DefaultMaster();
    for (const auto &axis : *fVariationAxes) {
        if (!axis->axisUsed)
            continue;
        std::optional<double> low, high;
        auto widen = [&](double aValue) {
            low = low ? std::min(*low, aValue) : aValue;
            high = high ? std::max(*high, aValue) : aValue;
        };
        if (!axis->AxisValueMaps.isEmpty()) {
            widen(axis->AxisValueMaps.first().fromCoordinate);
            widen(axis->AxisValueMaps.last().fromCoordinate);
        }
        const int location = axis->LocationIndex();
        for (const auto &master : *fFontMasters) {
            if (!master->Coordinates().ValidIndex(location))
                continue;
            const double user = axis->DesignSpaceToUser(master->Coordinates()[location]);
            widen(user);
            if (master.get() == defaultMaster)
                axis->defaultValue = user;
        }
        for (const auto &variation : fFeatureSet->Variations())
            for (const auto &condition : variation->Conditions())
                if (condition->Axis() == axis.get()) {
                    widen(condition->MinValue());
                    widen(condition->MaxValue());
                }
        if (low) {
            axis->minValue = *low;
            axis->maxValue = *high;
        }
    }
    for (const auto &master : *fFontMasters)
        master->RecalcTuple();
}

// TLayoutFont -------------------------------------------------------------------

QString TFontContainer::GlyphName(int aGlyph) const
{
    return ValidGlyphId(aGlyph) ? fItems[std::size_t(aGlyph)]->Name() : QString();
}

QList<quint32> TFontContainer::GlyphCodePoints(int aGlyph) const
{
    QList<quint32> result;
    if (ValidGlyphId(aGlyph)) {
        const TCharacterSelection &codepoints = fItems[std::size_t(aGlyph)]->fCodepoints;
        for (int i = 0; i < codepoints.Count(); ++i)
            result << quint32(codepoints[i]);
    }
    return result;
}

bool TFontContainer::GlyphSideBearings(int aGlyph, int &aLSB, int &aRSB) const
{
    if (!ValidGlyphId(aGlyph))
        return false;
    const TGlyphLayerMaster *layer = fItems[std::size_t(aGlyph)]->Layers().DefaultMaster();
    if (!layer)
        return false;
    aLSB = layer->Metrics().IntValueLSB();
    aRSB = layer->Metrics().IntValueRSB();
    return true;
}

bool TFontContainer::GlyphDeletePending(int aGlyph) const
{
    return ValidGlyphId(aGlyph) && fItems[std::size_t(aGlyph)]->fStates.Contains(gsDeletePending);
}

bool TFontContainer::SetGlyphFlag(int aGlyph, TLayoutGlyphFlag aFlag)
{
    if (!ValidGlyphId(aGlyph))
        return false;
    TGlyphContainerFlags &flags = fItems[std::size_t(aGlyph)]->fFlags;
    const TGlyphContainerFlag flag = aFlag == lgfGSUB ? gfOTLFGSUB : gfOTLFGPOS;
    if (flags.Contains(flag))
        return false;
    flags.Include(flag);
    return true;
}

void TFontContainer::ResetGlyphFlags(bool aRecalcOTType)
{
    ClearFlags({gfOTLFGPOS, gfOTLFGSUB});
    InitOTTypeCalc(aRecalcOTType);
}

void TFontContainer::SetGlyphOTType(int aGlyph, TGlyphOpenTypeType aType)
{
    if (ValidGlyphId(aGlyph))
        fItems[std::size_t(aGlyph)]->SetOTType(aType);
}

void TFontContainer::SetGlyphOTTypeCalc(int aGlyph, TGlyphOpenTypeType aType, int aLigatureComponents)
{
    if (!ValidGlyphId(aGlyph))
        return;
    TGlyphContainer &glyph = *fItems[std::size_t(aGlyph)];
    glyph.fOTTypeCalc = aType;
    glyph.fLigaCompCountCalc = std::max(glyph.fLigaCompCountCalc, aLigatureComponents);
}

TGlyphOpenTypeType TFontContainer::OTTypeUsed(int aGlyph) const
{
    return ValidGlyphId(aGlyph) ? fItems[std::size_t(aGlyph)]->OTTypeUsed() : gotUnassigned;
}

int TFontContainer::LigaCompCountUsed(int aGlyph) const
{
    return ValidGlyphId(aGlyph) ? fItems[std::size_t(aGlyph)]->LigaCompCountUsed() : 1;
}

int TFontContainer::LigaCompCount(int aGlyph) const
{
    return ValidGlyphId(aGlyph) ? fItems[std::size_t(aGlyph)]->fLigaCompCount : 0;
}

void TFontContainer::SetLigaCompCount(int aGlyph, int aCount)
{
    if (ValidGlyphId(aGlyph))
        fItems[std::size_t(aGlyph)]->SetLigaCompCount(aCount);
}

TGlyphOpenTypeType TFontContainer::OTTypeCalc(int aGlyph) const
{
    return ValidGlyphId(aGlyph) ? fItems[std::size_t(aGlyph)]->fOTTypeCalc : gotUnassigned;
}

bool TFontContainer::GlyphAccessible(int aGlyph) const
{
    if (!ValidGlyphId(aGlyph))
        return false;
    const TGlyphContainer &glyph = *fItems[std::size_t(aGlyph)];
    return !glyph.fCodepoints.IsEmpty() || glyph.fFlags.Contains(gfOTLFGSUB) || glyph.fFlags.Contains(gfUVS);
}

bool TFontContainer::GlyphInUse(int aGlyph) const
{
    return ValidGlyphId(aGlyph) && fItems[std::size_t(aGlyph)]->IsUsed();
}

quint32 TFontContainer::GlyphScript(int aGlyph) const
{
    return ValidGlyphId(aGlyph) ? fItems[std::size_t(aGlyph)]->GetScript() : 4;
}

void TFontContainer::MoveGlyphCodePoints(int aFrom, int aTo)
{
    if (!ValidGlyphId(aFrom) || !ValidGlyphId(aTo) || aFrom == aTo)
        return;
    const QList<qint32> codes = fItems[std::size_t(aFrom)]->CodePoints();
    for (qint32 c : codes)
        if (int i = 0; fCharacters->Find(c, i))
            fCharacters->Delete(i);
    AddCharacters(codes, aTo);
}

} // namespace vt
