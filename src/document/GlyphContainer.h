// TGlyphContainer: one glyph of a font: its name, the code points mapped to
// it (kept in step by the font's character list), its usage flags, its
// OpenType glyph type, the states an update of the font collects, its colour
// layers, colour SVG document and colour tag, and its layers, one per font
// master (with the glyph-level metric expressions and selections that
// TLayeredGlyph keeps). Sources: GlyphContainer.cpp, GlyphContainer.streams.cpp
// (the glyph's stream records), GlyphContainer.svg.cpp (colour layers to SVG).
#pragma once

#include "document/ColorGlyphs.h"
#include "model/outlines/layers/LayeredGlyph.h"
#include "model/vocabulary/TagSettings.h"
#include "model/vocabulary/CharacterSelection.h"
#include "model/vocabulary/FontDataTypes.sets.h"
#include "model/vocabulary/GlyphExportOptions.h"

#include "framework/utils.exceptions.h"
#include "framework/utils.slotpool.h"

namespace vt {

class TFontContainer;

// Usage flags, renewed by the font before each dispatch.
enum TGlyphContainerFlag : quint8 {
    gfOTLFGPOS, gfOTLFGSUB, gfIsCompositeGlyphMember, gfIsColorGlyphMember, gfUsedBy, gfMatch, gfUVS
};
using TGlyphContainerFlags = TEnumSet<TGlyphContainerFlag, quint8>;

// The OpenType glyph type of a code point from the Unicode data.
TGlyphOpenTypeType OTTypeOfCodePoint(qint64 aCodepoint);
// The production name of a code point: empty unless it is a Unicode scalar
// value outside the private use area.
QString ReleaseNameOfCodePoint(qint64 aCodepoint);

// A glyph's states: anyone reads them, only the glyph changes them, so that
// its font hears of every glyph an update touches.
class TGlyphStatesField {
public:
    bool Contains(TGlyphContainerState aState) const { return fValue.Contains(aState); }
    bool IsEmpty() const { return fValue.IsEmpty(); }
    operator TGlyphContainerStates() const { return fValue; }

private:
    friend class TGlyphContainer;
    TGlyphContainerStates fValue;
};

class TGlyphContainer : public TObjectEx, public TLayeredGlyph {
public:
    // A glyph that is not temporary starts in gsNew. It has no layers yet.
    TGlyphContainer(TFontContainer *aFontContainer, bool aTemporary = false);
    ~TGlyphContainer() override;

    TFontContainer *fFontContainer;
    TCharacterSelection fCodepoints;
    QString fSortName;
    TGlyphStatesField fStates;
    int fGlyphReorderIndex = 0;
    TGlyphContainerFlags fFlags;
    int fReferenceCounter = 0;
    TGlyphOpenTypeType fOTType = gotAuto;
    int fLigaCompCount = 2;
    int fLigaCompCountCalc = 0;
    TGlyphOpenTypeType fOTTypeCalc = gotUnassigned;
    bool fHasValidationIssues = false;
    TGlyphExportOptions fExportOptions{eoAll};
    bool fAutoAttach = false;
    QString fGlyphNote;
    int fFallbackCodePoint = -1;
    // Carried through the streams only: a date-time as a day count.
    double fLastChange = 0;

    // On a different value: store and mark the properties changed (type and
    // ligature count also invalidate the layers' compatibility).
    void SetOTType(TGlyphOpenTypeType aValue);
    void SetLigaCompCount(int aValue);
    // What a new type or ligature count marks: the properties changed, and
    // the layers' compatibility is to be found again.
    void LayoutPropertiesChanged();
    void SetExportOptions(TGlyphExportOptions aValue);
    void SetAutoAttach(bool aValue);
    // The tag is made on first use: few glyphs of a font carry one, and a
    // tag not made yet reads as a new one without a tag.
    TTagObject &TagObject() const;
    bool HasTag() const { return fTagObject && fTagObject->TagType() != ttNone; }
    // The colour layers and the colour SVG document. Few glyphs of a font
    // carry either, so both are made with the first change; until then they
    // read as empty.
    const TColorGlyphs &ColorGlyphs() const;
    TColorGlyphs &EditColorGlyphs();
    const QByteArray &ColorSVGDocument() const;
    // Stores the document as it is; the caller reports the change.
    void SetColorSVGDocument(const QByteArray &aDocument);
    bool HasColor() const { return !ColorGlyphs().IsEmpty() || !ColorSVGDocument().isEmpty(); }
    // Some master layer's outline or metrics are implausible (only asked of
    // used glyphs); else a no-break space whose advance differs from the
    // space's, which every text with both shows as uneven gaps.
    bool HasOutlineMetricsIssues();
    void ClearColor();
    // Takes out, last to first, the colour layers whose glyph is being deleted.
    void RemoveDeletedGlyphsFromColor();
    // The SVG document of the colour layers painted with palette
    // aPaletteIndex: one path per layer glyph with outline elements, filled (or
    // in single-line mode, stroked aStrokeWidth wide) with its entry's colour,
    // "currentColor" for 0xFFFF and for an entry the palette lacks; palette
    // variables write each colour as var(--colorN, #RRGGBB). Empty without
    // colour layers. Raises EArgumentOutOfRangeException when a layer needs
    // a colour and aPaletteIndex is no palette of the font.
    QByteArray ColorLayersToSVG(bool aIncludePaletteVariables, bool aSingleLine, int aPaletteIndex,
                                int aStrokeWidth) const;
    // Stores ColorLayersToSVG as the SVG document and marks the properties
    // changed; on an error the document stays as it was.
    void ConvertCOLRtoSVG(bool aIncludePaletteVariables, bool aSingleLine, int aPaletteIndex, int aStrokeWidth);

    // Copies every property, the layers, the colour layers (by glyph index in
    // this glyph's font) and the SVG document, without state changes.
    void AssignVX14(const TGlyphContainer &aSource);

    // Stream records. Each record reader checks its counts, sizes and offsets
    // against the bytes of the record and raises EStreamReadError.
    void SaveGlyphToStreamVX14(QIODevice &aStream) const;
    void LoadGlyphFromStreamVX14(QIODevice &aStream, int aVersion);
    void SaveGlyphDataToStream(QIODevice &aStream) const;
    void LoadGlyphDataFromStream(QIODevice &aStream, TGlyphPropertyFlags aGlyphPropertyFlags,
                                 TCharacterPropertyFlag aCharacterPropertyFlag);
    // The glyph at a master or instance location, in the universal form.
    void SaveInstanceToUniversalStream(QIODevice &aStream, const TBaseLayer &aLayer);
    void LoadInstanceFromUniversalStream(QIODevice &aStream, TFontMaster *aMaster,
                                         TMetricsPropertyFlags aMetricsPropertyFlags,
                                         TGlyphPropertyFlags aGlyphPropertyFlags, double aScale, bool aSameFont);
    void SaveExpressionsToStream(QIODevice &aStream) const;
    void LoadExpressionsFromStream(QIODevice &aStream);
    void SaveColorDataToStream(QIODevice &aStream) const;
    void LoadColorDataFromStream(QIODevice &aStream);
    void SaveColorDataToStreamCB(QIODevice &aStream) const;
    void LoadColorDataFromStreamCB(QIODevice &aStream);
    void ColorSVGDocumentToStreamEx(QIODevice &aStream) const;
    void ColorSVGDocumentFromStreamEx(QIODevice &aStream);
    void ColorSVGDocumentFromStream(QIODevice &aStream, qint64 aSize);
    // The older project generations' default-master outline (with its
    // metrics up to version 1) and glyph properties.
    void LoadGlyphOutlineFromProjectStreamVX13(QIODevice &aStream, int aVersion);
    void LoadPropertiesFromStreamVX13(QIODevice &aStream, int aVersion);

    const QString &Name() const { return fName; }
    // Cut at the first NUL, line feed or carriage return; a different name
    // marks the properties changed.
    void SetName(const QString &aName);
    // Stores a name without the setter's side effects (bulk renaming).
    void SetNameDirect(const QString &aName) { setNameField(aName); }
    // "#7 a", or "#7" without a name.
    QString DisplayName() const;

    int GetGlyphIndex() const { return fGlyphIndex; }
    int GetFirstCodePoint() const;
    // Sorts the code points in place: the lowest from U+0020 outside the
    // private use area, else the highest inside it, else a control code.
    qint32 GetPreferredCodePoint();
    QString ReleaseName() const;
    QString ReleaseNameFromComponents() const;

    TGlyphOpenTypeType OTTypeUsed() const { return fOTType == gotAuto ? fOTTypeCalc : fOTType; }
    int LigaCompCountUsed() const;
    // The chosen type, else that of the first code point, else that of the
    // glyph a ligature's first component names.
    TGlyphOpenTypeType OTTypeComplex() const;
    // A composite of bases is a base (one) or a ligature (several).
    void SetOTType2BasedOnCompositeMembers();
    void InitOTTypeCalc(bool aRecalculate);
    quint32 GetScript();
    bool IsUsed() const;
    // The glyphs the main outline's components place, in element order.
    QList<TGlyphContainer *> ComponentGlyphs() const;
    // Whether those are aGlyphs, in that order: asked without making a list.
    bool ComponentGlyphsAre(const QList<TGlyphContainer *> &aGlyphs) const;

    // States change only through here: (states + aEnter) - aLeave. A glyph
    // taking a state (or a layer of it) is listed by its font until the
    // font's update ends.
    void ChangeStates(TGlyphContainerStates aEnter, TGlyphContainerStates aLeave) override;
    void ResetStates();

    // Whole-glyph outline operations the font runs over every glyph
    // (GlyphContainer.outlines.cpp).
    // Decomposes all layers first: the cubic form has no components.
    void ForceCubicBezierCurves();
    void ForceQuadraticBezierCurves();
    void DecomposeHybrids();
    // Decomposes all layers when their components differ in matrix between
    // masters, which the output cannot interpolate; answers whether it did.
    bool ConvertVariableComposites();
    void DeleteOpenContours();
    // Both strokes change every master layer alike: a point added to one
    // master alone would leave the others unable to interpolate with it.
    void PerformSingleStroke();
    void PerformDoubleStroke();
    // Some layer holds an element a font file cannot store; it only reads.
    bool HasElementsOutOfBounds() const;
    void ProcessElementsOutOfBounds();
    // Clears every master layer's outline.
    void RemoveAllOutlines();
    void SetUseMetricsExpressions();
    void UpdateUseMyMetrics();
    // Enters gsDeletePending and gsStoreDataForUndo.
    void MarkForDeletion() { ChangeStates({gsDeletePending, gsStoreDataForUndo}, {}); }
    // Enters gsGeneric, and so does every glyph its outline at aLayer places,
    // each visited once.
    void MarkGeneric(const TBaseLayer &aLayer);

    // TGlyphContainerLookups
    QString GlyphName() const override { return fName; }
    int GlyphIndex() const override { return fGlyphIndex; }
    TGlyphContainerStates GlyphStates() const override { return fStates; }
    qint32 PreferredCodePoint() const override;
    bool HasChangedDependancy() override;
    bool HasMemberChanges() override;
    bool AutoAttach() const override { return fAutoAttach; }
    // Once per update: places the composite members and renews the linked
    // metrics; marks the properties changed.
    void DoPositionGlyphMembers() override;
    bool UsedByOthers() const override { return fFlags.Contains(gfUsedBy); }

    // TLayeredGlyph
    TLayeredFont *LayeredFont() const override;
    void LayerStatesEntered() override { noteStates(); }
    QList<qint32> CodePoints() const override { return QList<qint32>(fCodepoints.begin(), fCodepoints.end()); }
    bool UsedAsMark() const override { return OTTypeUsed() == gotMark; }
    int ColorGlyphCount() const override { return ColorGlyphs().Count(); }
    TLayeredGlyph *ColorLayerGlyph(int aIndex) const override;
    qint32 ColorLayerEntry(int aIndex) const override;
    const QByteArray &ColorSVGBytes() const override { return ColorSVGDocument(); }
    bool ValidPalette(int aPaletteIndex) const override;
    void DrawColorLayers(QImage &aCanvas, const TOutlineDrawOptions &aOptions,
                         const TOutlinePositionScaleTransformData &aTransform) const override;

    // A font opens and closes its glyphs by the thousand: they come from a
    // slot pool (framework/utils.slotpool.h).
    VT_SLOT_POOLED(TGlyphContainer)

private:
    friend class TFontContainer;

    QString fName;
    int fGlyphIndex = 0; // written by the font container when it renumbers
    quint32 fScriptEnum = 0;
    bool fNameChanged = true;
    bool fAskingDependancy = false; // guards component cycles
    // The glyph's place in its font's list of glyphs with states; -1 when
    // not listed, kStatesNotFollowed once it left the font.
    int fStatedSlot = -1;
    static constexpr int kStatesNotFollowed = -2;

    mutable std::unique_ptr<TTagObject> fTagObject;
    struct TColorParts {
        explicit TColorParts(TElementSelection &aSelection) : Layers(aSelection) {}
        TColorGlyphs Layers;
        QByteArray SVGDocument;
    };
    std::unique_ptr<TColorParts> fColor;

    void enterStates(TGlyphContainerStates aStates);
    void saveTagToStream(QIODevice &aStream) const;
    void loadTagFromStream(QIODevice &aStream);
    void noteStates();
    // Every name change goes through here: the font's name dictionary is
    // made again when next needed.
    void setNameField(const QString &aName);
};

} // namespace vt
