/*
 * Carries compile data from a placeholder to its successor, works out which one GSUB kind a
 * placeholder's items fit, and reads two glyph-name forms. The kind is a fold:
 * CombineCompilerItemTypes joins two kinds, SubTableItemType runs it over the items of a subtable
 * and DetermineItemType over the subtables. The name readers write their result only on success.
 */
#include "featurecode/otlf.compiler.utils.h"

#include "featurecode/tokenizer.parser.h"

namespace vt {

QString StripTemporaryPrefix(const QString &aName)
{
    return aName.startsWith(kTemporaryNamePrefix) ? aName.mid(kTemporaryNamePrefix.size()) : aName;
}

void TCompilerDataBase::MoveTo(TAbstractFeatureSetObject *aFrom, TAbstractFeatureSetObject *aTo)
{
    // Ownership passes through data, so aFrom is left empty. Data of another kind moves as well,
    // just without a new back pointer.
    std::unique_ptr<TObjectEx> data = aFrom->TakeUserData();
    if (auto *compilerData = dynamic_cast<TCompilerDataBase *>(data.get()))
        compilerData->fSetObject = aTo;
    aTo->SetUserData(std::move(data));
}

TGSUBSimpleItemType CombineCompilerItemTypes(TGSUBSimpleItemType aResult, TGSUBSimpleItemType aNext)
{
    switch (aNext) {
    case sitInvalid:
        return sitInvalid;
    case sitSingle:
        return aResult == sitInvalid ? sitSingle : aResult;
    case sitMultiple:
        // Single items fit a multiple lookup, so single then multiple gives sitMultiple, while
        // alternate then multiple gives sitInvalid.
        return aResult == sitAlternate || aResult == sitLigature ? sitInvalid : sitMultiple;
    case sitAlternate:
        return aResult == sitMultiple || aResult == sitLigature ? sitInvalid : sitAlternate;
    case sitLigature:
        return aResult == sitMultiple || aResult == sitAlternate ? sitInvalid : sitLigature;
    }
    return sitInvalid;
}

namespace {

// The kind of one subtable's items; an empty subtable fits anything.
TGSUBSimpleItemType SubTableItemType(const TGSUBSimpleList &aItems)
{
    // sitInvalid is both the start value and the verdict of no fit, so the loop has to stop on it;
    // going on, the next item would begin a fresh kind.
    TGSUBSimpleItemType result = sitInvalid;
    for (int i = 0; i < aItems.Count(); ++i) {
        result = CombineCompilerItemTypes(result, aItems.Items(i)->ItemType());
        if (result == sitInvalid)
            return sitInvalid;
    }
    return aItems.Count() == 0 ? sitSingle : result;
}

} // namespace

TGSUBSimpleItemType TCompilerLookup::DetermineItemType() const
{
    TGSUBSimpleItemType result = sitInvalid;
    for (const auto &sub : SubTables()) {
        result = CombineCompilerItemTypes(result, SubTableItemType(static_cast<TCompilerLookupSub &>(*sub).Items()));
        if (result == sitInvalid)
            return sitInvalid;
    }
    return result;
}

bool ParseUniGlyphName(const QString &aName, qint64 &aCodepoint)
{
    if (aName.size() <= 3 || !aName.startsWith(QLatin1String("uni"), Qt::CaseInsensitive))
        return false;
    const QString digits = aName.mid(3);
    // The number reader would take a sign; a code point has none.
    if (digits.startsWith(u'-') || digits.startsWith(u'+'))
        return false;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, 16);
    if (!ok)
        return false;
    aCodepoint = value;
    return true;
}

bool ParseGlyphIndex(const QString &aName, int &aIndex)
{
    // An empty name or a run of digits too long for any glyph index is no
    // index rather than a conversion failure.
    if (aName.isEmpty())
        return false;
    for (QChar c : aName)
        if (c < u'0' || c > u'9')
            return false;
    qsizetype first = 0;
    while (first < aName.size() - 1 && aName[first] == u'0')
        ++first;
    // Leading zeros do not count: "000042" reads as 42, while six significant digits are refused
    // before toInt could overflow.
    if (aName.size() - first > 5)
        return false;
    const int value = aName.mid(first).toInt();
    if (value > 65535)
        return false;
    aIndex = value;
    return true;
}

} // namespace vt
