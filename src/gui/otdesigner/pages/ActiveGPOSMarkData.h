// TActiveGPOSMarkData: the editing state of the mark attachment page (mark to
// base, mark to mark, mark to ligature and cursive). "Left" is the base side
// (the exit side for cursive attachment), "right" the mark side (the entry
// side). The subtable holds only the classes and, per mark class, its anchor
// class; the coordinates are the glyphs' anchors in the feature set's anchor
// store, which this state reads and writes at the designer's location.
#pragma once

#include "gui/otdesigner/pages/ActiveStates.h"
#include "layout/Anchors.h"

#include <memory>

namespace vt {

class TAnchorClass;
class TAnchorClassList;
class TFontContainer;
class TGlyphContainer;
class TGlyphLayerNew;
class TLayerInstance;
class TMarkBaseSetAnchorPairList;
class TOpenTypeFeatureSet;
class TVarAnchorLayerInstance;
class TVarAnchorLayerMaster;

namespace otdesigner {

// Which of the two class lists a selection deletes from.
enum TSelectionPart { spNone, spBase, spMark };

class TActiveGPOSMarkData : public TActiveDataOf<TGPOSXXXLookupSub> {
public:
    // The lookup kinds the page tells apart besides mark to base (3).
    static constexpr int kKindMarkToMark = 4;
    static constexpr int kKindMarkToLigature = 6;
    static constexpr int kKindCursive = 7;

    TActiveGPOSMarkData(TBaseLayer *aLayer, TFontContainer &aFontContainer);
    ~TActiveGPOSMarkData() override;

    void Init() override;
    void UpdateTuple(TBaseLayer *aLayer) override;
    void AddLayer(TFontMaster *aMaster) override;
    void DeleteLayer(TFontMaster *aMaster) override;
    QString SelectionToPreviewText() const override;
    void SelectionDelete() override;

    bool IsCursive() const { return fIsCursive; }
    // The bound lookup's kind (0 without one).
    int LookupKind() const;
    bool RightToLeft() const { return Flags() & 0x0001; }
    // The designer works at a master, where anchors can be edited.
    bool AtMaster() const;
    TSelectionPart SelectionPart() const { return fSelectionPart; }
    void SetSelectionPart(TSelectionPart aPart) { fSelectionPart = aPart; }

    // The working copy's anchor classes; none without a bound subtable.
    TAnchorClassList *AnchorClasses() const;
    TAnchorClass *AnchorClass() const { return fAnchorClass; }
    void SetAnchorClass(TAnchorClass *aClass);
    int ComponentCount() const { return fComponentCount; }
    int ComponentIndex() const { return fComponentIndex; }
    void SetComponentIndex(int aIndex);
    TGlyphContainer *GlyphLeft() const { return fGlyphLeft; }
    TGlyphContainer *GlyphRight() const { return fGlyphRight; }
    void SetGlyphLeft(TGlyphContainer *aGlyph);
    void SetGlyphRight(TGlyphContainer *aGlyph);
    TGlyphClass *GroupLeft() const { return fGroupLeft; }
    TGlyphClass *GroupRight() const { return fGroupRight; }
    void SetGroupLeft(TGlyphClass *aClass);
    void SetGroupRight(TGlyphClass *aClass);
    // The two glyphs' outline layers and anchor layers at the location.
    TGlyphLayerNew *LayerLeft() const;
    TGlyphLayerNew *LayerRight() const;
    TVarAnchorLayerMaster *AnchorLayerLeft() const;
    TVarAnchorLayerMaster *AnchorLayerRight() const;
    // The anchor layer of that side is a master's own layer.
    bool IsMasterLeft() const;
    bool IsMasterRight() const;
    TOTGPOSAnchor *ValueLeft() const { return fValueLeft; }
    TOTGPOSAnchor *ValueRight() const { return fValueRight; }

    void ChangeAnchor(TAnchorClass *aClass);
    void ReinitAnchor();
    void AddBase(TGlyphClass *aClass);
    void AddMark(TGlyphClass *aClass);
    void DeleteBase();
    void DeleteMark();
    // Coordinates are held within 16 bits.
    void SetValueLeftCoord(int aX, int aY);
    void SetValueRightCoord(int aX, int aY);
    void ClearValues();
    void ResetValues();
    void AnchorFirstAsNull();
    void AnchorSecondAsNull();
    void SameFirst();
    void SameSecond();
    void SelectNext();
    void SelectPrevious();

private:
    TOpenTypeFeatureSet *FeatureSet() const;
    TMarkBaseSetAnchorPairList *Pairs() const;
    TFontMaster *CurrentMaster() const;
    void SetValueLeft(TOTGPOSAnchor *aValue);
    void SetValueRight(TOTGPOSAnchor *aValue);
    void RebuildLeft();
    void RebuildRight();
    // The anchor of one side's glyph at the shown location, with the
    // instances of its outline and anchor layers made there; none without
    // a glyph, anchor class or location.
    TOTGPOSAnchor *SideAnchor(TGlyphContainer *aGlyph, bool aMark, int aComponentIndex,
                              std::unique_ptr<TLayerInstance> &aOutline,
                              std::unique_ptr<TVarAnchorLayerInstance> &aAnchor) const;
    void TakeResetCopies();
    // Creates the glyph's anchor at the current master when it has none.
    TOTGPOSAnchor *ForceAnchor(const TGlyphContainer &aGlyph, bool aMark, int aComponentIndex) const;
    void SetValueCoord(bool aLeft, int aX, int aY);
    void AnchorAsNull(bool aLeft);
    void Same(bool aLeft);
    TGlyphContainer *GlyphAt(const TGlyphClass *aClass, int aPosition) const;
    // The glyph's position in the class's own list (-1 when absent).
    static int PositionOf(const TGlyphClass *aClass, const TGlyphContainer *aGlyph);
    // The class at a side's list position (nil outside it).
    TGlyphClass *ClassAt(bool aBase, int aIndex) const;
    int IndexOfClass(bool aBase, const TGlyphClass *aClass) const;
    int ClassCount(bool aBase) const;
    void LastGlyphRight();

    TFontContainer &fFontContainer;
    bool fIsCursive = false;
    TAnchorClass *fAnchorClass = nullptr;
    TGlyphContainer *fGlyphLeft = nullptr;
    TGlyphContainer *fGlyphRight = nullptr;
    TGlyphClass *fGroupLeft = nullptr;
    TGlyphClass *fGroupRight = nullptr;
    TOTGPOSAnchor *fValueLeft = nullptr;
    TOTGPOSAnchor *fValueRight = nullptr;
    TOTGPOSAnchor fResetLeft;
    TOTGPOSAnchor fResetRight;
    int fComponentIndex = 0;
    int fComponentCount = 0;
    std::unique_ptr<TVarAnchorLayerInstance> fInstanceAnchorLeft;
    std::unique_ptr<TVarAnchorLayerInstance> fInstanceAnchorRight;
    std::unique_ptr<TLayerInstance> fInstanceOutlineLeft;
    std::unique_ptr<TLayerInstance> fInstanceOutlineRight;
    TSelectionPart fSelectionPart = spNone;
};

} // namespace otdesigner
} // namespace vt
