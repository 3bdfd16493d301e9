// The anchor store's project, undo and glyph clipboard streams (raw
// little-endian). Project and undo streams refer to classes by id and to
// masters by position; the clipboard refers to classes by name and to
// masters by location, so it can cross fonts.
#include "layout/GlyphAnchors.h"

#include "framework/utils.streams.h"
#include "layout/FeatureSetStream.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/DSLocation.h"
#include "model/variations/VariationAxes.h"

namespace vt {

namespace {

// The count goes first as a placeholder and is patched once the entries
// are written.
class TCountPatch {
public:
    // The position is taken before the zero is written, so fPosition points at the four
    // placeholder bytes themselves. The stream must therefore allow writing at an earlier
    // position.
    explicit TCountPatch(QIODevice &aStream) : fStream(aStream), fPosition(aStream.pos()) { fss::WriteI32(aStream, 0); }
    // Without this call the placeholder stays 0 and a reader would take the list for empty,
    // whatever entries follow it.
    void Finish(qint32 aCount)
    {
        const qint32 le = qToLittleEndian(aCount);
        WriteAtPosition(fStream, &le, 4, fPosition);
    }

private:
    QIODevice &fStream;
    qint64 fPosition;
};

} // namespace

// Replaces the whole store. The 8 passed to ReadCount is the least an entry can take: 4 bytes of
// glyph index and 4 of set count.
void TGlyphAnchors::LoadFromStreamVX14(QIODevice &aStream)
{
    Clear();
    const qint32 count = fss::ReadCount(aStream, 8);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 glyph = fss::ReadI32(aStream);
        // Checked before ForceByGlyph, which would otherwise make a container for whatever index
        // the stream holds.
        CheckGlyph(glyph);
        ForceByGlyph(glyph)->LoadFromStreamVX14(aStream, *this);
    }
}

void TGlyphAnchors::SaveToProjectStream(QIODevice &aStream) const
{
    fss::WriteI32(aStream, Count());
    for (const auto &c : *this) {
        fss::WriteI32(aStream, c->Glyph());
        c->VarAnchorSetList().SaveToProjectStream(aStream);
    }
}

void TGlyphAnchors::SaveToUndoStream(QIODevice &aStream) const
{
    const TLayoutFont *font = fFeatureSet->Font();
    TCountPatch count(aStream);
    qint32 written = 0;
    for (const auto &c : *this) {
        // The entry count is not known before this test has seen each container, hence the patched
        // count. Without a font nothing counts as pending and the stream holds just a zero.
        if (!font || !font->GlyphDeletePending(c->Glyph()))
            continue;
        fss::WriteI32(aStream, c->Glyph());
        c->VarAnchorSetList().SaveToProjectStream(aStream);
        ++written;
    }
    count.Finish(written);
}

// Unlike LoadFromStreamVX14 this does not clear the store: the glyphs coming back join those that
// stayed.
void TGlyphAnchors::LoadFromUndoStream(QIODevice &aStream)
{
    const qint32 count = fss::ReadCount(aStream, 8);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 glyph = fss::ReadI32(aStream);
        CheckGlyph(glyph);
        ForceByGlyph(glyph)->LoadFromStreamVX14(aStream, *this);
    }
}

// Works per set, not per glyph: a glyph with two affected sets is written twice, each time with
// its index in front. A set is saved with its other layers too, not just the layer of the master
// that goes.
void TGlyphAnchors::SaveToUndoStreamMasters(QIODevice &aStream) const
{
    TCountPatch count(aStream);
    qint32 written = 0;
    for (const auto &c : *this) {
        for (const auto &set : c->VarAnchorSetList()) {
            if (set->AnchorsLayers().ContainsMasterMarkedForDeletion() == drNone)
                continue;
            fss::WriteI32(aStream, c->Glyph());
            set->SaveToProjectStream(aStream);
            ++written;
        }
    }
    count.Finish(written);
    aStream.seek(aStream.size());
}

void TGlyphAnchors::LoadFromUndoStreamMasters(QIODevice &aStream)
{
    // 13 bytes are the least for one entry: glyph index 4, class id 4, role 1, which leaves 4 for
    // the layers.
    const qint32 count = fss::ReadCount(aStream, 13);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 glyph = fss::ReadI32(aStream);
        CheckGlyph(glyph);
        // Class id and role are read here rather than by the set, because they decide which set is
        // found or made; the layers then load into it. The ids must still mean the classes they
        // meant when saving.
        TAnchorClass *anchorClass = AnchorClassById(fss::ReadI32(aStream));
        const bool mark = fss::ReadU8(aStream) != 0;
        ForceAnchorSet(glyph, anchorClass, mark)->AnchorsLayers().LoadFromStreamVX14(aStream);
    }
}

namespace {

// The kind byte of a set's class in a universal stream; a named class has
// its name follow, the main cursive class has none.
enum : quint8 { kUniversalNamedClass = 0, kUniversalCursiveClass = 1, kUniversalFurtherCursiveClass = 2 };

} // namespace

void TGlyphAnchors::WriteUniversalSetHeader(QIODevice &aStream, const TVarAnchorSet &aSet) const
{
    const TAnchorClass *anchorClass = aSet.AnchorClass();
    // The main cursive class is recognised by identity with EntryExitClass, so it needs no name
    // and maps to the target font's own one. Other cursive classes are told apart by name.
    const quint8 kind = !anchorClass->IsCursive()                    ? kUniversalNamedClass
                        : anchorClass == AnchorClasses().EntryExitClass() ? kUniversalCursiveClass
                                                                          : kUniversalFurtherCursiveClass;
    fss::WriteU8(aStream, kind);
    if (kind != kUniversalCursiveClass)
        fss::WriteText(aStream, anchorClass->Name());
    fss::WriteU8(aStream, aSet.Mark() ? 1 : 0);
}

TVarAnchorSet *TGlyphAnchors::ReadUniversalSet(QIODevice &aStream, int aGlyph)
{
    TAnchorClassList &classes = AnchorClasses();
    TAnchorClass *anchorClass = nullptr;
    // Reads in the order WriteUniversalSetHeader writes: kind, name if there is one, role. A kind
    // other than the two named ones falls to the main cursive class and reads no name.
    switch (fss::ReadU8(aStream)) {
    case kUniversalNamedClass: anchorClass = classes.ForceClass(fss::ReadText(aStream)); break;
    case kUniversalFurtherCursiveClass: anchorClass = classes.ForceCursiveClass(fss::ReadText(aStream)); break;
    default: anchorClass = classes.EntryExitClass(); break;
    }
    const bool mark = fss::ReadU8(aStream) != 0;
    return ForceAnchorSet(aGlyph, anchorClass, mark);
}

void TGlyphAnchors::SaveToUniversalStream(QIODevice &aStream, int aGlyph) const
{
    TVarAnchorSetList *sets;
    if (!FindByGlyph(aGlyph, sets)) {
        // A zero count is a complete stream, so a glyph without anchors can be copied too.
        fss::WriteI32(aStream, 0);
        return;
    }
    const TLayoutFont *font = fFeatureSet->Font();
    TVariationAxes *axes = font ? font->Axes() : nullptr;
    fss::WriteI32(aStream, sets->Count());
    for (const auto &set : *sets) {
        WriteUniversalSetHeader(aStream, *set);
        fss::WriteI32(aStream, set->AnchorsLayers().Count());
        for (const auto &layer : set->AnchorsLayers()) {
            // Without axes the location is written as constructed.
            TDSLocation location;
            if (axes)
                axes->SetLocation(location, *layer->Master());
            location.SaveToStream(aStream);
            layer->SaveToUniversalStream(aStream);
        }
    }
}

void TGlyphAnchors::LoadFromUniversalStream(QIODevice &aStream, int aGlyph, double aScale)
{
    // Done before the count is read, so pasting a glyph that had no anchors empties the target as
    // well.
    DeleteByGlyph(aGlyph);
    TFontMasters *masters = FontMasters();
    const qint32 count = fss::ReadCount(aStream, 3);
    for (qint32 i = 0; i < count; ++i) {
        TVarAnchorSet *set = ReadUniversalSet(aStream, aGlyph);
        const qint32 layers = fss::ReadCount(aStream, 4);
        for (qint32 k = 0; k < layers; ++k) {
            TDSLocation location;
            location.LoadFromStream(aStream);
            // Raised on the first layer, so a stream without layers still loads when the font has
            // no masters.
            if (!masters)
                RaiseArgumentOutOfRange();
            TFontMaster *master = masters->ForceByLocation(location, false);
            set->AnchorsLayers().ForceMaster(master, false)->LoadFromUniversalStream(aStream, aScale);
        }
    }
}

// Writes one layer per set, computed for aBaseLayer, and no location or layer count. Only
// LoadFromUniversalStreamInstance reads this form.
void TGlyphAnchors::SaveToUniversalStreamInstance(QIODevice &aStream, int aGlyph, const TBaseLayer &aBaseLayer) const
{
    TVarAnchorSetList *sets;
    if (!FindByGlyph(aGlyph, sets)) {
        fss::WriteI32(aStream, 0);
        return;
    }
    fss::WriteI32(aStream, sets->Count());
    for (const auto &set : *sets) {
        WriteUniversalSetHeader(aStream, *set);
        // The instance is a temporary that lives until the end of this statement, so its layer
        // must not be kept.
        set->AnchorsLayers().InstanceNeededEx(aBaseLayer)->Layer()->SaveToUniversalStream(aStream);
    }
}

// Replaces the anchors of one master and leaves the glyph's other layers alone; a nil aBaseLayer
// means the default master.
void TGlyphAnchors::LoadFromUniversalStreamInstance(QIODevice &aStream, int aGlyph, double aScale,
                                                    TFontMaster *aBaseLayer)
{
    TFontMaster *master = MasterOrDefault(aBaseLayer);
    TVarAnchorSetList *sets;
    if (FindByGlyph(aGlyph, sets)) {
        sets->DeleteLayer(master);
        // Compacting may remove the container, so sets is not used after this; ReadUniversalSet
        // makes a new one when needed.
        CompactGlyph(aGlyph);
    }
    const qint32 count = fss::ReadCount(aStream, 3);
    for (qint32 i = 0; i < count; ++i) {
        TVarAnchorSet *set = ReadUniversalSet(aStream, aGlyph);
        set->AnchorsLayers().ForceMaster(master, false)->LoadFromUniversalStream(aStream, aScale);
    }
}

} // namespace vt
