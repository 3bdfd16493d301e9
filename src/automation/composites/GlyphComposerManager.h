// Turns glyphs into composites of the components the glyph composer picks
// and measures the mark-attachment anchors those composites need from the
// outlines: "top", "bottom" and a class anchor on base letters, the mark
// anchor (and the anchors marks stack on) on marks, on every master layer.
#pragma once

#include "document/CompositeRecipes.h"

#include <QList>
#include <QString>

#include <optional>

namespace vt {

class TAnchorClass;
class TFontContainer;
class TGlyphContainer;
class TGlyphLayerMaster;
class TOpenTypeFeatureSet;
class TOutlineBase;

class TGlyphComposerManager1 : public TGlyphComposerManager {
public:
    explicit TGlyphComposerManager1(TFontContainer &aFont);

    void ProcessGlyphs(const QList<int> &aGlyphs, bool aOverwriteAnchors) override;
    QList<int> ProcessedGlyphs() const override { return fProcessedGlyphs; }

    int Size16() const { return fSize16; }
    // The widest mark that has a ".narrow" variant, measured by ProcessGlyphs; -1 for none.
    int NarrowWidth() const { return fNarrowWidth; }
    int Size100() const { return fSize100; }
    int Size140() const { return fSize140; }

    // The ink box with the slant taken out, and what is derived from it.
    struct TInkBox {
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        double cx() const { return (xMin + xMax) / 2; }
        double cy() const { return (yMin + yMax) / 2; }
        double w() const { return xMax - xMin; }
    };

private:
    void processGlyph(int aGlyph, int aDepth);
    void build(TGlyphContainer &aGlyph, const class TGlyphComposer &aComposer);
    void placeMarkAnchors(TGlyphContainer &aMark, TGlyphLayerMaster &aLayer, qint32 aCodePoint, const TInkBox &aRef,
                          bool aOverwrite, bool aByItself);
    void placeBaseAnchors(TGlyphContainer &aBase, TGlyphLayerMaster &aLayer, qint32 aCodePoint, qint32 aMark,
                          bool aSmallCap);
    void place(TGlyphContainer &aGlyph, TGlyphLayerMaster &aLayer, TAnchorClass *&aClass, const char *aName,
               bool aMark, double aX, double aY, bool aOverwrite);

    void takeItalic(TGlyphLayerMaster &aLayer);
    TInkBox boxOf(TOutlineBase &aOutline) const;
    double slanted(double aX, double aY, double aY0) const;

    TFontContainer &fFontContainer;
    TOpenTypeFeatureSet &fFeatureSet;
    double fItalicVector = 0;
    double fItalicAngle = 0;
    int fSize16 = 0, fSize100 = 0, fSize140 = 0;
    int fNarrowWidth = -1;
    TAnchorClass *fAnchorClassTop = nullptr, *fAnchorClassTopRight = nullptr, *fAnchorClassBottom = nullptr,
                 *fAnchorClassCedilla = nullptr, *fAnchorClassOgonek = nullptr, *fAnchorClassHorn = nullptr,
                 *fAnchorClassOverlay = nullptr;
    bool fOverrideAnchors = true;
    QList<int> fSelectedGlyphs;
    QList<int> fProcessedGlyphs;
};

} // namespace vt
