// A small font and name table for the layout model's tests: 100 glyphs named
// "g<n>" (glyph 5 is "a"), glyphs 10..19 carry the digits, optional axes.
// With it, what the layout tests share: table words written and read, a
// probe of an object's end, and the warnings the units report.
#pragma once

#include "framework/UnitWarningCollector.h"
#include "layout/FeatureSetLookup.h"
#include "layout/LayoutFont.h"
#include "layout/TableOptimizer.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QMap>
#include <QStringList>

namespace vt::test {

inline quint32 Tag(const char *t)
{
    return TagSignature(t[0], t[1], t[2], t[3]);
}

class TFakeFont : public TLayoutFont {
public:
    int GlyphCount() const override { return 100; }
    QString GlyphName(int g) const override { return g == 5 ? QStringLiteral("a") : QStringLiteral("g%1").arg(g); }
    QList<quint32> GlyphCodePoints(int g) const override
    {
        if (g >= 10 && g < 20)
            return {quint32(0x30 + g - 10)};
        return {};
    }
    bool GlyphDeletePending(int g) const override { return fPending.contains(g); }
    void SetGlyphOTTypeCalc(int g, TGlyphOpenTypeType aType, int aComponents) override
    {
        fTypes[g] = aType;
        fComponents[g] = qMax(fComponents.value(g), aComponents);
    }
    TVariationAxes *Axes() const override { return const_cast<TVariationAxes *>(&fAxes); }

    TVariationAxis *AddAxis(const char *aTag, double aMin, double aDefault, double aMax)
    {
        TVariationAxis *axis = fAxes.AddVariationAxis();
        axis->AxisTag = TTag(aTag);
        axis->minValue = aMin;
        axis->defaultValue = aDefault;
        axis->maxValue = aMax;
        fAxes.RebuildIds();
        return axis;
    }

    TVariationAxes fAxes;
    QList<int> fPending;
    QMap<int, TGlyphOpenTypeType> fTypes;
    QMap<int, int> fComponents;
};

// Name IDs from 256 on; records keyed by (name ID, language).
class TFakeNameTable : public TLayoutNameTable {
public:
    int NextFontSpecificNameId() override
    {
        int id = 256;
        while (Used(id))
            ++id;
        return id;
    }
    int ReserveFontSpecificNameIds(int aCount) override
    {
        int first = 256;
        for (;; ++first) {
            bool free = true;
            for (int k = 0; k < aCount && free; ++k)
                free = !Used(first + k);
            if (free)
                break;
        }
        for (int k = 0; k < aCount; ++k)
            fReserved << first + k;
        return first;
    }
    void SetNameString(int aLanguageID, int aNameID, const QString &aText) override
    {
        fRecords[{aNameID, aLanguageID}] = aText;
    }
    bool Used(int aId) const
    {
        if (fReserved.contains(aId))
            return true;
        for (auto it = fRecords.begin(); it != fRecords.end(); ++it)
            if (it.key().first == aId)
                return true;
        return false;
    }

    QMap<QPair<int, int>, QString> fRecords;
    QList<int> fReserved;
};

// One subtable written alone, the optimizer based at its start.
inline QByteArray WriteSubtable(TOpenTypeFeatureSet &aSet, TAbstractFeatureSetLookupSub &aSub)
{
    TByteWriter out;
    TTableOptimizer optimizer(&out, 0);
    optimizer.SetFeatureSet(&aSet);
    aSub.SaveToFontStream(out, optimizer);
    optimizer.ProcessAll(out);
    return out.Data();
}

// Big-endian 16-bit words, as a table holds them.
inline QByteArray Words(std::initializer_list<int> aValues)
{
    TByteWriter w;
    for (int v : aValues)
        w.WriteUInt16(quint16(v));
    return w.TakeData();
}

// The 16-bit field at a position of written table data.
inline quint16 FieldAt(const QByteArray &aData, qint64 aPosition)
{
    TByteReader r(aData);
    r.Seek(aPosition);
    return r.ReadUInt16();
}

// An object that tells when it is freed.
struct TFreedProbe : TObjectEx {
    explicit TFreedProbe(bool &aFreed) : fFreed(aFreed) {}
    ~TFreedProbe() override { fFreed = true; }
    bool &fFreed;
};

// The warnings the units report while it lives.
struct TWarnings {
    QStringList texts;
    TWarnings()
    {
        TWarningCollector::SetListener([this](const QString &aText) { texts << aText; });
    }
    ~TWarnings() { TWarningCollector::SetListener({}); }
};

} // namespace vt::test
