// The glyph, glyph-set and font-level commands that run an action: their
// refusals (colour glyphs using what would be deleted), the property
// changes skipped when the value would not change, and the work some do
// before the action (code points, glyph definitions, a Unicode block).
#include "document/TrueTypeFontManager.h"

#include "document/ActionFontAddGlyphs.h"
#include "document/ActionFontCompleteComposites.h"
#include "document/ActionGlyphBase.h"
#include "document/ActionGlyphCodePointsChange.h"
#include "document/ActionGlyphColor.h"
#include "document/ActionGlyphPropertyChange.h"
#include "document/ActionGlyphTypeChange.h"
#include "document/ActionLayerPropertyChange.h"
#include "document/ActionTagChange.h"
#include "document/ComplexGlyphName.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/ProjectHolder.h"
#include "model/vocabulary/CharacterSelection.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeUnit4IC.h"

#include <algorithm>

namespace vt {

// --- Refusals ---

bool TTrueTypeFontManager::CheckColorGlyphUsage(const QList<int> &aGlyphs)
{
    // Collects the index of each colour glyph that uses a listed glyph. If glyphs 3 and 7 are to
    // go and the colour glyphs 7 and 10 both use 3, users is first 7 and 10, then only 10 after
    // the filter below.
    QList<int> users;
    for (int g = 0; g < fFontContainer->Count(); ++g) {
        const TColorGlyphs &layers = fFontContainer->Items(g)->ColorGlyphs();
        // An index the font does not have is skipped before Items is called with it.
        for (int glyph : aGlyphs)
            if (fFontContainer->ValidGlyphId(glyph) && layers.Contains(fFontContainer->Items(glyph))) {
                // Leaving the inner loop here enters each user once, however many of the listed
                // glyphs it paints with. The count in the message is therefore one of glyphs, not
                // of references.
                users << g;
                break;
            }
    }
    // Colour glyphs that go with the listed ones do not hold them back.
    users.removeIf([&aGlyphs](int aGlyph) { return aGlyphs.contains(aGlyph); });
    if (users.isEmpty())
        return true;
    // The result of min_element is dereferenced without a test, which holds only because an empty
    // list has already returned.
    UI().ShowError(QStringLiteral("Can't perform this operation, as one or more glyphs are in use by %1 colored "
                                  "glyphs. First referenced glyph has index %2.")
                       .arg(users.size())
                       .arg(*std::min_element(users.begin(), users.end())));
    return false;
}

bool TTrueTypeFontManager::CanDeleteSelectedGlyphs()
{
    // An empty selection is refused silently: the count is tested first, so the colour check and
    // its message are not reached.
    return fSelectedGlyphList->Count() > 0 && CheckColorGlyphUsage(fSelectedGlyphList->Values());
}

bool TTrueTypeFontManager::CheckAutoAttach(const TGlyphContainer &aGlyph)
{
    // The sense is the reverse of CheckColorGlyphUsage: here true means that the caller must stop.
    if (!aGlyph.fAutoAttach)
        return false;
    UI().ShowMessage(QStringLiteral("This operation can't be performed, as this glyph is set to Auto Attach, which "
                                    "takes care of glyph member positioning through anchors."));
    return true;
}

// --- Glyph and glyph-set commands ---

bool TTrueTypeFontManager::DeleteSelectedGlyphs()
{
    // The action below receives no glyph list from here, so the check has to look at the selection
    // as it stands now. Any message has already been shown by the time this returns false.
    if (!CanDeleteSelectedGlyphs())
        return false;
    return runCommandAction(atFontDeleteGlyphs, stFont, QStringLiteral("Delete Glyphs"));
}

bool TTrueTypeFontManager::ActionFontGlyphNew(TInsertGlyphTarget aInsertGlyphTarget, int aCount)
{
    // The cast is unchecked, here and in the other setups of this kind, so the action type passed
    // to runCommandAction must be the one whose class the lambda names.
    return runCommandAction(atFontGlyphNew, stFont, QString(), [=](TActionBase &aAction) {
        auto &action = static_cast<TActionFontGlyphNew &>(aAction);
        action.SetInsertGlyphTarget(aInsertGlyphTarget);
        action.SetCount(aCount);
    });
}

bool TTrueTypeFontManager::ActionFontFormulaNew(int aStartIndex, const QStringList &aFormulas)
{
    // The start index and the formulas go to the action as given, without a range check here;
    // InsertGlyphsByName works out both before it calls.
    return runCommandAction(atFontFormulaNew, stFont, QString(), [&](TActionBase &aAction) {
        auto &action = static_cast<TActionFontFormulaNew &>(aAction);
        action.SetStartIndex(aStartIndex);
        action.Formulas() = aFormulas;
    });
}

bool TTrueTypeFontManager::AddCharacters(const QList<int> &aCodepoints, const QString &aCaption)
{
    // The list is not filtered here. ShowAddCharacter and CompleteUnicodeBlock first drop the
    // characters the font has, and neither calls with an empty list.
    return runCommandAction(atFontAddCharacters, stFont, aCaption, [&aCodepoints](TActionBase &aAction) {
        static_cast<TActionFontAddCharacters &>(aAction).CodePoints() = aCodepoints;
    });
}

bool TTrueTypeFontManager::CompleteUnicodeBlock(const TUnicodeBlock &aBlock)
{
    QList<int> missing;
    // EndCode belongs to the block. The 64-bit counter can step past an end at the top of the
    // 32-bit range, where a 32-bit counter would wrap. For a block 65 to 67 with only 66 in the
    // font, 65 and 67 are added if both are defined.
    for (qint64 c = aBlock.StartCode; c <= aBlock.EndCode; ++c)
        if (fFontContainer->GlyphIndexByCodepoint(c) < 0 && !IsUndefinedCodePoint(c))
            missing << int(c);
    if (missing.isEmpty())
        return false;
    return AddCharacters(missing, QStringLiteral("Complete Category"));
}

bool TTrueTypeFontManager::ActionGlyphCodepointsChange(const QString &aCodepointsText)
{
    if (fSelectedGlyphList->Count() != 1)
        return false;
    const int glyphIndex = fSelectedGlyphList->Items(0);
    TCharacterSelection codepoints;
    // What was read before a syntax error is what the user meant so far.
    codepoints.TryAssignCharactersEx(aCodepointsText);
    // Both lists are sorted and freed of duplicates before they are compared, so order and
    // repetition make no difference: 66, 65, 65 equals a glyph's 65, 66 and no action runs.
    codepoints.SortAndRemoveDuplicates();
    TCharacterSelection current;
    for (quint32 c : fFontContainer->GlyphCodePoints(glyphIndex))
        current.Add(int(c));
    current.SortAndRemoveDuplicates();
    // An empty list is not refused as such. For a glyph that has code points it counts as a change
    // and goes on to the action.
    if (codepoints.Values() == current.Values())
        return false;
    TCharacterSelection taken;
    // Collects the wanted code points that belong to another glyph; those this glyph already owns
    // are not taken from anyone.
    for (int c : codepoints) {
        const int owner = fFontContainer->GlyphIndexByCodepoint(c);
        if (owner >= 0 && owner != glyphIndex)
            taken.Add(c);
    }
    return runCommandAction(atGlyphCodePointsChange, stGlyphs, QString(), [&](TActionBase &aAction) {
        auto &action = static_cast<TActionGlyphCodePointsChange &>(aAction);
        // CodePointsAdd gets the full wanted list, not just the difference. If glyph 4 has 65, the
        // text gives 65 and 66, and glyph 9 owns 66, the add list is 65, 66 and the delete list is
        // 66.
        action.CodePointsAdd().Assign(codepoints);
        action.CodePointsDelete().Assign(taken);
    });
}

bool TTrueTypeFontManager::ActionGlyphCustomFormula(const QString &aFormula)
{
    return runCommandAction(atGlyphCustomFormula, stGlyphs, QString(), [&aFormula](TActionBase &aAction) {
        static_cast<TActionGlyphCustomFormula &>(aAction).SetFormula(aFormula);
    });
}

bool TTrueTypeFontManager::CompositesAutoAttach(bool aActivate)
{
    return runCommandAction(atGlyphAutoAttach, stGlyphs, QString(), [aActivate](TActionBase &aAction) {
        static_cast<TActionGlyphAutoAttach &>(aAction).SetAutoAttach(aActivate);
    });
}

bool TTrueTypeFontManager::ActionGlyphType(TGlyphOpenTypeType aType)
{
    // There is no comparison with the present type, so choosing the same type again still reaches
    // the executor.
    return runCommandAction(atGlyphTypeChange, stGlyphs, QString(), [aType](TActionBase &aAction) {
        static_cast<TActionGlyphTypeChange &>(aAction).SetOpenTypeType(aType);
    });
}

bool TTrueTypeFontManager::ActionGlyphPropertyChange(TGlyphProperty aGlyphProperty, const QString &aValue)
{
    if (aGlyphProperty == gpNote) {
        // The note is compared with the combined value of the selection, not with that of one
        // glyph.
        if (CalcCombinedGlyphProperties().fNote.Equals(aValue))
            return false;
    } else if (aGlyphProperty == gpName) {
        // The count is tested first, which keeps Items(0) from being read on an empty selection. A
        // name change with none or several glyphs selected is refused without a message.
        if (fSelectedGlyphList->Count() != 1 || fFontContainer->Items(fSelectedGlyphList->Items(0))->Name() == aValue)
            return false;
    } else {
        // Raised before an action is created, so an unsupported property leaves no step behind.
        throw FontException(QStringLiteral("Unsupported Glyph Property"));
    }
    return runCommandAction(atGlyphPropertyChange, stGlyphs, QString(), [&](TActionBase &aAction) {
        auto &action = static_cast<TActionGlyphPropertyChange &>(aAction);
        action.SetGlyphProperty(aGlyphProperty);
        action.SetValueStr(aValue);
    });
}

bool TTrueTypeFontManager::ActionGlyphPropertyChange(TGlyphProperty aGlyphProperty, int aValue)
{
    // Without the count test an empty selection would leave allSame true and be skipped; as it is,
    // that case goes to the executor. Other integer properties are not compared at all.
    if (aGlyphProperty == gpLigaCount && fSelectedGlyphList->Count() > 0) {
        bool allSame = true;
        // One differing glyph is enough to run the action for the whole selection: with counts 2,
        // 2, 3 and the value 2 it runs, with 2, 2, 2 it does not.
        for (int glyph : fSelectedGlyphList->Values())
            allSame = allSame && fFontContainer->Items(glyph)->fLigaCompCount == aValue;
        if (allSame)
            return false;
    }
    return runCommandAction(atGlyphPropertyChange, stGlyphs, QString(), [=](TActionBase &aAction) {
        auto &action = static_cast<TActionGlyphPropertyChange &>(aAction);
        action.SetGlyphProperty(aGlyphProperty);
        action.SetValueInt(aValue);
    });
}

bool TTrueTypeFontManager::ActionLayerPropertyChange(TGlyphProperty aGlyphProperty, const QString &aValue)
{
    // An empty text is never passed on as a value, whatever the property.
    if (aValue.isEmpty())
        return false;
    if (aGlyphProperty >= gpLSB && aGlyphProperty <= gpAH) {
        const TCombinedGlyphProperties combined = CalcCombinedGlyphProperties();
        // The order must match the enumeration from gpLSB to gpAH, six consecutive values, because
        // the property's distance from gpLSB is the index: gpLSB + 2 picks fAW. A property added
        // between them needs its entry here, or the comparison reads the wrong field or past the
        // end.
        const TCombinedPairStringInteger *metrics[] = {&combined.fLSB, &combined.fRSB, &combined.fAW,
                                                       &combined.fTSB, &combined.fBSB, &combined.fAH};
        if (metrics[aGlyphProperty - gpLSB]->Equals(aValue))
            return false;
    }
    return runCommandAction(atLayerPropertyChange, stFontGlyphs, QString(), [&](TActionBase &aAction) {
        auto &action = static_cast<TActionLayerPropertyChange &>(aAction);
        action.SetGlyphProperty(aGlyphProperty);
        action.SetValueStr(aValue);
    });
}

bool TTrueTypeFontManager::ActionGlyphTagIndex(int aTag, bool aToggle, TSelectionTarget aTarget)
{
    // Shares its action type with ActionGlyphTagCustom. This one sets an index and the toggle
    // flag; the other sets a colour and leaves the flag as the action was created.
    return runCommandAction(atTagChange, aTarget, QString(), [=](TActionBase &aAction) {
        auto &action = static_cast<TActionTagChange &>(aAction);
        action.TagObject().SetTagIndex(aTag);
        action.SetToggle(aToggle);
    });
}

bool TTrueTypeFontManager::ActionGlyphTagCustom(TAlphaColor aColor, TSelectionTarget aTarget)
{
    return runCommandAction(atTagChange, aTarget, QString(), [aColor](TActionBase &aAction) {
        static_cast<TActionTagChange &>(aAction).TagObject().SetTagColor(aColor);
    });
}

bool TTrueTypeFontManager::ActionGlyphColorize()
{
    return runCommandAction(atGlyphColorize, stGlyphs, QString());
}

bool TTrueTypeFontManager::ActionGlyphDecolorize()
{
    return runCommandAction(atGlyphDecolorize, stGlyphs, QString());
}

bool TTrueTypeFontManager::ActionGlyphCOLRtoSVG()
{
    // Strokes stay strokes when the project draws open contours as lines.
    const int openContours = fProject->OpenContours();
    // Modes 2 and 3, single and double stroke, both give true; 0 and 1 give false.
    const bool singleLine = openContours == 2 || openContours == 3;
    return runCommandAction(atGlyphCOLRtoSVG, stGlyphs, QString(), [singleLine](TActionBase &aAction) {
        static_cast<TActionGlyphCOLRtoSVG &>(aAction).SetSingleLine(singleLine);
    });
}

bool TTrueTypeFontManager::CompleteComposites(TCompleteCompositesAction aAction)
{
    // The lambda's parameter cannot be called aAction as elsewhere, since that name is the
    // captured value here.
    return runCommandAction(atFontCompleteComposites, stFont, QString(), [aAction](TActionBase &aActionObject) {
        static_cast<TActionFontCompleteComposites &>(aActionObject).SetAction(aAction);
    });
}

QStringList TTrueTypeFontManager::RemoveExistingGlyphDefinitions(const QStringList &aDefinitions) const
{
    QStringList kept = aDefinitions;
    // Runs from the end so that removing an entry does not shift those still to be visited. With
    // A, B, C where A and C exist, index 2 goes, then 0, and B stays. The signed index lets an
    // empty list start at -1 and skip the loop.
    for (qsizetype i = kept.size() - 1; i >= 0; --i) {
        const TLigatureDefinition definition(kept[i]);
        if (definition.fGlyphName.isEmpty() || fFontContainer->GlyphIndexByName(definition.fGlyphName) >= 0)
            kept.removeAt(i);
    }
    return kept;
}

bool TTrueTypeFontManager::InsertGlyphsByName(TInsertGlyphTarget aTarget, const QStringList &aDefinitions)
{
    int start = 0;
    // The first entry of the selection is the reference for inserting before or after, and -1
    // stands for no selection.
    const int first = fSelectedGlyphList->Count() > 0 ? fSelectedGlyphList->Items(0) : -1;
    switch (aTarget) {
    case igtFirst:
        start = 0;
        break;
    case igtLast:
        start = fFontContainer->Count();
        break;
    // With the first selected glyph at 4, before gives 4 and after gives 5. Without a selection
    // both give 0, the start of the font.
    case igtBefore:
        start = qMax(first, 0);
        break;
    case igtAfter:
        start = first < 0 ? 0 : first + 1;
        break;
    }
    // The filter reads the font without changing it, so the start index worked out above still
    // fits when the action gets it.
    return ActionFontFormulaNew(start, RemoveExistingGlyphDefinitions(aDefinitions));
}

void TTrueTypeFontManager::ToggleAutoUpdateLinkedMetrics()
{
    // Set directly on the font container rather than through an action, so this method opens no
    // undo step of its own.
    fFontContainer->SetAutoUpdateLinkedMetrics(!fFontContainer->AutoUpdateLinkedMetrics());
}

void TTrueTypeFontManager::InvalidateValidationIssues()
{
    fFontContainer->InvalidateValidationIssues();
}

} // namespace vt
