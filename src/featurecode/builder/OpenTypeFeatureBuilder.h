// TOpenTypeFeatureBuilder: writes layout features into a font's feature set
// from the glyphs themselves, without feature code. This unit holds the
// frame the operations share (lookups and classes made afresh by name,
// registration under scripts and features) and the positioning made from
// anchors: mark, mark-to-mark and mark-to-ligature attachment per script and
// anchor class, and cursive attachment from entry and exit anchors. The
// Latin mark composition of 'ccmp' (dotless bases, narrow, case and cap
// marks) and the stacked-mark ligatures are in
// OpenTypeFeatureBuilder.composition.cpp.
#pragma once

#include "document/OpenTypeScripts.h"
#include "framework/utils.exceptions.h"

#include <QString>

#include <functional>
#include <memory>

namespace vt {

class TAbstractFeatureSetLookup;
class TAnchorClass;
class TComplexGlyphName;
class TFontContainer;
class TGlyphClass;
class TGlyphContainer;
class TOpenTypeFeatureSet;

class TOpenTypeFeatureBuilder : public TObjectEx {
public:
    explicit TOpenTypeFeatureBuilder(TFontContainer &aFontContainer);
    ~TOpenTypeFeatureBuilder() override;
    TOpenTypeFeatureBuilder(const TOpenTypeFeatureBuilder &) = delete;
    TOpenTypeFeatureBuilder &operator=(const TOpenTypeFeatureBuilder &) = delete;

    // The set written to: the font's own unless a caller puts its working
    // copy here before running operations.
    TOpenTypeFeatureSet *FeatureSet;

    void AddAnchorBased();
    void AddCursivePositioning();

    // Any lookup of that name goes first, with every reference to it; the
    // new one stands at the end of the list.
    TAbstractFeatureSetLookup *NewLookup(const QString &aName, int aKind);
    // Any class of that name leaves every lookup and goes; the new one is empty.
    TGlyphClass *NewClass(const QString &aName);
    void Register(quint32 aScript, quint32 aFeature, TAbstractFeatureSetLookup *aLookup);

    // For every glyph whose last suffix is aSuffix, the glyph named without
    // it joins aInputs and the suffixed one aOutputs at the same place; the
    // first suffixed glyph of a base wins. A non-empty category set (bits of
    // TGeneralCategory) asks the base's character to be in it.
    void CollectSuffixPairs(QList<int> &aInputs, QList<int> &aOutputs, const QString &aSuffix, quint32 aCategories);
    // Ligature component i of a parsed name: the component with the name's
    // suffixes, else without them when that is a mark, else the bare text.
    TGlyphContainer *ComponentGlyph(const TComplexGlyphName &aName, int aIndex) const;

    // The widest ink among marks with a "narrow" variant; -1 when none.
    int NarrowWidth() const { return fNarrowWidth; }

private:
    void markStep(quint32 aScript, TAnchorClass &aAnchorClass);
    void dotlessStep();
    // The narrow, case and cap steps: mark pairs by suffix, a base class
    // filled by aIsBase, the nested single lookup and the chained rule
    // "base class, then mark class".
    void markCompositionStep(const QString &aStep, const QStringList &aSuffixes, bool aNewBaseClass,
                             const std::function<bool(TGlyphContainer &)> &aIsBase);
    void stackedMarkStep(quint32 aScript);
    TGlyphContainer *glyphNamed(const QString &aName) const;
    void computeNarrowWidth();

    TFontContainer &fFontContainer;
    TOpenTypeScripts fScripts;
    // The Latin "top" mark class the mark step made; the dotless step
    // filters with it.
    TGlyphClass *fClassMarkTop = nullptr;
    int fNarrowWidth = -1;
};

} // namespace vt
