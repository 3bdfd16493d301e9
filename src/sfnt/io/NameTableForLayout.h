// The name table as the layout model's feature parameters see it: they
// store the names of their features under font-specific name IDs through
// this, as Windows Unicode records (symbol encoding for a symbol font).
#pragma once

#include "layout/LayoutFont.h"
#include "sfnt/TableName.h"

namespace vt {

class TNameTableForLayout : public TLayoutNameTable {
public:
    explicit TNameTableForLayout(TTableName &aName, bool aIsSymbol) : fName(aName), fEncoding(aIsSymbol ? 0 : 1) {}

    int NextFontSpecificNameId() override { return fName.NameList.GetNextAvailableFontSpecificNameId(); }
    int ReserveFontSpecificNameIds(int aCount) override
    {
        // IDs are taken once a text is stored under them; the caller stores
        // aCount texts from the first one on.
        Q_UNUSED(aCount);
        return NextFontSpecificNameId();
    }
    void SetNameString(int aLanguageID, int aNameID, const QString &aText) override
    {
        constexpr quint16 kPlatformWindows = 3;
        fName.SetNameString(kPlatformWindows, fEncoding, aText, quint16(aNameID), quint16(aLanguageID));
    }

private:
    TTableName &fName;
    qint16 fEncoding;
};

} // namespace vt
