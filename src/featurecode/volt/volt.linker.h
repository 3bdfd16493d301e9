// The glyph definitions of a VOLT project and their link to the font's
// glyphs: every glyph reference of a project uses the project's own names,
// which meet the font's glyphs by name, code point or glyph ID. The types
// and component counts the definitions declare are what a successful
// compile writes back into the font.
#pragma once

#include "layout/FeatureSetObject.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <memory>
#include <vector>

namespace vt {

class TVOLTLinkerEntry : public TAbstractFeatureSetObject {
public:
    using TAbstractFeatureSetObject::TAbstractFeatureSetObject;

    bool IsMarkGlyph() const { return VoltType == gotMark; }
    bool IsLigatureGlyph() const { return VoltType == gotLigature; }

    // The font glyph's index; -1 until matched.
    int Glyph = -1;
    int VoltGlyphId = 0;
    // Compared exactly, letter case counting.
    QString VoltName;
    // 0 when none was given.
    qint32 VoltUnicode = 0;
    TGlyphOpenTypeType VoltType = gotUnassigned;
    int Components = 0;
};

using TVOLTLinkerReferenceList = std::vector<TVOLTLinkerEntry *>;

class TVOLTLinkerData {
public:
    // Appended in definition order; the order by glyph ID is made again
    // before the next range.
    TVOLTLinkerEntry *Add(std::unique_ptr<TVOLTLinkerEntry> aEntry);
    int Count() const { return int(fItems.size()); }
    TVOLTLinkerEntry *Items(int aIndex) const { return fItems[size_t(aIndex)].get(); }

    // The first entry in list order.
    TVOLTLinkerEntry *FindByVoltName(const QString &aVoltName) const;
    TVOLTLinkerEntry *FindByGlyph(int aGlyph) const;
    int IndexOfVoltName(const QString &aVoltName) const;
    void SortByGlyphId();
    // The entries from the one named aFrom to the one named aTo in glyph-ID
    // order, whatever their names; false when either is missing or the
    // range runs backwards.
    bool GetRange(const QString &aFrom, const QString &aTo, TVOLTLinkerReferenceList &aItems);
    // False for a glyph no definition is linked to.
    bool IsGlyphMarkGlyph(int aGlyph) const;
    bool IsGlyphLigatureGlyph(int aGlyph) const;

private:
    enum TSortField { sfNone, sfGlyphId };

    std::vector<std::unique_ptr<TVOLTLinkerEntry>> fItems;
    TSortField fSortedField = sfNone;
};

} // namespace vt
