// The font's side of composite positioning: glyph types, advance widths and
// the anchor store of its layout model for TCompositePositioning, and the
// font's kerning between two glyphs, which the shaping engine above the
// document supplies through SetCompositeKerning.
#pragma once

#include "model/outlines/layers/CompositePositioning.h"

#include <functional>

namespace vt {

class TFontContainer;
class TGlyphAnchors;

// The first glyph's advance and placement change when the font's 'kern'
// shapes the two glyphs at the master; false when it could not.
using TCompositeKerning =
    std::function<bool(TFontContainer &aFont, int aFirst, int aSecond, TFontMaster *aMaster, int &aXAdvance,
                       int &aXPlacement)>;

// Installed once by the program (and the developer tool); without it
// composites are positioned without kerning.
void SetCompositeKerning(TCompositeKerning aKerning);

class TFontCompositeAttachment : public TCompositeAttachmentFont {
public:
    explicit TFontCompositeAttachment(TFontContainer &aFont) : fFont(aFont) {}

    TFontMaster *DefaultMaster() const override;
    TGlyphOpenTypeType OTTypeUsed(int aGlyph) const override;
    int LigaCompCountUsed(int aGlyph) const override;
    void CollectAnchorMasters(int aGlyph, QList<TFontMaster *> &aMasters) const override;
    int AdvanceWidth(int aGlyph, TFontMaster *aMaster) const override;
    bool CursiveJoin(int aPrevious, int aGlyph, TFontMaster *aMaster, int &aDx, int &aDy) const override;
    bool Kerning(int aFirst, int aSecond, TFontMaster *aMaster, int &aXAdvance, int &aXPlacement) override;
    void AssignKnownBaseMarks(int aFrom, int aTo, int aComponent, double aDx, double aDy,
                              TFontMaster *aMaster) override;
    void AssignKnownCursiveEntry(int aFrom, int aTo, double aDx, double aDy, TFontMaster *aMaster) override;
    void AssignKnownCursiveExit(int aFrom, int aTo, double aDx, double aDy, TFontMaster *aMaster) override;
    void AssignKnownMarkMarks(int aFrom, int aTo, TAnchorClass *aClass, int aComponent) override;
    TAnchorClass *BestMarkAnchorClass(int aBase, int aMark) override;
    bool HasBaseAnchor(int aGlyph, TAnchorClass *aClass, int aComponent, TFontMaster *aMaster) const override;
    bool MarkOffset(int aGlyph, int aComponent, int aMark, TAnchorClass *aClass, TFontMaster *aMaster, double &aDx,
                    double &aDy) const override;
    bool CopyAnchor(int aFrom, int aTo, TAnchorClass *aClass, bool aMark, TFontMaster *aMaster) override;

private:
    TGlyphAnchors &Anchors() const;
    const TFontMaster &MasterOrDefault(TFontMaster *aMaster) const;
    // The glyph's anchor of the class and role at component 0, at the
    // master's location; false when it has no valid one there.
    bool AnchorAt(int aGlyph, const TAnchorClass *aClass, bool aMark, TFontMaster *aMaster, int &aX, int &aY) const;

    TFontContainer &fFont;
};

} // namespace vt
