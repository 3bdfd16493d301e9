/*
 * Appends elements to a layer's outline in a way that can be undone and redone. The ChangeLayer
 * methods here hand a list to AddNewElements, which appends it, selects the new elements and
 * writes a boolean followed by their selection. RestoreLayer copies those elements into the
 * opposite record before deleting them, and ReapplyLayer loads them back at the same indexes.
 * These methods must agree on the stream order: boolean, selection, then for redo one stored
 * element per selected index.
 */
#include "document/ActionOutlineAddElements.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "document/VectorImagePlacement.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

namespace {

constexpr double kTolerance = 0.5;

// "x,y:x,y:...;x,y:...": one closed quadratic path per group of on-curve
// points; a point followed by "~" is off-curve.
void parsePaths(const QString &aName, const QString &aText, TOutlineElements &aElements)
{
    // The new text replaces earlier contents instead of adding to them.
    aElements.Clear();
    for (const QString &group : aText.split(u';', Qt::SkipEmptyParts)) {
        TContour &contour = aElements.AddPath(bcQuadraticTTF)->Contour();
        // For example "0,0:50,100~:100,0" gives one contour of three points whose middle one is
        // off-curve.
        for (QString word : group.split(u':', Qt::SkipEmptyParts)) {
            const bool off = word.endsWith(u'~');
            if (off)
                word.chop(1);
            const QStringList xy = word.split(u',');
            bool okX = false;
            bool okY = false;
            const double x = xy.size() == 2 ? xy[0].toDouble(&okX) : 0;
            const double y = xy.size() == 2 ? xy[1].toDouble(&okY) : 0;
            // A word without exactly two parts, such as "5" or "1,2,3", never sets the flags and
            // is refused like an unreadable number.
            if (!okX || !okY)
                TActionFields::RaiseInvalid(aName, aText);
            contour.AddNewPointDouble(x, y, !off);
        }
    }
}

} // namespace

// --- TActionOutlineAddElementsBase ---

void TActionOutlineAddElementsBase::DescribeFields(TActionFields &aFields)
{
    aFields.BindEnum(QStringLiteral("fPreferredOutlineFormat"), fPreferredOutlineFormat,
                     {QStringLiteral("pbcAsIsQuadratic"), QStringLiteral("pbcAsIsCubic"),
                      QStringLiteral("pbcQuadraticTTF"), QStringLiteral("pbcCubicCFF")});
    aFields.Bind(QStringLiteral("fFixContourDirection"), fFixContourDirection);
}

void TActionOutlineAddElementsBase::WriteNothingAdded(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    // The lone false is the whole record: RestoreLayer and ReapplyLayer stop after reading it.
    aLayer.Selection().ClearSelections();
    fdt::WriteBoolean(aStream, false);
}

void TActionOutlineAddElementsBase::AddNewElements(TGlyphLayerMaster &aLayer, QIODevice &aStream,
                                                   const TOutlineElements &aElements)
{
    if (aElements.Count() == 0) {
        WriteNothingAdded(aLayer, aStream);
        return;
    }
    TOutlineElements &elements = aLayer.Outline()->Elements();
    // Marks where the new elements begin, so it must be taken before they are appended: with 4 old
    // and 2 new elements it is 4, and elements 4 and 5 get selected.
    const int first = elements.Count();
    elements.AddElements(aElements);
    if (fFixContourDirection)
        elements.CorrectContourDirections(first);
    TGlyphLayerSelection &selection = aLayer.Selection();
    selection.ClearSelections();
    for (int i = first; i < elements.Count(); ++i)
        selection.AddElementSelection(i);
    fdt::WriteBoolean(aStream, true);
    selection.ElementSelection().SaveToStream(aStream);
    aLayer.SelectionBoundingBoxes().ResetControlPointContour();
    aLayer.Outline()->Changed();
}

void TActionOutlineAddElementsBase::PlaceVectorImage(TOutlineElements &aElements)
{
    TFontMaster *master = fFontContainer->FontMasters().DefaultMaster();
    // Without a default master the placement is computed with a cap height of 0.
    const double capHeight = master ? master->Metrics().CapHeight() : 0;
    const TCM matrix = VectorImagePlacement(AppSettings(), fFontContainer->UnitsPerEm(), capHeight,
                                            aElements.OutlineContours().CalculateContourVisualBoundings());
    aElements.TransMatrix(matrix);
}

void TActionOutlineAddElementsBase::RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    // The boolean is copied on even when false, so that the opposite record can be read in the
    // same way.
    const bool added = fdt::ReadBoolean(aIn);
    fdt::WriteBoolean(aOut, added);
    if (!added)
        return;
    TOutlineElements &elements = aLayer.Outline()->Elements();
    TElementSelection stored;
    stored.LoadFromStream(aIn);
    stored.SaveToStream(aOut);
    // All elements are saved before the first is deleted; deleting inside this loop would shift
    // the later ones and the stored indexes would name the wrong elements.
    for (int i = 0; i < stored.Count(); ++i)
        elements.SaveElementToStream(aOut, stored.Items(i));
    elements.DeleteElements(stored);
    aLayer.Selection().ClearSelections();
    aLayer.Outline()->Changed();
}

void TActionOutlineAddElementsBase::ReapplyLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    const bool added = fdt::ReadBoolean(aIn);
    fdt::WriteBoolean(aOut, added);
    if (!added)
        return;
    TOutlineElements &elements = aLayer.Outline()->Elements();
    TElementSelection stored;
    stored.LoadFromStream(aIn);
    // The elements themselves are not written here, because RestoreLayer takes them from the
    // outline when it runs next.
    stored.SaveToStream(aOut);
    // The indexes ascend as AddNewElements selected them, so each element finds its place: with 4
    // and 5 stored, loading 4 first makes 5 the next free index.
    for (int i = 0; i < stored.Count(); ++i)
        elements.LoadElementFromStream(aIn, stored.Items(i));
    aLayer.Selection().ClearSelections();
    aLayer.Selection().ElementSelection().Assign(stored);
    aLayer.Outline()->Changed();
}

// --- TActionOutlineAddElements ---

TActionOutlineAddElements::TActionOutlineAddElements(TFontContainer *aFontContainer, TActionType aActionType,
                                                     TSelectionTarget aTarget)
    : TActionOutlineAddElementsBase(aFontContainer, aActionType, aTarget),
      fOutlineElements(std::make_unique<TOutlineElements>(nullptr))
{
}

void TActionOutlineAddElements::DescribeFields(TActionFields &aFields)
{
    TActionOutlineAddElementsBase::DescribeFields(aFields);
    aFields.Add(QStringLiteral("fOutlineElements"), [this](const QString &aText) {
        parsePaths(QStringLiteral("fOutlineElements"), aText, *fOutlineElements);
    });
    aFields.Bind(QStringLiteral("fPerformExchangeTransform"), fPerformExchangeTransform);
}

void TActionOutlineAddElements::Prepare()
{
    // The two as-is formats leave the curves alone. Conversion comes before placement, so the
    // tolerance applies to the coordinates as they were handed over, and the placement is worked
    // out from the box of the converted curves.
    if (fPreferredOutlineFormat == pbcQuadraticTTF)
        fOutlineElements->SetAllBezierCurves(bcQuadraticTTF, kTolerance);
    else if (fPreferredOutlineFormat == pbcCubicCFF)
        fOutlineElements->SetAllBezierCurves(bcCubicCFF, kTolerance);
    if (fPerformExchangeTransform)
        PlaceVectorImage(*fOutlineElements);
}

void TActionOutlineAddElements::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    // The list is only read here, so each layer of the action receives the same elements.
    AddNewElements(aLayer, aStream, *fOutlineElements);
}

// --- TActionOutlineDuplicateElements ---

void TActionOutlineDuplicateElements::DescribeFields(TActionFields &aFields)
{
    TActionOutlineAddElementsBase::DescribeFields(aFields);
    aFields.Bind(QStringLiteral("fOffset"), fOffset);
}

bool TActionOutlineDuplicateElements::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    // A layer refused here gets no record, so undo and redo pass over it.
    return aLayer.Outline()->HasContours();
}

void TActionOutlineDuplicateElements::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    TOutlineElements &elements = aLayer.Outline()->Elements();
    // The copies gather in a list of their own, which keeps the indexes of the source elements
    // steady until AddNewElements appends them.
    TOutlineElements copies(aLayer.Outline());
    for (int i = 0; i < fElementSelection.Count(); ++i)
        if (elements.ValidIndex(fElementSelection.Items(i)))
            if (TOutlineElement *copy = copies.AddElement(*elements.Items(fElementSelection.Items(i))))
                copy->MoveElement(fOffset.X, fOffset.Y);
    AddNewElements(aLayer, aStream, copies);
}

} // namespace vt
