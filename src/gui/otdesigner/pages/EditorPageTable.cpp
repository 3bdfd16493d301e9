/*
 * Maps the numeric lookup kind to what the designer shows for it: editor page, side captions and
 * help topic. The functions keep no state, and each handles unknown kinds in its own default
 * branch.
 */
#include "gui/otdesigner/pages/EditorPageTable.h"

namespace vt::otdesigner {

TEditorPage EditorPageOfKind(int aKind)
{
    // Kinds 8 and 16 reach the default and have no page, yet DesignerHelpTopic still gives them
    // the contextual topic.
    switch (aKind) {
    case 1: return epSingle;
    case 2: return epPair;
    case 3:
    case 4:
    case 6:
    case 7: return epMarkToBase;
    case 5:
    case 15: return epChainedContext;
    case 11:
    case 12:
    case 13:
    case 14: return epSimple;
    case 17: return epRevChainContext;
    default: return epNone;
    }
}

bool PageHasVisualArea(TEditorPage aPage)
{
    return aPage == epSingle || aPage == epPair || aPage == epMarkToBase || aPage == epSimple;
}

TMarkCaptions MarkCaptionsOfKind(int aKind)
{
    switch (aKind) {
    case 4:
        return {QStringLiteral("First Mark"), QStringLiteral("Second Mark"), QStringLiteral("First"),
                QStringLiteral("Second"), false};
    case 6: return {QStringLiteral("Ligature"), QStringLiteral("Mark"), QStringLiteral("Ligature"), QStringLiteral("Mark"), true};
    case 7: return {QStringLiteral("Exit"), QStringLiteral("Entry"), QStringLiteral("Exit"), QStringLiteral("Entry"), false};
    default: return {QStringLiteral("Base"), QStringLiteral("Mark"), QStringLiteral("Base"), QStringLiteral("Mark"), false};
    }
}

QString SubtableCountText(int aCount)
{
    // Only exactly 1 drops the plural ending, so 0 reads "0 subtables".
    return QStringLiteral("%1 subtable%2").arg(aCount).arg(aCount == 1 ? QString() : QStringLiteral("s"));
}

int DesignerHelpTopic(int aKind, bool aFeatureParameterPage)
{
    // Tested first because a parameter page has its own topic whatever kind is passed along.
    if (aFeatureParameterPage)
        return 353;
    switch (aKind) {
    case 1: return 339;
    case 2: return 340;
    case 3:
    case 4:
    case 6: return 341;
    case 5:
    case 8:
    case 15:
    case 16:
    case 17: return 342;
    case 7: return 352;
    // Takes in negative kinds (no lookup) and also 11 to 14, which do have a page.
    default: return kDesignerHelpTopic;
    }
}

} // namespace vt::otdesigner
