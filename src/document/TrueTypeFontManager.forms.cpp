// The dialogs whose results become glyph commands: what each is given and
// the command its result runs. The dialogs themselves are the user
// interface's (TDocumentUI).
#include "document/TrueTypeFontManager.h"

#include "document/ActionFontAutoMetrics.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/ProjectHolder.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/vocabulary/UnicodeBlocks.h"

namespace vt {

namespace {

// The names of the glyphs the main outline places, joined by "+".
QString formulaOf(const TGlyphContainer &aGlyph)
{
    // A glyph without a main outline gives an empty formula, the same result as an outline that
    // holds no components.
    const TOutlineBase *outline = aGlyph.MainOutline();
    if (!outline)
        return QString();
    QStringList names;
    // AsComponent answers null for any other kind of element, so contours drop out of the formula.
    // An outline with the component A, a contour and the component acute reads "A+acute".
    for (int e = 0; e < outline->Elements().Count(); ++e)
        if (const TOutlineComponent *component = outline->Elements().Items(e)->AsComponent())
            names << component->Component().GlyphName();
    return names.join(u'+');
}

// Whether the glyph is that glyph or places it in any layer.
bool usesGlyph(const TGlyphContainer &aGlyph, int aGlyphIndex)
{
    // The glyph counts as a user of itself, which keeps it out of its own member list when
    // SelectCompositeGlyphMembers hides the users.
    if (aGlyph.GetGlyphIndex() == aGlyphIndex)
        return true;
    // One use in one layer is enough, whichever layer it is, so a glyph is hidden even if the
    // layer being edited does not place the other one.
    for (int l = 0; l < aGlyph.Layers().Count(); ++l)
        if (aGlyph.Layers().Items(l)->Outline()->UsesGlyph(aGlyphIndex))
            return true;
    return false;
}

} // namespace

bool TTrueTypeFontManager::ActionFontAutoMetrics(bool aWholeFont, TSelectionTarget aApplyTo,
                                                 TAutoMetricsOption aAutoMetricsOption,
                                                 const TAutoMetricsData &aAutoMetricsData)
{
    // The lambda captures by reference, so it has to run before this call returns. The cast is
    // unchecked: the type constant and the class it names must change together.
    return runCommandAction(atFontAutoMetrics, stFontGlyphs, QString(), [&](TActionBase &aAction) {
        auto &action = static_cast<TActionFontAutoMetrics &>(aAction);
        action.SetWholeFont(aWholeFont);
        action.SetApplyTo(aApplyTo);
        action.SetAutoMetricsOption(aAutoMetricsOption);
        action.SetAutoMetricsData(aAutoMetricsData);
    });
}

void TTrueTypeFontManager::ShowAutoMetrics()
{
    TAutoMetricsChoice choice;
    if (!UI().ShowAutoMetrics(*fFontContainer, choice))
        return;
    // The optical method always measures the whole font.
    const bool wholeFont = choice.fMethod == amoOpticalMetrics || choice.fFirstRangeEntry;
    // For methods other than the optical one the flag follows fFirstRangeEntry alone. The chosen
    // target is passed on in both cases.
    ActionFontAutoMetrics(wholeFont, choice.fTarget, choice.fMethod, choice.fData);
}

int TTrueTypeFontManager::ShowUsedBy(const QList<int> &aSelectedGlyphList)
{
    // Starting at -1 makes an accepted dialog that sets no glyph answer the same as a cancelled
    // one.
    int glyph = -1;
    if (!UI().ShowUsedBy(*fFontContainer, aSelectedGlyphList, glyph))
        return -1;
    return glyph;
}

bool TTrueTypeFontManager::ShowAddCharacter(int aCodepoint)
{
    if (!GlobalUnicodeBlocks || GlobalUnicodeBlocks->Count() == 0) {
        UI().ShowError(QStringLiteral("Required Unicode information is missing."));
        return false;
    }
    QList<int> chosen;
    if (!UI().ShowAddCharacters(*fFontContainer, aCodepoint, chosen))
        return false;
    // The dialog's list may repeat a character or name one the font already has. With 65 present,
    // the choice 65, 66, 66 leaves only 66.
    QList<int> missing;
    for (int codepoint : chosen)
        if (fFontContainer->GlyphIndexByCodepoint(codepoint) < 0 && !missing.contains(codepoint))
            missing << codepoint;
    // With nothing missing no action runs, yet the answer is still true: it tells that the dialog
    // was accepted, not that glyphs were added.
    if (!missing.isEmpty())
        AddCharacters(missing, QStringLiteral("Insert Characters"));
    return true;
}

void TTrueTypeFontManager::ShowInsertGlyphs()
{
    TInsertGlyphsChoice choice;
    if (!UI().ShowInsertGlyphs(*fFontContainer, choice))
        return;
    // Operation 0 inserts by name and 1 inserts a number of new glyphs; any other value does
    // nothing.
    if (choice.fOperation == 0)
        InsertGlyphsByName(choice.fTarget, choice.fGlyphNames);
    else if (choice.fOperation == 1)
        ActionFontGlyphNew(choice.fTarget, choice.fCount);
}

void TTrueTypeFontManager::CustomFormula()
{
    QString formula;
    // Only a single selected glyph supplies a starting formula. With none or several the dialog
    // opens on an empty text.
    if (fSelectedGlyphList->Count() == 1)
        formula = formulaOf(*fFontContainer->Items(fSelectedGlyphList->Items(0)));
    if (!UI().EditFormula(formula))
        return;
    ActionGlyphCustomFormula(formula);
}

bool TTrueTypeFontManager::SelectCompositeGlyphMembers(const TBaseLayer *aLayerInstance, QList<int> &aGlyphs,
                                                       TGlyphMemberFormStyle aGlyphMemberFormStyle, int aGlyphIndex,
                                                       const QList<int> *aExisting)
{
    // Cleared before the request is built, so aExisting must not point to the same list: it would
    // be empty by the time it is copied.
    aGlyphs.clear();
    TGlyphMemberRequest request;
    request.fLayer = aLayerInstance;
    request.fOpenContours = fProject->OpenContours();
    request.fStyle = aGlyphMemberFormStyle;
    request.fOwned = true;
    // Index 0 is a real glyph, hence the test for 0 or more. A valid index wins and aExisting is
    // then ignored. For index 5, with glyph 9 placing it, both 5 and 9 are hidden.
    if (aGlyphIndex >= 0) {
        // A glyph cannot become a member of a glyph that it places itself.
        for (int g = 0; g < fFontContainer->Count(); ++g)
            if (usesGlyph(*fFontContainer->Items(g), aGlyphIndex))
                request.fHiddenGlyphs << g;
    } else if (aExisting) {
        request.fHiddenGlyphs = *aExisting;
    }
    // Accepting the dialog without a choice counts as a refusal, so callers can use the list after
    // true without testing for empty.
    return UI().SelectGlyphMembers(*fFontContainer, request, aGlyphs) && !aGlyphs.isEmpty();
}

void TTrueTypeFontManager::ShowAddCompositeGlyphMember()
{
    QList<int> glyphs;
    if (SelectCompositeGlyphMembers(fSelectedLayerInstance->Layer(), glyphs, gmfsCompositeMemberMultiple, -1,
                                    nullptr))
        AddGlyphMembers(glyphs, QStringLiteral("Add Composite Glyph Members"));
}

void TTrueTypeFontManager::ShowReplaceCompositeGlyphMember()
{
    if (fSelectedGlyphList->Count() != 1)
        return;
    TGlyphContainer *glyph = fFontContainer->Items(fSelectedGlyphList->Items(0));
    TGlyphLayerMaster *layer = shownLayer(*glyph);
    if (!layer)
        return;
    QList<int> chosen;
    if (!SelectCompositeGlyphMembers(layer->Master(), chosen, gmfsCompositeMemberSingle, glyph->GetGlyphIndex(),
                                     nullptr) ||
        chosen.size() != 1)
        return;
    // The selection is read after the dialog has closed. Exactly one selected element names the
    // member to replace, so a selection of element 2 passes 2; none or several pass -1.
    const TElementSelection &elements = layer->Selection().ElementSelection();
    ReplaceGlyphMember(elements.Count() == 1 ? elements.Items(0) : -1, chosen[0]);
}

} // namespace vt
