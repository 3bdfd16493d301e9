/*
 * Holds the arithmetic, interpolation, copying and stream formats of positioning values that are
 * kept as one layer per master. A location is answered from a master's own layer where an enabled
 * one exists, otherwise from an interpolator prepared over the layers present at that moment, so
 * new layers are filled before they join the list. Reading a binary ValueRecord goes the other
 * way: the default value is read first, masters found through its VariationIndex tables get
 * layers, and deltas are added on top. Several operations need a default layer or a default master
 * and raise an error without one.
 */
#include "layout/GPOSValue.h"

#include "layout/FeatureSetStream.h"
#include "layout/GPOSValueInterpolator.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/VariationIndexMasters.h"
#include "model/variations/ItemVariationStore.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <cstdlib>

namespace vt {

using fdt::ReadInteger;
using fdt::ReadSmallInt;
using fdt::WriteInteger;
using fdt::WriteSmallInt;

namespace {

constexpr quint16 kVariationIndexFormat = 0x8000;

// A prepared interpolator over the layers as they stand.
std::unique_ptr<TGPOSValueInterpolator> PreparedInterpolator(const TGPOSValueLayers &aLayers)
{
    // Static, so it outlives the returned interpolator. The interpolator also refers to aLayers,
    // which must stay alive while it is used.
    static const TVariationAxes kNoAxes;
    const TVariationAxes *axes = aLayers.VariationAxes();
    auto interpolator = std::make_unique<TGPOSValueInterpolator>(axes ? *axes : kNoAxes, aLayers);
    interpolator->Prepare();
    return interpolator;
}

// Clears a layer's ignore mark on every exit, exceptions included.
class TIgnoreBracket {
public:
    explicit TIgnoreBracket(TGPOSValueLayerMasterPrimary &aLayer) : fLayer(aLayer) { fLayer.SetIgnore(true); }
    ~TIgnoreBracket() { fLayer.SetIgnore(false); }

private:
    TGPOSValueLayerMasterPrimary &fLayer;
};

// A VariationIndex met while one ValueRecord is read: the device entry (4
// to 7) it was found in and where its deltas live in the store.
struct TVarValValueRecord {
    // The entry less vfXPlaDevice gives the field the delta belongs to: entry 6 is the device of
    // field 2, the x advance.
    int ValueFormat;
    quint16 deltaSetOuterIndex;
    quint16 deltaSetInnerIndex;
};

} // namespace

void TOTGPOSValue::Assign(const TOTGPOSValue &aValue)
{
    fXPlacement = aValue.fXPlacement;
    fYPlacement = aValue.fYPlacement;
    fXAdvance = aValue.fXAdvance;
    fYAdvance = aValue.fYAdvance;
    TLayoutEdits::Note();
}

void TOTGPOSValue::Clear()
{
    fXPlacement = fYPlacement = fXAdvance = fYAdvance = 0;
    TLayoutEdits::Note();
}

bool TOTGPOSValue::Matches(const TOTGPOSValue *aValue) const
{
    return aValue && fXPlacement == aValue->fXPlacement && fYPlacement == aValue->fYPlacement
        && fXAdvance == aValue->fXAdvance && fYAdvance == aValue->fYAdvance;
}

// The tolerance applies to each field separately and is inclusive: with aMaxDiff 2, advances of 10
// and 12 count as equal, 10 and 13 do not.
bool TOTGPOSValue::HasEqualValues(const TOTGPOSValue &aValue, int aMaxDiff) const
{
    for (int entry = vfXPlacement; entry <= vfYAdvance; ++entry)
        if (std::abs(ValueByFormat(entry) - aValue.ValueByFormat(entry)) > aMaxDiff)
            return false;
    return true;
}

// Bit n stands for entry n, so a value with only an x advance of -20 gives 1 << 2 = 4, and an
// all-zero value gives 0.
quint16 TOTGPOSValue::ValueFormats() const
{
    return quint16((fXPlacement != 0 ? 1u << vfXPlacement : 0u) | (fYPlacement != 0 ? 1u << vfYPlacement : 0u)
                   | (fXAdvance != 0 ? 1u << vfXAdvance : 0u) | (fYAdvance != 0 ? 1u << vfYAdvance : 0u));
}

int TOTGPOSValue::ValueByFormat(int aValueFormat) const
{
    switch (aValueFormat) {
    case vfXPlacement: return fXPlacement;
    case vfYPlacement: return fYPlacement;
    case vfXAdvance: return fXAdvance;
    case vfYAdvance: return fYAdvance;
    default: return 0;
    }
}

// Values are narrowed to 16 bits without a range check, so 40000 is stored as -25536. An unknown
// entry returns before the edit is noted.
void TOTGPOSValue::SetValueByFormat(int aValueFormat, int aValue)
{
    switch (aValueFormat) {
    case vfXPlacement: fXPlacement = qint16(aValue); break;
    case vfYPlacement: fYPlacement = qint16(aValue); break;
    case vfXAdvance: fXAdvance = qint16(aValue); break;
    case vfYAdvance: fYAdvance = qint16(aValue); break;
    default: return;
    }
    TLayoutEdits::Note();
}

QString TOTGPOSValue::ToInfoString() const
{
    if (Empty())
        return QStringLiteral("no change");
    QString result;
    if (fXPlacement != 0 || fYPlacement != 0)
        result = QStringLiteral("xy (%1, %2)").arg(fXPlacement).arg(fYPlacement);
    if (fXAdvance != 0 || fYAdvance != 0)
        result += QStringLiteral(" wh (%1, %2)").arg(fXAdvance).arg(fYAdvance);
    // The advance part starts with a blank to separate it from the placement; trimming removes
    // that blank when there is no placement.
    return result.trimmed();
}

void TOTGPOSValue::LoadFromStreamVX14(QIODevice &aStream)
{
    fXPlacement = ReadSmallInt(aStream);
    fYPlacement = ReadSmallInt(aStream);
    fXAdvance = ReadSmallInt(aStream);
    fYAdvance = ReadSmallInt(aStream);
    TLayoutEdits::Note();
}

void TOTGPOSValue::SaveToStreamVX14(QIODevice &aStream) const
{
    WriteSmallInt(aStream, fXPlacement);
    WriteSmallInt(aStream, fYPlacement);
    WriteSmallInt(aStream, fXAdvance);
    WriteSmallInt(aStream, fYAdvance);
}

void TGPOSValueLayerMasterPrimary::Assign(const TGPOSValueLayerMasterPrimary &aSource)
{
    fMaster = aSource.fMaster;
    Value().Assign(aSource.Value());
}

// fLayer either borrows the master's own layer, which still belongs to aLayers, or points to the
// one in fOwned. A borrowed layer is the live one, so writing through Layer() changes the list. A
// disabled layer is interpolated even if it has a value of its own.
TGPOSLayerInstance::TGPOSLayerInstance(const TGPOSValueLayers &aLayers, const TBaseLayer &aLayer)
{
    if (aLayer.Enabled()) {
        if (TGPOSValueLayerMasterPrimary *own = aLayers.FindByLayer(&aLayer)) {
            fLayer = own;
            return;
        }
    }
    fOwned = std::make_unique<TGPOSValueLayerInterpolated>(aLayer.Tuple());
    fLayer = fOwned.get();
    // Generate leaves its target untouched when the list has no default layer, so the result is
    // then a zero value.
    PreparedInterpolator(aLayers)->Generate(*fLayer);
}

TItemVariationStore *TGPOSValueLayers::ItemVariationStore() const
{
    return fFeatureSet && fFeatureSet->Font() ? fFeatureSet->Font()->ItemVariationStore() : nullptr;
}

bool TGPOSValueLayers::IsVariable() const
{
    return fFeatureSet && fFeatureSet->Font() && fFeatureSet->Font()->IsVariable();
}

TFontMaster *TGPOSValueLayers::DefaultFontMaster() const
{
    TFontMasters *masters = FontMasters();
    if (!masters || !masters->DefaultMaster())
        throw Exception(QStringLiteral("The font has no default master"));
    return masters->DefaultMaster();
}

TGPOSValueLayerMasterPrimary *TGPOSValueLayers::AddMaster(TFontMaster *aMaster)
{
    return Add(std::make_unique<TGPOSValueLayerMasterPrimary>(aMaster));
}

void TGPOSValueLayers::InterpolateInto(TGPOSValueLayerMaster &aLayer) const
{
    // The instance may own the layer it hands out, so it has to live until the value has been
    // copied.
    const TGPOSLayerInstance instance(*this, aLayer.BaseLayer());
    aLayer.Value().Assign(instance.Layer()->Value());
}

// An existing layer is returned with its value unchanged, whatever aInterpolate says. A new one
// starts at zero unless interpolation is asked for and the list already has layers to interpolate
// from.
TGPOSValueLayerMasterPrimary *TGPOSValueLayers::ForceMaster(TFontMaster *aMaster, bool aInterpolate)
{
    if (TGPOSValueLayerMasterPrimary *found = FindByLayer(aMaster))
        return found;
    auto layer = std::make_unique<TGPOSValueLayerMasterPrimary>(aMaster);
    // Filled before it is appended, so it is no source of its own value.
    if (aInterpolate && !IsEmpty())
        InterpolateInto(*layer);
    return Add(std::move(layer));
}

std::unique_ptr<TGPOSLayerInstance> TGPOSValueLayers::InstanceNeededEx(const TBaseLayer &aLayer) const
{
    return std::make_unique<TGPOSLayerInstance>(*this, aLayer);
}

// Unlike ForceMaster, this generates from the interpolator directly and accepts a null master,
// which does nothing.
void TGPOSValueLayers::ForceDefault(TFontMaster *aMaster)
{
    if (!aMaster || FindByLayer(aMaster))
        return;
    auto layer = std::make_unique<TGPOSValueLayerMasterPrimary>(aMaster);
    PreparedInterpolator(*this)->Generate(*layer);
    Add(std::move(layer));
}

// New layers are collected first and appended together at the end. That way each is computed from
// the layers that were there at the start, and the list does not change while the prepared
// interpolator refers to it.
void TGPOSValueLayers::ForceIntersections()
{
    TFontMasters *masters = FontMasters();
    if (!masters)
        return;
    const auto interpolator = PreparedInterpolator(*this);
    std::vector<std::unique_ptr<TGPOSValueLayerMasterPrimary>> added;
    for (const auto &master : *masters) {
        if (FindByLayer(master.get()))
            continue;
        auto layer = std::make_unique<TGPOSValueLayerMasterPrimary>(master.get());
        interpolator->Generate(*layer);
        added.push_back(std::move(layer));
    }
    for (auto &layer : added)
        Add(std::move(layer));
}

TGPOSValueLayerMasterPrimary *TGPOSValueLayers::Reinterpolate(TFontMaster *aFontMaster)
{
    TGPOSValueLayerMasterPrimary *layer = FindByLayer(aFontMaster);
    if (!layer) {
        auto fresh = std::make_unique<TGPOSValueLayerMasterPrimary>(aFontMaster);
        InterpolateInto(*fresh);
        return Add(std::move(fresh));
    }
    // The mark must be set before the interpolator is prepared, because that is when the sources
    // are collected; otherwise the old value would feed into its own replacement.
    const TIgnoreBracket ignore(*layer);
    // Computed in a separate layer, so the list's own layer is overwritten only once the result is
    // complete.
    TGPOSValueLayerInterpolated computed(aFontMaster->Tuple());
    PreparedInterpolator(*this)->Generate(computed);
    layer->Value().Assign(computed.Value());
    return layer;
}

void TGPOSValueLayers::SetEmpty()
{
    Clear();
    AddMaster(DefaultFontMaster());
}

void TGPOSValueLayers::ClearValues()
{
    for (const auto &layer : *this)
        layer->Clear();
}

// Copies the default layer's value over the other layers, which removes all variation but keeps
// the layers. Raises the range error if there is no default layer.
void TGPOSValueLayers::LayersToDefault()
{
    const TGPOSValueLayerMasterPrimary *def = DefaultMaster();
    if (!def)
        RaiseArgumentOutOfRange();
    for (const auto &layer : *this)
        if (layer.get() != def)
            layer->Value().Assign(def->Value());
}

// Layers are compared position by position, so the same layers in another order do not match.
// Locations are compared rather than master pointers, which lets values from different fonts be
// equal.
bool TGPOSValueLayers::Matches(const TGPOSValueLayers &aOther) const
{
    if (Count() != aOther.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        const TGPOSValueLayerMasterPrimary *own = Items(i);
        const TGPOSValueLayerMasterPrimary *other = aOther.Items(i);
        if (own->BaseLayer().Tuple() != other->BaseLayer().Tuple() || !own->Value().Matches(&other->Value()))
            return false;
    }
    return true;
}

quint16 TGPOSValueLayers::GetValueFormats() const
{
    const TGPOSValueLayerMasterPrimary *def = DefaultMaster();
    if (!def)
        RaiseArgumentOutOfRange();
    // Every pair's values are asked this when a subtable is written: the
    // fields are compared directly rather than entry by entry.
    const TOTGPOSValue &base = def->Value();
    // Collects the differing fields as bits 0 to 3; the shift at the end turns them into the
    // device bits 4 to 7. For a default x advance of 0 and another layer's -10, the base gives 0
    // and differing is 4, so the result is 64: a device entry without a plain advance entry.
    unsigned differing = 0;
    for (const auto &layer : *this) {
        const TOTGPOSValue &value = layer->Value();
        differing |= (value.XPlacement() != base.XPlacement() ? 1u << vfXPlacement : 0u)
            | (value.YPlacement() != base.YPlacement() ? 1u << vfYPlacement : 0u)
            | (value.XAdvance() != base.XAdvance() ? 1u << vfXAdvance : 0u)
            | (value.YAdvance() != base.YAdvance() ? 1u << vfYAdvance : 0u);
    }
    return quint16(base.ValueFormats() | (differing << vfXPlaDevice));
}

TFontMaster *TMasterMatches::Find(const TFontMasters &aMasters, const TBaseLayer &aSource)
{
    // The memo holds for one set of target masters; results found in another set would point into
    // the wrong font.
    if (&aMasters != fMasters) {
        fMasters = &aMasters;
        fFound.clear();
    }
    // Sources are recognised by address, so they must stay alive and in place as long as the memo
    // is used. A linear search suits the few masters of a font.
    for (const auto &[source, master] : fFound)
        if (source == &aSource)
            return master;
    TFontMaster *master = nullptr;
    aMasters.FindByNameAt(aSource, master);
    // A failed search is remembered too, as null, so it is not repeated for every value of the
    // list.
    fFound.emplace_back(&aSource, master);
    return master;
}

void TGPOSValueLayers::Assign(const TGPOSValueLayers &aSource)
{
    TMasterMatches matches;
    Assign(aSource, matches);
}

// Replaces the layers by those of aSource, matching masters in one of three ways: by identity
// within one feature set, directly when both fonts have a single master, and otherwise through
// aMatches. Source layers whose master has no counterpart are dropped.
void TGPOSValueLayers::Assign(const TGPOSValueLayers &aSource, TMasterMatches &aMatches)
{
    // Needed because the Clear below would otherwise empty the source as well.
    if (&aSource == this)
        return;
    Clear();
    TFontMasters *masters = FontMasters();
    if (!masters)
        return;
    if (aSource.fFeatureSet == fFeatureSet) {
        for (const auto &source : aSource) {
            TFontMaster *master = nullptr;
            if (masters->FindByLayer(source->Master(), master))
                ForceMaster(master, false)->Value().Assign(source->Value());
        }
        return;
    }
    const TFontMasters *sourceMasters = aSource.FontMasters();
    // Two single-master fonts correspond whatever their masters are called, so no name search is
    // made.
    if (masters->Count() == 1 && sourceMasters && sourceMasters->Count() == 1 && aSource.Count() == 1) {
        ForceMaster(DefaultFontMaster(), false)->Value().Assign(aSource.First()->Value());
        return;
    }
    Reserve(aSource.Count());
    for (const auto &source : aSource)
        if (TFontMaster *master = aMatches.Find(*masters, source->BaseLayer()))
            ForceMaster(master, false)->Value().Assign(source->Value());
}

// Works in two passes over the device entries: the first finds the VariationIndex tables and
// creates the layers they call for, the second adds the deltas. A delta applies to all layers,
// including those that another field's table brought in, so the full set must exist first.
void TGPOSValueLayers::ReadValueRecord(TByteReader &aStream, qint64 aParentTableStartPos, quint16 aFields)
{
    TFontMaster *defaultMaster = DefaultFontMaster();
    const TValueFormats fields = TValueFormats::FromBits(aFields);
    // Records read one after the other into the same scratch layers (a
    // class kerning's matrix) keep their one default layer instead of
    // making it anew for every record.
    TGPOSValueLayerMasterPrimary *layer = Count() == 1 && First()->Master() == defaultMaster ? First() : nullptr;
    if (layer) {
        layer->Clear();
    } else {
        Clear();
        layer = AddMaster(defaultMaster);
    }
    TOTGPOSValue &value = layer->Value();
    // The record stores its fields in ascending order of their bits, and absent fields take no
    // space, so this loop and the next must run upwards and read just what aFields announces.
    for (int entry = vfXPlacement; entry <= vfYAdvance; ++entry)
        if (fields.Contains(TValueFormat(entry)))
            value.SetValueByFormat(entry, aStream.ReadInt16());

    quint16 offsets[4] = {0, 0, 0, 0};
    for (int entry = vfXPlaDevice; entry <= vfYAdvDevice; ++entry)
        if (fields.Contains(TValueFormat(entry)))
            offsets[entry - vfXPlaDevice] = aStream.ReadUInt16();
    // Device tables hint pixel sizes, which outlines here never need; a
    // static font's offsets are therefore skipped unread. Without any
    // offset (most records of a kerning) the one default layer is the value.
    if ((offsets[0] | offsets[1] | offsets[2] | offsets[3]) == 0 || !IsVariable())
        return;

    const qint64 after = aStream.Position();
    TFontMasters *masters = FontMasters();
    TItemVariationStore *store = ItemVariationStore();
    TVariationIndexMasters unshared;
    // The feature set's shared lookup is used while one is set; otherwise a local one serves this
    // record alone.
    TVariationIndexMasters &indexMasters = fFeatureSet->ReadingMasters() ? *fFeatureSet->ReadingMasters() : unshared;
    std::vector<TVarValValueRecord> records;
    for (int entry = vfXPlaDevice; entry <= vfYAdvDevice; ++entry) {
        const quint16 offset = offsets[entry - vfXPlaDevice];
        // Offset 0 means the field has no table.
        if (offset < 1)
            continue;
        aStream.Seek(aParentTableStartPos + offset);
        const quint16 outer = aStream.ReadUInt16();
        const quint16 inner = aStream.ReadUInt16();
        // The third word is the table's format. Other formats are pixel hints, and their first two
        // words are no store indices.
        if (aStream.ReadUInt16() != kVariationIndexFormat)
            continue;
        records.push_back({entry, outer, inner});
        for (const auto &tupleMaster : indexMasters.Masters(*store, *masters, outer))
            ForceMaster(tupleMaster.fMaster, false);
    }
    // Deltas are relative to the default value, while layers just added hold zero. This must
    // therefore come after the last ForceMaster and before the first delta: a default advance of
    // -20 with a delta of 5 gives -15, not 5.
    LayersToDefault();
    for (const TVarValValueRecord &record : records) {
        const int field = record.ValueFormat - vfXPlaDevice;
        for (const auto &layer : *this) {
            const int delta =
                store->GetDelta(layer->BaseLayer().Tuple(), record.deltaSetOuterIndex, record.deltaSetInnerIndex);
            if (delta != 0)
                layer->Value().SetValueByFormat(field, qint16(layer->Value().ValueByFormat(field) + delta));
        }
    }
    // The seeks above moved the reader into the device tables; the caller expects to go on right
    // after the record.
    aStream.Seek(after);
}

// This layout holds a single value without count or master index, which goes to the default
// master. The list is not cleared first, unlike in LoadFromStreamVX14.
void TGPOSValueLayers::LoadFromStreamVX13(QIODevice &aStream)
{
    AddMaster(DefaultFontMaster())->Value().LoadFromStreamVX14(aStream);
}

void TGPOSValueLayers::LoadFromStreamVX14(QIODevice &aStream)
{
    Clear();
    // One stored layer takes 12 bytes: a 4-byte master index and four 16-bit fields.
    const qint32 count = fss::ReadCount(aStream, 12);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 position = ReadInteger(aStream);
        TFontMasters *masters = FontMasters();
        if (!masters || !masters->ValidIndex(position))
            RaiseArgumentOutOfRange();
        // If an index occurs twice, the second value overwrites the first, since ForceMaster
        // returns the layer already there.
        ForceMaster(masters->Items(position), false)->Value().LoadFromStreamVX14(aStream);
    }
}

// Masters are stored by their index in the font, so loading needs the masters in the same order as
// when saving.
void TGPOSValueLayers::SaveToStreamVX14(QIODevice &aStream) const
{
    WriteInteger(aStream, Count());
    for (const auto &layer : *this) {
        WriteInteger(aStream, layer->Master()->ItemIndex());
        layer->Value().SaveToStreamVX14(aStream);
    }
}

} // namespace vt
