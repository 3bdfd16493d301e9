/*
 * Turns one feature set into the bytes of a GSUB or GPOS table. SaveToStream builds the
 * ScriptList, FeatureList, LookupList and, for variable fonts, the FeatureVariations as separate
 * byte arrays, then writes a header whose offsets follow from their sizes. The LookupList is
 * planned by fHelper first; the write pass then replays the planned bytes into three areas and
 * raises an error when the sizes differ from the plan. WriteLookupList must set fLookupListSize
 * before it writes a lookup, because subtable offsets are computed from it.
 */
#include "layout/OpenTypeFeatureSetWriter.h"

#include "framework/UnitWarningCollector.h"
#include "layout/GlyphClass.h"
#include "layout/LayoutFont.h"
#include "layout/OTLFScriptList.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.tags.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <optional>

namespace vt {

namespace {

// Cuts a stream back to an earlier size.
void Truncate(TByteWriter &aStream, qint64 aSize)
{
    // The writer is emptied by taking its data, and the kept front part is written back, so
    // Position() ends at aSize.
    QByteArray bytes = aStream.TakeData();
    bytes.truncate(aSize);
    aStream.WriteBytes(bytes);
}

} // namespace

// The three areas of the LookupList while it is built, and the optimizer
// of the ordinary lookups' shared data.
struct TOpenTypeFeatureSetWriter::TAreas {
    // The Lookup tables one after another; TLookup::fOffset counts from the start of this area.
    TByteWriter fLookupStream;
    // Subtables of ordinary lookups and the 8-byte records of extension lookups, followed in the
    // end by the ordinary lookups' shared data.
    TByteWriter fSubTableStream;
    // The real subtables of extension lookups with their shared data. They are reached through
    // 32-bit offsets, so this area may lie beyond 64 KB.
    TByteWriter fExtensionStream;
    // Holds a pointer to fSubTableStream, so it is declared after that stream, and a TAreas must
    // stay where it was built.
    TTableOptimizer fOptimizer{&fSubTableStream, 0};
};

TOpenTypeFeatureSetWriter::TOpenTypeFeatureSetWriter(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet)
{
    LogAssert(aFeatureSet != nullptr, QStringLiteral("FeatureSet is not assigned!"));
}

// A percentage of 0 or less means the overrun is unknown, and the message then leaves the amount
// out.
void TOpenTypeFeatureSetWriter::RaiseTooManyFeatures(int aOverrunPercentage)
{
    const QString by = aOverrunPercentage > 0 ? QStringLiteral(" by %1 percent").arg(aOverrunPercentage) : QString();
    throw Exception(QStringLiteral("The font contains too many OpenType features. Try to reduce the number of "
                                   "lookups, subtables, and rules%1.")
                        .arg(by));
}

// Throws a plain Exception, not a TableOptimizerOffsetException, so an overflow found here ends
// the save instead of starting another layout attempt.
quint16 TOpenTypeFeatureSetWriter::CheckOffset16(qint64 aOffset, int aOverrunPercentage)
{
    if (aOffset < 0 || aOffset > 0xFFFF)
        RaiseTooManyFeatures(aOverrunPercentage);
    return quint16(aOffset);
}

// The lookups may belong to another feature set than the one being written; the first lookup's
// owner stands for all of them.
TOpenTypeFeatureSet *TOpenTypeFeatureSetWriter::LookupOwner() const
{
    return fFeatureSet->Lookups().IsEmpty() ? fFeatureSet : fFeatureSet->Lookups()[0]->FeatureSet();
}

// The subtable area starts right behind the Lookup tables, and the offset counts from the Lookup
// table itself. With 100 bytes of Lookup tables, a subtable at 40 in its area and its lookup at
// 20, the result is 40 + 100 - 20 = 120. The LookupList header precedes both and cancels out.
quint16 TOpenTypeFeatureSetWriter::SubTableOffset(qint64 aSubTableAreaPosition, qint64 aLookupTablePosition) const
{
    const qint64 offset = aSubTableAreaPosition + fLookupListSize - aLookupTablePosition;
    if (offset > 0xFFFF)
        LogError(QStringLiteral("Offset overrun; should never happen!"));
    return CheckOffset16(offset, fHelper.OverrunPercentage());
}

void TOpenTypeFeatureSetWriter::WriteExtensionLookup(TLookup &aLookup, TAreas &aAreas, bool aSharedPerSubTable)
{
    TTableOptimizer optimizer(&aAreas.fExtensionStream, 0);
    optimizer.SetFeatureSet(aLookup.fLookup->FeatureSet());
    optimizer.SetVariationMemo(&fHelper.VariationMemo());
    optimizer.SetShareEqualTables(fHelper.ShareEqualTables());
    // Shared data behind all subtables is what planning measured: the
    // subtables are written from the bytes it kept. Behind each subtable,
    // each is serialized again with its own.
    if (!aSharedPerSubTable) {
        // Should the shared data not fit, each subtable is written with its
        // own: its nodes are kept before the lookup's optimizer is handed on.
        for (const auto &sub : aLookup.fSubs) {
            sub->fOwnNodes = std::make_unique<TTableOptimizer>();
            if (!sub->fOwnNodes->AddCopies(*aLookup.fOptimizer, sub->fFirstNode, sub->fNodeEnd, 0))
                sub->fOwnNodes.reset();
        }
        // Rebases the planned nodes to the place where the first subtable is about to be written,
        // so it must run before the loop writes to the extension area.
        optimizer.Adopt(*aLookup.fOptimizer, aAreas.fExtensionStream.Position());
    }
    for (const auto &sub : aLookup.fSubs) {
        aAreas.fLookupStream.WriteUInt16(SubTableOffset(aAreas.fSubTableStream.Position(), aLookup.fOffset));
        // The 8-byte Extension record is completed once the area's size is known.
        sub->fLookupOffset = aAreas.fSubTableStream.Position();
        aAreas.fSubTableStream.WriteBytes(QByteArray(8, '\0'));
        sub->fExtensionOffset = aAreas.fExtensionStream.Position();
        if (!aSharedPerSubTable) {
            aAreas.fExtensionStream.WriteBytes(sub->fStream);
            continue;
        }
        optimizer.SetSubOffset(sub->fExtensionOffset);
        if (sub->fOwnNodes) {
            // The bytes and nodes planning made, moved to where the subtable
            // now stands: what serializing it again here would make.
            aAreas.fExtensionStream.WriteBytes(sub->fStream);
            // The shift is the distance between the planned and the actual place: a subtable
            // measured at 120 and now written at 300 moves its nodes by 180.
            optimizer.AddCopies(*sub->fOwnNodes, 0, sub->fOwnNodes->Count(),
                                sub->fExtensionOffset - sub->fMeasuredOffset);
        } else {
            sub->fLookupSub->SaveToFontStream(aAreas.fExtensionStream, optimizer);
        }
        if (aAreas.fExtensionStream.Position() - sub->fExtensionOffset != sub->fStream.size())
            RaiseError(QStringLiteral("Lookup Size Mismatch!"));
        // Puts this subtable's shared data directly behind it, then clears the optimizer so that
        // the next subtable starts with no nodes left over.
        optimizer.ProcessAll(aAreas.fExtensionStream);
        optimizer.ClearFull();
    }
    if (!aSharedPerSubTable)
        optimizer.ProcessAll(aAreas.fExtensionStream);
}

void TOpenTypeFeatureSetWriter::WriteLookupTable(TLookup &aLookup, TAreas &aAreas, bool aSharedPerSubTable)
{
    TAbstractFeatureSetLookup &lookup = *aLookup.fLookup;
    TByteWriter &table = aAreas.fLookupStream;
    int type = LookupKindToLookupType(lookup.LookupKind());
    LogAssert(type != 0, QStringLiteral("Unable to determine lookup type!"));
    // The Lookup table carries the extension type, 7 in GSUB and 9 in GPOS; the real type goes
    // into each Extension record later.
    if (aLookup.fExtended)
        type = lookup.IsGSUB() ? 7 : 9;
    // UseMarkFilteringSet follows the filter class; the mark attachment
    // type is never written, filtering goes through mark filtering sets.
    quint16 flags = lookup.Flags() & ~kLookupFlagUseMarkFilteringSet;
    if (lookup.FilterClass())
        flags |= kLookupFlagUseMarkFilteringSet;
    table.WriteUInt16(quint16(type));
    table.WriteUInt16(flags & 0x00FF);
    table.WriteUInt16(quint16(aLookup.SubTableCount()));
    if (aLookup.fExtended) {
        WriteExtensionLookup(aLookup, aAreas, aSharedPerSubTable);
    } else {
        // The subtables as serialized while planning, with the shared data
        // they handed the lookup's optimizer.
        aAreas.fOptimizer.Adopt(*aLookup.fOptimizer, aAreas.fSubTableStream.Position());
        for (const auto &sub : aLookup.fSubs) {
            table.WriteUInt16(SubTableOffset(aAreas.fSubTableStream.Position(), aLookup.fOffset));
            aAreas.fSubTableStream.WriteBytes(sub->fStream);
        }
    }
    // The filtering set index follows the subtable offsets in a Lookup table, so it can be written
    // only after the last offset.
    if (lookup.FilterClass())
        table.WriteUInt16(quint16(lookup.FeatureSet()->FilterClasses().AddUnique(lookup.FilterClass())));
}

QByteArray TOpenTypeFeatureSetWriter::BuildLookupList()
{
    // A layout that fits keeps the bytes it always got; the warnings of an
    // attempt that is given up would come again with the next one.
    std::optional<TWarningCapture> capture(std::in_place);
    // The capture must end before the warnings are added again, or they would be caught by it once
    // more.
    const auto passOn = [&capture] {
        const QStringList warnings = capture->Take();
        capture.reset();
        for (const QString &warning : warnings)
            TWarningCollector::Add(warning);
    };
    try {
        QByteArray lookupList = WriteLookupList(false);
        passOn();
        return lookupList;
    } catch (const TableOptimizerOffsetException &) {
        // Only an optimizer offset failure leads to the second attempt; its captured warnings are
        // dropped here.
        capture.reset();
    } catch (...) {
        // Other failures are not retried, so their warnings are handed on before the exception
        // leaves.
        passOn();
        throw;
    }
    // Large layouts repeat the same Coverage tables and anchors many times
    // over; written once each, they may fit where copies did not.
    return WriteLookupList(true);
}

QByteArray TOpenTypeFeatureSetWriter::WriteLookupList(bool aShareEqualTables)
{
    // Planning runs anew for each attempt, since sharing equal tables changes the sizes that the
    // checks below compare.
    fHelper.Build(*fFeatureSet, aShareEqualTables);
    fLookupListSize = fHelper.LookupHeaderSize();
    const int count = fHelper.Count();
    TByteWriter header;
    header.WriteUInt16(quint16(count));
    TAreas areas;
    areas.fOptimizer.SetFeatureSet(LookupOwner());
    areas.fOptimizer.SetShareEqualTables(aShareEqualTables);
    for (int i = 0; i < count; ++i) {
        TLookup &lookup = fHelper.Items(i);
        if (lookup.fDupe) {
            // A duplicate writes no table: its header entry points at the Lookup table of fDupe,
            // whose offset must already be set.
            lookup.fOffset = lookup.fDupe->fOffset;
        } else {
            lookup.fOffset = areas.fLookupStream.Position();
            // Sizes before this lookup, so that a failed attempt can be cut from all three areas.
            const qint64 sizes[3] = {areas.fLookupStream.Position(), areas.fSubTableStream.Position(),
                                     areas.fExtensionStream.Position()};
            try {
                WriteLookupTable(lookup, areas, false);
            } catch (const TableOptimizerOffsetException &) {
                // Ordinary lookups share one optimizer across the whole list, so they cannot be
                // redone singly; the exception goes up to BuildLookupList.
                if (!lookup.fExtended)
                    throw;
                // The lookup's shared data cannot be reached from all of its
                // subtables: each subtable gets its own behind it.
                Truncate(areas.fLookupStream, sizes[0]);
                Truncate(areas.fSubTableStream, sizes[1]);
                Truncate(areas.fExtensionStream, sizes[2]);
                WriteLookupTable(lookup, areas, true);
            }
        }
        // Offsets count from the LookupList start, past the count and the offset array: with 3
        // lookups the header takes 8 bytes, so a lookup at 20 gets 28.
        header.WriteUInt16(CheckOffset16(lookup.fOffset + 2 + 2 * qint64(count), fHelper.OverrunPercentage()));
    }
    // Must be compared before ProcessAll appends the shared data and moves the position on.
    if (areas.fSubTableStream.Position() != fHelper.OptimizerOffset())
        RaiseError(QStringLiteral("Feature Optimizer Mismatch."));
    areas.fOptimizer.ProcessAll(areas.fSubTableStream);
    if (header.Position() != 2 + 2 * qint64(count))
        RaiseError(QStringLiteral("Internal error: LookupListSize calculation failed"));
    // Subtable offsets already written relied on this size, so a difference would shift them all.
    if (areas.fLookupStream.Position() != fLookupListSize)
        RaiseError(QStringLiteral("Internal error: LookupSize calculation failed"));

    // Taken after ProcessAll, because the extension area begins behind the ordinary shared data.
    const qint64 subTableAreaSize = areas.fSubTableStream.Position();
    for (int i = 0; i < count; ++i) {
        TLookup &lookup = fHelper.Items(i);
        if (lookup.fDupe || !lookup.fExtended)
            continue;
        for (const auto &sub : lookup.fSubs) {
            TByteWriter &area = areas.fSubTableStream;
            // Fills the reserved record: format 1, the real lookup type, then a 32-bit offset
            // counted from the record. With an area of 1000 bytes, a record at 200 and the
            // subtable at 50 in the extension area, the offset is 1000 - 200 + 50 = 850.
            area.PatchUInt16(sub->fLookupOffset, 1);
            area.PatchUInt16(sub->fLookupOffset + 2, quint16(LookupKindToLookupType(lookup.fLookup->LookupKind())));
            area.PatchUInt32(sub->fLookupOffset + 4,
                             quint32(subTableAreaSize - sub->fLookupOffset + sub->fExtensionOffset));
        }
    }
    QByteArray result = header.TakeData();
    result += areas.fLookupStream.Data();
    result += areas.fSubTableStream.Data();
    result += areas.fExtensionStream.Data();
    return result;
}

// The tables are serialized first because each offset depends on the sizes before it. Two features
// take 2 + 6 * 2 = 14 bytes of header and records, so the first table is at 14 and, if it has 6
// bytes, the second at 20.
QByteArray TOpenTypeFeatureSetWriter::BuildFeatureList()
{
    const TOpenTypeFeatureList &features = fFeatureSet->Features();
    QList<QByteArray> tables;
    for (const auto &feature : features)
        tables << TTableOptimizer::WriteFeatureTable(*feature);
    TByteWriter out;
    out.WriteUInt16(quint16(features.Count()));
    qint64 offset = 2 + 6 * qint64(features.Count());
    for (int i = 0; i < features.Count(); ++i) {
        out.WriteBytes(TagSignatureToBytes(features[i]->Tag()));
        out.WriteUInt16(CheckOffset16(offset, 0));
        offset += tables[i].size();
    }
    for (const QByteArray &table : tables)
        out.WriteBytes(table);
    return out.TakeData();
}

QByteArray TOpenTypeFeatureSetWriter::BuildScriptList()
{
    TByteWriter out;
    TOTLFScriptList(fFeatureSet).SaveToStream(out);
    return out.TakeData();
}

QByteArray TOpenTypeFeatureSetWriter::BuildFeatureVariations()
{
    TOpenTypeFeatureVariationList &variations = fFeatureSet->Variations();
    TByteWriter out;
    out.WriteUInt32(0x00010000);
    out.WriteUInt32(quint32(variations.Count()));
    TTableOptimizer optimizer(&out, 0);
    optimizer.SetFeatureSet(fFeatureSet);
    for (const auto &variation : variations) {
        out.WriteUInt32(optimizer.OptStoreFeatVarConditionSet(out, out.Position(), *variation));
        out.WriteUInt32(optimizer.OptStoreFeatVarFeatureSubst(out, out.Position(), *variation));
    }
    // Runs after the last record, so that the array of offset pairs stays unbroken.
    optimizer.ProcessAll(out);
    return out.TakeData();
}

void TOpenTypeFeatureSetWriter::SaveToStream(TByteWriter &aStream)
{
    fFeatureSet->PrepareForSave();
    const TLayoutFont *font = fFeatureSet->Font();
    // Without a font, or with a static one, variations are left out and the table gets minor
    // version 0.
    const bool withVariations = font && font->IsVariable() && !fFeatureSet->Variations().IsEmpty();
    const QByteArray featureVariations = withVariations ? BuildFeatureVariations() : QByteArray();
    const QByteArray lookupList = BuildLookupList();
    const QByteArray featureList = BuildFeatureList();
    const QByteArray scriptList = BuildScriptList();

    // The header has 10 bytes: two version numbers and three 16-bit offsets. Version 1.1 adds a
    // 32-bit offset for the variations, which makes 14.
    const qint64 scriptListOffset = withVariations ? 14 : 10;
    const qint64 featureListOffset = scriptListOffset + scriptList.size();
    const qint64 lookupListOffset = featureListOffset + featureList.size();
    aStream.WriteUInt16(1);
    aStream.WriteUInt16(withVariations ? 1 : 0);
    aStream.WriteUInt16(CheckOffset16(scriptListOffset, 0));
    aStream.WriteUInt16(CheckOffset16(featureListOffset, 0));
    // Reports the overrun percentage from planning, so the LookupList must have been built by now.
    aStream.WriteUInt16(CheckOffset16(lookupListOffset, fHelper.OverrunPercentage()));
    if (withVariations)
        aStream.WriteUInt32(quint32(lookupListOffset + lookupList.size()));
    // The parts must follow in the order the offsets above assume; the variations come last, where
    // their 32-bit offset reaches them behind a large LookupList.
    aStream.WriteBytes(scriptList);
    aStream.WriteBytes(featureList);
    aStream.WriteBytes(lookupList);
    aStream.WriteBytes(featureVariations);
}

} // namespace vt
