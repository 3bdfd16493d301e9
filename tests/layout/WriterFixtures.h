// Feature sets for the table writers' tests: a font of 20000 glyphs with a
// weight axis (variable only while it has a variation store), single
// substitution lookups built from glyph pairs, and big-endian field reads.
#pragma once

#include "AnchorFakes.h"

#include "layout/GSUBSingle.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QtEndian>

namespace vt::test {

class TWriterFont : public TAnchorFont {
public:
    int GlyphCount() const override { return 20000; }
};

inline quint16 U16(const QByteArray &aBytes, qint64 aPosition)
{
    return qFromBigEndian<quint16>(aBytes.constData() + aPosition);
}

inline quint32 U32(const QByteArray &aBytes, qint64 aPosition)
{
    return qFromBigEndian<quint32>(aBytes.constData() + aPosition);
}

// A GSUB single substitution lookup with one subtable of these pairs.
inline TAbstractFeatureSetLookup *AddSingleSubst(TOpenTypeFeatureSet &aSet, const QList<QPair<int, int>> &aPairs)
{
    TAbstractFeatureSetLookup *lookup = aSet.AddLookup(11);
    auto *sub = static_cast<TGSUBSingleLookupSub *>(lookup->AddSubTable());
    for (const auto &[input, output] : aPairs) {
        auto item = std::make_unique<TGSUBSimpleItem>(&aSet);
        item->Input().Add(aSet.GlyphClasses().ForceByGlyphId(input));
        item->Output().Add(aSet.GlyphClasses().ForceByGlyphId(output));
        sub->Items().Add(std::move(item));
    }
    return lookup;
}

// A feature listed by the default language of each script (made as needed).
inline TOpenTypeFeature *AddFeature(TOpenTypeFeatureSet &aSet, const char *aTag,
                                    const QList<TAbstractFeatureSetLookup *> &aLookups,
                                    const QList<const char *> &aScripts = {"DFLT"})
{
    TOpenTypeFeature *feature = aSet.AddFeature(Tag(aTag));
    for (auto *lookup : aLookups)
        feature->Lookups().Add(lookup);
    for (const char *script : aScripts)
        aSet.Scripts().ForceByEnum(Tag(script))->ForceLanguage(0)->Features().Add(feature);
    return feature;
}

inline QByteArray WriteTable(TOpenTypeFeatureSet &aSet)
{
    TByteWriter out;
    aSet.SaveToFontStream(out);
    return out.TakeData();
}

// Where the header's offsets point.
struct TTableHeader {
    explicit TTableHeader(const QByteArray &aTable)
        : minor(U16(aTable, 2)), scriptList(U16(aTable, 4)), featureList(U16(aTable, 6)),
          lookupList(U16(aTable, 8)), featureVariations(minor == 1 ? U32(aTable, 10) : 0)
    {
    }
    int minor;
    qint64 scriptList, featureList, lookupList, featureVariations;
};

} // namespace vt::test
