/*
 * Keeps single positioning adjustments as items, each tying a glyph class to layered values, and
 * moves them between font subtables, project streams and undo streams. Reading a font gives one
 * item per glyph, while an item from elsewhere may hold a class of many glyphs. Before a font is
 * written, such classes are broken up, the items sorted by glyph and duplicates dropped, because
 * the font table pairs coverage glyphs and value records by position. The lookup at the end copies
 * one master's values from another font's lookup, matching items by class name.
 */
#include "layout/GPOSSingle.h"

#include "layout/FeatureSetStream.h"
#include "layout/GlyphClass.h"
#include "layout/ItemIndexOrder.h"
#include "layout/ItemListMatch.h"
#include "layout/LayoutExplorer.h"
#include "layout/LayoutFont.h"
#include "layout/LookupApplication.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/SingleToClassKernConverter.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "framework/UnitWarningCollector.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>

namespace vt {

using fdt::ReadBoolean;
using fdt::ReadInteger;
using fdt::WriteBoolean;
using fdt::WriteInteger;

namespace {

// Room for a SinglePos format 2 header and the coverage offset's reach.
constexpr int kSplitBytes = 0xFFFF - 20;

} // namespace

// ---- item ----

bool TGPOSSingle::Matches(const TGPOSSingle &aSingle) const
{
    // An item without a class matches nothing, not even another item without one.
    if (!fGlyphClass || !aSingle.fGlyphClass || !fGlyphClass->Matches(*aSingle.fGlyphClass))
        return false;
    return fLayers.Matches(aSingle.fLayers);
}

void TGPOSSingle::AssignVX14(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetObject::AssignVX14(aSource);
    const auto *source = static_cast<const TGPOSSingle *>(aSource);
    // The class is looked up through this item's own feature set instead of copying the source's
    // pointer.
    fGlyphClass = FeatureSet()->GlyphClasses().GetClass(source->fGlyphClass);
    fLayers.Assign(source->fLayers);
}

void TGPOSSingle::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    // The number is the Id234 written by SaveToProjectStreamVX14, so the class list must be in
    // place, numbered as it was when saved, before items are read.
    fGlyphClass = FeatureSet()->GlyphClasses().GetItem(ReadInteger(aStream));
    // Layers have one stream form up to version 10 and another from 11 on. LoadFromUndoStream
    // passes 12 and so takes the newer one, which is what the save method writes.
    if (aVersion > 10)
        fLayers.LoadFromStreamVX14(aStream);
    else {
        fLayers.Clear();
        fLayers.LoadFromStreamVX13(aStream);
    }
}

void TGPOSSingle::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    // -1 stands for an item without a class.
    WriteInteger(aStream, fGlyphClass ? fGlyphClass->Id234() : -1);
    fLayers.SaveToStreamVX14(aStream);
}

// ---- list ----

void TGPOSSingleList::AssignVX14(const TGPOSSingleList &aSource)
{
    Clear();
    for (const auto &source : aSource) {
        // The item starts without a class but with this list's feature set, which its AssignVX14
        // needs to look the class up.
        auto item = std::make_unique<TGPOSSingle>(fFeatureSet, nullptr);
        item->AssignVX14(source.get());
        Add(std::move(item));
    }
}

// Compares classes with Matches, not by pointer, and gives the first hit in list order. On failure
// aSingle is set to null, so callers need not initialise it.
bool TGPOSSingleList::FindSingle(const TGlyphClass &aGlyphClass, TGPOSSingle *&aSingle) const
{
    for (const auto &item : *this) {
        if (item->GlyphClass() && item->GlyphClass()->Matches(aGlyphClass)) {
            aSingle = item.get();
            return true;
        }
    }
    aSingle = nullptr;
    return false;
}

void TGPOSSingleList::RebuildIds()
{
    RenumberItems(*this);
}

void TGPOSSingleList::SortByGlyphIndex()
{
    // The sort also marks duplicates, which RemoveDuplicates later deletes, so sorting has to come
    // first. Items without a class get the key -1, below any real glyph index.
    SortMarkingDuplicates(*this, [](const TGPOSSingle &aItem) {
        return aItem.GlyphClass() ? aItem.GlyphClass()->GetPrimaryGlyphIndex() : -1;
    });
}

void TGPOSSingleList::RemoveDuplicates()
{
    DeleteMarkedDuplicates(*this);
}

// Decides between the two subtable formats: one shared value record, or one per item. With no
// items or just one the loop does not run and the answer is true, so callers that go on to use the
// first item test for an empty list beforehand.
bool TGPOSSingleList::AllValuesEqual() const
{
    const TGPOSSingle *first = First();
    for (int i = 1; i < Count(); ++i)
        if (!Items(i)->Layers().Matches(first->Layers()))
            return false;
    return true;
}

quint16 TGPOSSingleList::GetValueFormats() const
{
    // Records of one subtable share a format, so it must cover the fields of all items: 0x0001 in
    // one and 0x0004 in another give 0x0005, and both items are written with both fields.
    quint16 result = 0;
    for (const auto &item : *this)
        result |= item->GetValueFormats();
    return result;
}

void TGPOSSingleList::BuildCoverage(TGlyphIdList &aCoverage) const
{
    // Glyphs are added in item order. For a format 2 subtable each item should hold one glyph by
    // now, or coverage positions and value records would no longer correspond.
    aCoverage.Clear();
    for (const auto &item : *this)
        if (item->GlyphClass())
            for (int glyph : item->GlyphClass()->Glyphs())
                aCoverage.Add(GlyphID(glyph));
}

void TGPOSSingleList::DeleteMarkedGlyphs()
{
    // Runs backwards so that a deletion shifts only items already visited; the loops in
    // DeleteClass and RemoveInvalidItems do the same.
    for (int i = Count() - 1; i >= 0; --i)
        if (ClassMarkedForDeletion(Items(i)->GlyphClass()))
            Delete(i);
}

void TGPOSSingleList::DeleteClass(const TGlyphClass *aClass)
{
    // Compares pointers, so an item whose class is a different object with the same glyphs stays.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->GlyphClass() == aClass)
            Delete(i);
}

void TGPOSSingleList::RemoveInvalidItems()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (!Items(i)->GlyphClass())
            Delete(i);
}

void TGPOSSingleList::ReferenceClasses(bool aIncludeSingle) const
{
    for (const auto &item : *this) {
        TGlyphClass *c = item->GlyphClass();
        if (!c)
            continue;
        // Classes of several glyphs are referenced in any case. Single-glyph classes are left out
        // unless the caller asks for them or they come from the font or the user.
        if (aIncludeSingle || !c->IsSingleClass() || c->Source() == gcsFont || c->Source() == gcsUser)
            c->Reference();
    }
}

void TGPOSSingleList::LoadFromProjectStream(QIODevice &aStream, int aVersion)
{
    const qint32 count = fss::ReadCount(aStream, 4);
    // Items are appended; whatever the list already holds stays.
    for (qint32 i = 0; i < count; ++i) {
        auto item = std::make_unique<TGPOSSingle>(fFeatureSet, nullptr);
        item->LoadFromProjectStreamVX13(aStream, aVersion);
        Add(std::move(item));
    }
}

void TGPOSSingleList::SaveToProjectStream(QIODevice &aStream) const
{
    WriteInteger(aStream, Count());
    for (const auto &item : *this)
        item->SaveToProjectStreamVX14(aStream);
}

// ---- subtable ----

bool TGPOSSingleLookupSub::ItemExists(const TGlyphClass &aGlyph) const
{
    TGPOSSingle *found;
    return fItems.FindSingle(aGlyph, found);
}

TGPOSSingle *TGPOSSingleLookupSub::FindSingleByName(const QString &aName) const
{
    for (const auto &item : fItems)
        if (item->GlyphClass() && item->GlyphClass()->Name() == aName)
            return item.get();
    return nullptr;
}

void TGPOSSingleLookupSub::MoveItemsTo(TGPOSSingleLookupSub &aSub, int aIndex)
{
    // Each extraction pulls the next item down to aIndex, so the index stays fixed and the order
    // is kept: with 5 items and aIndex 3, the old items 3 and 4 move in that order.
    while (fItems.Count() > aIndex)
        aSub.fItems.Add(fItems.Extract(aIndex));
}

int TGPOSSingleLookupSub::GetFullItemCount() const
{
    // Counts glyphs, not items: a class of 12 glyphs adds 12, an item without a class adds 0.
    int result = 0;
    for (const auto &item : fItems)
        result += item->GlyphClass() ? item->GlyphClass()->GlyphCount() : 0;
    return result;
}

bool TGPOSSingleLookupSub::Matches(const TAbstractFeatureSetLookupSub *aSub) const
{
    // The kind is tested first because the cast on the right is valid only once it has passed.
    return IsOtherOfSameKind(aSub) && ItemsMatch(fItems, static_cast<const TGPOSSingleLookupSub *>(aSub)->fItems);
}

bool TGPOSSingleLookupSub::GetInputClass(int, TGlyphClass *aClass) const
{
    // The position argument is ignored, as a single adjustment has just one input glyph. Glyphs
    // are added to what aClass already contains.
    for (const auto &item : fItems)
        if (item->GlyphClass())
            aClass->AddByClass(*item->GlyphClass());
    return true;
}

// Replaces each item of the class by one item per glyph, all with the old item's layers. An item
// whose class has no glyphs simply disappears.
void TGPOSSingleLookupSub::BreakClass(TGlyphClass *aClass)
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    // Going down the list means that the items inserted at i are not visited again.
    for (int i = fItems.Count() - 1; i >= 0; --i) {
        if (fItems.Items(i)->GlyphClass() != aClass)
            continue;
        // The extracted item is held here until its layers have been copied to the last
        // replacement.
        const std::unique_ptr<TGPOSSingle> old = fItems.Extract(i);
        const QList<int> glyphs = aClass->Glyphs();
        // Inserting at the same place in reverse keeps the glyph order: 5, 7, 9 go in as 9, 7, 5
        // and read 5, 7, 9.
        for (int g = int(glyphs.size()) - 1; g >= 0; --g) {
            auto item = std::make_unique<TGPOSSingle>(FeatureSet(), classes.ForceByGlyphId(glyphs[g]));
            item->Layers().Assign(old->Layers());
            fItems.Insert(i, std::move(item));
        }
    }
}

void TGPOSSingleLookupSub::BuildExplorer(TOTLFExplorerBase &aGroup, int aGlyph, const TGlyphClass *aGlyphClass)
{
    for (const auto &item : fItems) {
        if (!item->GlyphClass())
            continue;
        // A negative aGlyph or a null aGlyphClass turns its test off. The glyph has to be
        // contained in the class, while the class has to be the very same object.
        if (aGlyph >= 0 && item->GlyphClass()->ContainsGlyph(aGlyph))
            aGroup.AddChild<TOTLFExplorerGPOSSingle>(item.get());
        if (aGlyphClass && item->GlyphClass() == aGlyphClass)
            aGroup.AddChild<TOTLFExplorerGPOSSingle>(item.get());
    }
}

void TGPOSSingleLookupSub::SortItems()
{
    fItems.RebuildIds();
    fItems.SortByGlyphIndex();
}

QString TGPOSSingleLookupSub::AutoClass()
{
    // Decided before the classes are broken into single items: a subtable
    // the converter leaves alone keeps them.
    TAdvancedSingleToClassKernConverter converter(FeatureSet());
    // A refusal is returned as text for the caller before anything in the subtable has changed; an
    // empty result means the conversion was run.
    const QString refusal = converter.Refusal(*this);
    if (!refusal.isEmpty())
        return refusal;
    BreakReferencedClasses();
    fItems.RebuildIds();
    fItems.SortByGlyphIndex();
    fItems.RemoveDuplicates();
    converter.ConvertSingleLookupSub(this);
    // The converter has worked on the items since the last sort, so the glyph order is established
    // again.
    fItems.SortByGlyphIndex();
    return QString();
}

// The order matters: classes are broken up first so that sorting and the search for duplicates
// work glyph by glyph, and the sort marks the duplicates that are removed last.
void TGPOSSingleLookupSub::PrepareForFontSave()
{
    BreakReferencedClasses();
    SortItems();
    RemoveDuplicates();
}

void TGPOSSingleLookupSub::PrepareForSave()
{
    // A subtable without items has nothing to write and nothing to split.
    if (fItems.IsEmpty() || fItems.AllValuesEqual())
        return;
    const int size = ValueRecordSize(fItems.GetValueFormats());
    // Records of 8 bytes give 65515 / 8 = 8189 items. An empty value format has size 0; the limit
    // is then the item count, which avoids the division and the split.
    const int limit = size > 0 ? kSplitBytes / size : fItems.Count();
    if (fItems.Count() <= limit || !Parent())
        return;
    TFeatureSetLookupSubList &subTables = Parent()->SubTables();
    // CreateSubTable returns an owning pointer to the base type, so ownership is released and
    // taken up again under the derived type.
    auto fresh = std::unique_ptr<TGPOSSingleLookupSub>(
        static_cast<TGPOSSingleLookupSub *>(Parent()->CreateSubTable().release()));
    // The new subtable goes directly behind this one, keeping the items' overall order in the
    // lookup. Of 10000 items with a limit of 8189, the last 1811 move there.
    TGPOSSingleLookupSub *next = subTables.Insert(subTables.IndexOf(this) + 1, std::move(fresh));
    MoveItemsTo(*next, limit);
    next->PrepareForFontSave();
}

void TGPOSSingleLookupSub::LoadFromFontStream(TByteReader &aStream)
{
    // The caller has already read the format word, so the subtable begins two bytes back. The
    // coverage offset is counted from that point.
    const qint64 start = aStream.Position() - 2;
    aStream.Seek(start);
    const quint16 format = aStream.ReadUInt16();
    if (format != 1 && format != 2)
        return;
    const quint16 coverageOffset = aStream.ReadUInt16();
    const quint16 valueFormat = aStream.ReadUInt16();
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    TOpenTypeCoverageTable coverage(FeatureSet());
    if (format == 1) {
        TGPOSValueLayers value(FeatureSet());
        // The shared record follows the header directly, so it is read before the stream jumps to
        // the coverage.
        value.ReadValueRecord(aStream, start, valueFormat);
        aStream.Seek(start + coverageOffset);
        coverage.LoadFromStream(aStream);
        // The one value is copied into an item for each glyph, so later code need not know which
        // format the font used.
        for (GlyphID glyph : coverage) {
            auto item = std::make_unique<TGPOSSingle>(FeatureSet(), classes.ForceByGlyphId(glyph));
            item->Layers().Assign(value);
            fItems.Add(std::move(item));
        }
        return;
    }
    const quint16 valueCount = aStream.ReadUInt16();
    aStream.Seek(start + coverageOffset);
    coverage.LoadFromStream(aStream);
    if (coverage.Count() != valueCount)
        TWarningCollector::Add(QStringLiteral("Coverage count does not match valuecount!! Ignoring missing values!"));
    // Back from the coverage to the records, which start after four 16-bit words: format, coverage
    // offset, value format and value count.
    aStream.Seek(start + 8);
    // Surplus on either side is ignored: 10 covered glyphs with 8 values give 8 items.
    const int count = std::min<int>(coverage.Count(), valueCount);
    // Asks for the whole run of records before any item is made: 8 records of 4 bytes need 32
    // bytes.
    aStream.Require(qint64(count) * ValueRecordSize(valueFormat), 1, "SinglePos value records");
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<TGPOSSingle>(FeatureSet(), classes.ForceByGlyphId(coverage[i]));
        item->Layers().ReadValueRecord(aStream, start, valueFormat);
        fItems.Add(std::move(item));
    }
}

bool TGPOSSingleLookupSub::ApplyAt(TLookupApplication &aSegment, int aIndex, int)
{
    if (aSegment.AtBreakPoint() || aIndex < 0 || aIndex >= aSegment.ApplicationGlyphCount())
        return false;
    const int glyph = aSegment.ApplicationGlyphAt(aIndex);
    for (const auto &item : fItems) {
        // Items without layers are passed over instead of ending the search, so a later item with
        // the same glyph can still apply. The first one with layers wins.
        if (!item->GlyphClass() || !item->GlyphClass()->ContainsGlyph(glyph) || item->Layers().IsEmpty())
            continue;
        const TBaseLayer *layer = aSegment.ApplicationLayer();
        // Without an application layer the values of the default master are used. The instance has
        // to live until StoreSingle returns, since the value passed belongs to its layer.
        const auto instance = item->Layers().InstanceNeededEx(layer ? *layer : item->Layers().DefaultMaster()->BaseLayer());
        aSegment.StoreSingle(aIndex, *item, instance->Layer()->Value(), glyph);
        return true;
    }
    return false;
}

void TGPOSSingleLookupSub::SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    // Save preparation leaves no empty subtable to write; one that reaches
    // here anyway writes nothing rather than a table without glyphs.
    if (fItems.IsEmpty())
        return;
    const qint64 start = aStream.Position();
    const quint16 valueFormat = fItems.GetValueFormats();
    TOpenTypeCoverageTable coverage(FeatureSet());
    fItems.BuildCoverage(coverage);
    const bool single = fItems.AllValuesEqual();
    // start + 2 is the place of the coverage offset, right behind the format word. The offset
    // returned here is written there two lines further down.
    const quint32 coverageOffset = aOptimizer.OptStoreCoverage(aStream, start + 2, ofuint16, coverage);
    aStream.WriteUInt16(single ? 1 : 2);
    aStream.WriteUInt16(quint16(coverageOffset));
    aStream.WriteUInt16(valueFormat);
    if (single) {
        // The first item's record can stand for all because AllValuesEqual has found the layers to
        // match.
        WriteValueRecord(aStream, valueFormat, aOptimizer, fItems.First()->Layers());
        return;
    }
    // The count comes from the items, not from the coverage. Reading pairs record i with covered
    // glyph i, so the two must agree, which takes one glyph per item and no duplicates.
    aStream.WriteUInt16(quint16(fItems.Count()));
    for (const auto &item : fItems)
        WriteValueRecord(aStream, valueFormat, aOptimizer, item->Layers());
}

void TGPOSSingleLookupSub::AssignVX14(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetLookupSub::AssignVX14(aSource);
    // The source must itself be a single positioning subtable, as the cast does not check it.
    fItems.AssignVX14(static_cast<const TGPOSSingleLookupSub *>(aSource)->fItems);
}

void TGPOSSingleLookupSub::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    // The base class part comes first in the stream, as in SaveToProjectStreamVX14; both methods
    // must keep the same order.
    TAbstractFeatureSetLookupSub::LoadFromProjectStreamVX13(aStream, aVersion);
    fItems.LoadFromProjectStream(aStream, aVersion);
}

void TGPOSSingleLookupSub::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    TAbstractFeatureSetLookupSub::SaveToProjectStreamVX14(aStream);
    fItems.SaveToProjectStream(aStream);
}

void TGPOSSingleLookupSub::SaveToUndoStream(QIODevice &aStream) const
{
    const qint64 countPosition = aStream.pos();
    // Holds the place of the count, which is known only after the loop and is then written over
    // this zero.
    WriteInteger(aStream, 0);
    qint32 count = 0;
    for (int i = 0; i < fItems.Count(); ++i) {
        if (!ClassMarkedForDeletion(fItems.Items(i)->GlyphClass()))
            continue;
        // Positions refer to the list before the deletion and are written in ascending order. With
        // items 1 and 3 marked, the stream holds 2, then 1 and its item, then 3 and its item.
        WriteInteger(aStream, i);
        fItems.Items(i)->SaveToProjectStreamVX14(aStream);
        ++count;
    }
    fss::WriteI32At(aStream, countPosition, count);
}

void TGPOSSingleLookupSub::LoadFromUndoStream(QIODevice &aStream)
{
    const qint32 count = ReadInteger(aStream);
    for (qint32 n = 0; n < count; ++n) {
        const qint32 index = ReadInteger(aStream);
        // An index equal to the count is valid and appends. As positions come in ascending order,
        // each item returns to its old place once those before it are back.
        if (index < 0 || index > fItems.Count())
            RaiseError(QStringLiteral("Undo/Redo stream error: Single index out of bounds (%d)"), {index});
        auto item = std::make_unique<TGPOSSingle>(FeatureSet(), nullptr);
        item->LoadFromProjectStreamVX13(aStream, 12);
        fItems.Insert(index, std::move(item));
    }
}

void TGPOSSingleLookupSub::SaveToUndoStreamMasters(QIODevice &aStream) const
{
    SaveMarkedMasterItems(aStream, fItems,
                          [](const TGPOSSingle &aItem) { return aItem.Layers().ContainsMasterMarkedForDeletion(); });
}

void TGPOSSingleLookupSub::LoadFromUndoStreamMasters(QIODevice &aStream)
{
    LoadMarkedMasterItems(
        aStream, fItems, [this] { return std::make_unique<TGPOSSingle>(FeatureSet(), nullptr); },
        QStringLiteral("Single"));
}

// ---- lookup ----

TGPOSSingle *TGPOSSingleLookup::FindSingleByName(const QString &aName) const
{
    // Subtables are searched in order and the first item with the name wins.
    for (const auto &s : SubTables())
        if (TGPOSSingle *found = static_cast<const TGPOSSingleLookupSub *>(s.get())->FindSingleByName(aName))
            return found;
    return nullptr;
}

void TGPOSSingleLookup::ImportMaster(TFontMaster *aDstMaster, const TAbstractFeatureSetLookup *aSource,
                                     TFontMaster *aSrcLayer)
{
    if (SubTables().IsEmpty() || !aSource)
        return;
    TLayoutFont *font = FeatureSet()->Font();
    TFontMasters *masters = font ? font->Masters() : nullptr;
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    const TLayoutFont *sourceFont = aSource->FeatureSet() ? aSource->FeatureSet()->Font() : nullptr;
    for (int s = 0; s < aSource->SubTables().Count(); ++s) {
        const auto *source = static_cast<const TGPOSSingleLookupSub *>(aSource->SubTables().Items(s));
        // Subtables are matched by position, and surplus source subtables go to the last one here:
        // 4 into 2 map to 0, 1, 1, 1.
        auto *target = static_cast<TGPOSSingleLookupSub *>(SubTables().Items(std::min(s, SubTables().Count() - 1)));
        for (const auto &sourceItem : source->Items()) {
            const TGlyphClass *sourceClass = sourceItem->GlyphClass();
            if (!sourceClass)
                continue;
            // Searches the whole lookup, so an item found in another subtable is updated where it
            // stands; the target subtable matters only for new items.
            TGPOSSingle *item = FindSingleByName(sourceClass->Name());
            if (!item) {
                TGlyphClass *own = nullptr;
                bool resolved = true;
                if (sourceClass->IsSingleClass()) {
                    // Glyph indexes may differ between the two fonts, so glyphs are carried over
                    // by name.
                    const int glyph = sourceClass->GetPrimaryGlyphIndex();
                    own = sourceFont ? classes.ForceByGlyphName(sourceFont->GlyphName(glyph)) : nullptr;
                    resolved = own != nullptr;
                } else {
                    // An existing class of that name is used as it is, without comparing its
                    // glyphs with the source's.
                    own = classes.GetClassByName(sourceClass->Name());
                    if (!own) {
                        own = classes.ForceByName(sourceClass->Name());
                        for (int glyph : sourceClass->Glyphs()) {
                            const int mine = font && sourceFont ? font->GlyphIndexByName(sourceFont->GlyphName(glyph))
                                                                : -1;
                            if (mine < 0)
                                resolved = false;
                            else
                                own->AddUniqueGlyphByID(mine);
                        }
                    }
                }
                if (!resolved || !own)
                    continue;
                // The class takes the source's name so that a later FindSingleByName for it finds
                // this item.
                own->SetName(sourceClass->Name());
                item = target->Items().Add(std::make_unique<TGPOSSingle>(FeatureSet(), own));
                // A new item gets a layer for each of the font's masters, not just the one being
                // imported.
                if (masters)
                    for (const auto &master : *masters)
                        item->Layers().ForceMaster(master.get(), false);
            }
            const auto instance = sourceItem->Layers().InstanceNeededEx(*aSrcLayer);
            // Only the layer of aDstMaster receives the value; an existing item keeps its values
            // for the other masters.
            item->Layers().ForceMaster(aDstMaster, false)->Value().Assign(instance->Layer()->Value());
        }
    }
}

} // namespace vt
