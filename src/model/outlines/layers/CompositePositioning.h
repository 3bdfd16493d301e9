// Automatic attachment of a composite's members, in every master layer at
// once: bases side by side by their advance widths with the font's kerning
// between them (or joined by their cursive anchors), marks attached to the
// base before them through matching anchors, and the composite's advance
// width and anchors derived. Glyph types, kerning and anchors belong to the
// layout model above the outlines, so they come through
// TCompositeAttachmentFont, which the font document implements.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/variations/OwningList.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <QList>

namespace vt {

class TAnchorClass;
class TFontMaster;
class TGlyphLayerMaster;
class TGlyphLayers;

// What the positioning asks of the font; a nil master is the default one.
class TCompositeAttachmentFont {
public:
    virtual ~TCompositeAttachmentFont() = default;

    virtual TFontMaster *DefaultMaster() const = 0;
    virtual TGlyphOpenTypeType OTTypeUsed(int aGlyph) const = 0;
    virtual int LigaCompCountUsed(int aGlyph) const = 0;
    // The masters of the glyph's anchors, added to aMasters once each.
    virtual void CollectAnchorMasters(int aGlyph, QList<TFontMaster *> &aMasters) const = 0;
    // The rounded advance width of the glyph at the master.
    virtual int AdvanceWidth(int aGlyph, TFontMaster *aMaster) const = 0;
    // The exit anchor of aPrevious minus the entry anchor of aGlyph; false
    // unless both are valid at the master.
    virtual bool CursiveJoin(int aPrevious, int aGlyph, TFontMaster *aMaster, int &aDx, int &aDy) const = 0;
    // The font's 'kern' between the two glyphs at the master: the first
    // glyph's advance and placement change; false when it could not be had.
    virtual bool Kerning(int aFirst, int aSecond, TFontMaster *aMaster, int &aXAdvance, int &aXPlacement) = 0;
    virtual void AssignKnownBaseMarks(int aFrom, int aTo, int aComponent, double aDx, double aDy,
                                      TFontMaster *aMaster) = 0;
    virtual void AssignKnownCursiveEntry(int aFrom, int aTo, double aDx, double aDy, TFontMaster *aMaster) = 0;
    virtual void AssignKnownCursiveExit(int aFrom, int aTo, double aDx, double aDy, TFontMaster *aMaster) = 0;
    virtual void AssignKnownMarkMarks(int aFrom, int aTo, TAnchorClass *aClass, int aComponent) = 0;
    // The class through which aMark attaches to aBase, nil when none.
    virtual TAnchorClass *BestMarkAnchorClass(int aBase, int aMark) = 0;
    virtual bool HasBaseAnchor(int aGlyph, TAnchorClass *aClass, int aComponent, TFontMaster *aMaster) const = 0;
    // The base anchor of aGlyph at aComponent minus the mark anchor of aMark
    // (component 0), both of aClass; false unless both are valid.
    virtual bool MarkOffset(int aGlyph, int aComponent, int aMark, TAnchorClass *aClass, TFontMaster *aMaster,
                            double &aDx, double &aDy) const = 0;
    // Copies aFrom's anchor of the class and role at component 0 into aTo's,
    // at the master; false when aFrom has no valid one.
    virtual bool CopyAnchor(int aFrom, int aTo, TAnchorClass *aClass, bool aMark, TFontMaster *aMaster) = 0;
};

// The state of one layer during a run.
class TPositionItem : public TObjectEx {
public:
    explicit TPositionItem(TGlyphLayerMaster *aOutlineLayer) : OutlineLayer(aOutlineLayer) {}
    TGlyphLayerMaster *OutlineLayer;
    int BaseOffsetX = 0;
    int BaseOffsetY = 0;
    int BaseWidth = 0;
    int RTLCorrection = 0;
};

using TPositionList = TOwningList<TPositionItem>;

class TCompositePositioning : public TObjectEx {
public:
    TCompositePositioning(TGlyphLayers &aLayers, int aGlyph, TCompositeAttachmentFont &aFont)
        : fLayers(aLayers), fGlyph(aGlyph), fFont(aFont)
    {
    }
    // Every master the components or the glyph's anchors use gets a layer
    // holding copies of the main outline's components; other layers go.
    void PrepareAutoAttach();
    // Places the members of a composite whose main outline holds components
    // only; a glyph with paths is left alone.
    void DoPositionGlyphMembers();

private:
    void PlaceBase(int aIndex, int aBase, bool aFirstBase);
    void PlaceMark(int aIndex, int aMark);
    bool RightToLeft() const;

    TGlyphLayers &fLayers;
    int fGlyph;
    TCompositeAttachmentFont &fFont;
    TPositionList fItems;
    int fCurrentBase = -1;
    int fPreviousBase = -1;
    int fComponentCounter = 0;
    int fMarkComponentIndex = -1;
    bool fRTL = false;
};

} // namespace vt
