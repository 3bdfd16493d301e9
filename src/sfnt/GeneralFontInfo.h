// TGeneralFontInfoItem: the names and style facts of one font file (or of one
// font of a collection), gathered without importing the font, for the lists
// the user picks fonts from. The OS/2 table fills the style facts, the name
// table the texts.
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"

#include <QString>

#include <memory>
#include <vector>

namespace vt {

class TGeneralFontInfoItem {
public:
    // These five setters trim every leading and trailing character of code 32
    // or below; the other texts are stored as given.
    void SetFontNameForRegistry(const QString &aValue);
    void SetFontStyle(const QString &aValue);
    void SetFullFontName(const QString &aValue);
    void SetPreferredFontFamilyName(const QString &aValue);
    void SetPreferredFontStyle(const QString &aValue);
    void SetFontFamilyName(const QString &aValue) { FFontFamilyName = aValue; }
    void SetFullFontNameKnownByWindows(const QString &aValue) { FFullFontNameKnownByWindows = aValue; }
    void SetCopyright(const QString &aValue) { FCopyright = aValue; }

    const QString &FontNameForRegistry() const { return FFontNameForRegistry; }
    const QString &FontFamilyName() const { return FFontFamilyName; }
    const QString &FontStyle() const { return FFontStyle; }
    const QString &FullFontName() const { return FFullFontName; }
    const QString &FullFontNameKnownByWindows() const { return FFullFontNameKnownByWindows; }
    const QString &PreferredFontFamilyName() const { return FPreferredFontFamilyName; }
    const QString &PreferredFontStyle() const { return FPreferredFontStyle; }
    const QString &Copyright() const { return FCopyright; }

    bool Selected = false;
    quint16 FontSelection = 0; // OS/2 fsSelection
    quint16 Weight = 0;        // OS/2 usWeightClass
    bool Italic = false;
    bool IsRegular = false;
    bool IsSymbol = false;
    TFontDataType FVFontType = fdtUnknown;

private:
    QString FFullFontNameKnownByWindows;
    QString FPreferredFontFamilyName;
    QString FFontNameForRegistry;
    QString FFontFamilyName;
    QString FPreferredFontStyle;
    QString FFontStyle;
    QString FFullFontName;
    QString FCopyright;
};

class TGeneralFontInfoList {
public:
    TGeneralFontInfoItem *Add(std::unique_ptr<TGeneralFontInfoItem> aItem);
    TGeneralFontInfoItem *GetGeneralFontInfo(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }
    int Count() const { return int(fItems.size()); }
    void Delete(int aIndex);
    void Clear() { fItems.clear(); }
    // Of several fonts with the same family name (exact), weight and slope
    // the first one stays.
    void RemoveFNTDuplicates();

private:
    std::vector<std::unique_ptr<TGeneralFontInfoItem>> fItems;
};

} // namespace vt
