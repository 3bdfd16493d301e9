// TOpenTypeFeatureBuilder: writes layout features into a font's feature set
// from the glyphs themselves, without feature code. This unit holds the
// frame the operations share (lookups and classes made afresh by name,
// registration under scripts and features) and the positioning made from
// anchors: mark, mark-to-mark and mark-to-ligature attachment per script and
// anchor class, and cursive attachment from entry and exit anchors.
#pragma once

#include "document/OpenTypeScripts.h"
#include "framework/utils.exceptions.h"

#include <QString>

#include <memory>

namespace vt {

class TAbstractFeatureSetLookup;
class TAnchorClass;
class TFontContainer;
class TGlyphClass;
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

private:
    void markStep(quint32 aScript, TAnchorClass &aAnchorClass);

    TFontContainer &fFontContainer;
    TOpenTypeScripts fScripts;
};

} // namespace vt
