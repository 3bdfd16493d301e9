/*
 * Maps a font kind to its caption and its sort key through one table, and copies the basic facts
 * from one item to another. Both text methods look the kind up in that table and fall back to a
 * fixed text when it has no row.
 */
#include "sfnt/fonts/BaseFontItem.h"

namespace vt {

namespace {

struct TKindText {
    TFontDataType kind;
    const char *caption;
    const char *sortKey;
};

// Keys compare as text, so "AV" puts variable fonts right behind "A" and before "B". Both
// collection kinds share "D".
constexpr TKindText kKindTexts[] = {
    {fdtRaster, "Raster", "F"},
    {fdtVector, "Vector", "G"},
    {fdtPostScript, "PostScript Type 1", "E"},
    {fdtTrueTypeCollectionTT, "OpenType Collection TT", "D"},
    {fdtTrueTypeCollectionCFF, "OpenType Collection CFF", "D"},
    {fdtTrueType, "TrueType", "C"},
    {fdtOpenTypeTT, "OpenType TT", "A"},
    {fdtOpenTypeTTVar, "OpenType TT (VAR)", "AV"},
    {fdtOpenTypeCFF, "OpenType CFF", "B"},
    {fdtOpenTypeCFFVar, "OpenType CFF (VAR)", "BV"},
    {fdtPostScriptMM, "Multiple master", "H"},
};

// Returns null for a kind without a row, such as fdtUnknown; callers must check.
const TKindText *kindText(TFontDataType aKind)
{
    for (const TKindText &text : kKindTexts)
        if (text.kind == aKind)
            return &text;
    return nullptr;
}

} // namespace

void TBaseFontItem::Assign(const TBaseFontItem &aSource)
{
    FontFamilyName = aSource.FontFamilyName;
    Style = aSource.Style;
    FVFontType = aSource.FVFontType;
    Weight = aSource.Weight;
    Regular = aSource.Regular;
    Italic = aSource.Italic;
}

QString TBaseFontItem::FontTypeToString() const
{
    const TKindText *text = kindText(FVFontType);
    return QString::fromLatin1(text ? text->caption : "Unknown type");
}

QString TBaseFontItem::FontTypeToSortString() const
{
    const TKindText *text = kindText(FVFontType);
    // Unknown kinds sort together with multiple masters.
    return QString::fromLatin1(text ? text->sortKey : "H");
}

} // namespace vt
