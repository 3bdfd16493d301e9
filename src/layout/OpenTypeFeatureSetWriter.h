// TOpenTypeFeatureSetWriter: writes one feature set (in practice the GSUB
// or the GPOS part the splitter made) as the bytes of a "GSUB" or "GPOS"
// table: header, ScriptList, FeatureList, LookupList and, for a variable
// font with feature variations, FeatureVariations.
//
// The LookupList is written in three areas: the Lookup tables, the
// subtables of ordinary lookups (then their shared data and the 8-byte
// Extension records), and the subtables of Extension lookups with their own
// shared data. A LookupList whose offsets do not fit is written once more
// with equal plain tables (Coverage, ClassDef, anchors) shared. Every 16-bit
// offset is checked; one that does not fit raises the "too many OpenType
// features" error instead of a table that wraps.
#pragma once

#include "layout/LookupObjectList.h"

namespace vt {

class TByteWriter;
class TTableOptimizer;

class TOpenTypeFeatureSetWriter : public TObjectEx {
public:
    explicit TOpenTypeFeatureSetWriter(TOpenTypeFeatureSet *aFeatureSet);

    // Writes the whole table at the stream's end.
    void SaveToStream(TByteWriter &aStream);

    // The offset as a 16-bit field; past 65535 it raises the overflow error,
    // naming the percentage when it is above 0.
    static quint16 CheckOffset16(qint64 aOffset, int aOverrunPercentage);
    [[noreturn]] static void RaiseTooManyFeatures(int aOverrunPercentage);

private:
    struct TAreas;
    QByteArray BuildFeatureVariations();
    // Written as it always was; when an offset does not fit, written again
    // with equal tables shared.
    QByteArray BuildLookupList();
    QByteArray WriteLookupList(bool aShareEqualTables);
    QByteArray BuildFeatureList();
    QByteArray BuildScriptList();
    void WriteLookupTable(TLookup &aLookup, TAreas &aAreas, bool aSharedPerSubTable);
    void WriteExtensionLookup(TLookup &aLookup, TAreas &aAreas, bool aSharedPerSubTable);
    // The Lookup table's offset to what stands at aSubTableAreaPosition.
    quint16 SubTableOffset(qint64 aSubTableAreaPosition, qint64 aLookupTablePosition) const;
    // The set that owns the lookups: anchors and filter sets live there,
    // not in a part.
    TOpenTypeFeatureSet *LookupOwner() const;

    TOpenTypeFeatureSet *fFeatureSet;
    TLookupObjectList fHelper;
    qint64 fLookupListSize = 0;
};

} // namespace vt
