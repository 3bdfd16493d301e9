/*
 * Answers which commands a context menu runs for a given list by scanning a fixed table for the
 * list's object name.
 */
#include "gui/otdesigner/DesignerContextMenu.h"

namespace vt::otdesigner {

namespace {

// The commands are positional and follow TContextEntry, with nullptr holding the place of a hidden
// entry. For "lbKerningPairs" only slots 2 and 3 are filled, which are ceAddItem and ceDeleteItem.
// A change to the enum's order needs the same change in every row.
struct TContextRow {
    const char *List;
    TContextCommands Commands;
};

// clang-format off
const TContextRow kContextTable[] = {
    {"lbChainBack", {"acBacktrackClassEdit", nullptr, "acBacktrackAdd", "acBacktrackDelete", "acBacktrackMoveUp", "acBacktrackMoveDown"}},
    {"lbChainBackExcl", {nullptr, nullptr, "acBackTrackExclAdd", "acBackTrackExclDel", nullptr, nullptr}},
    {"lbChainInput", {"acInputClassEdit", nullptr, "acInputAdd", "acInputDelete", "acInputMoveUp", "acInputMoveDown"}},
    {"lbChainInputExcl", {nullptr, nullptr, "acInputExclAdd", "acInputExclDel", nullptr, nullptr}},
    {"lbChainAhead", {"acLookaheadClassEdit", nullptr, "acLookaheadAdd", "acLookaheadDelete", "acLookaheadMoveUp", "acLookaheadMoveDown"}},
    {"lbChainAheadExcl", {nullptr, nullptr, "acLookaheadExclAdd", "acLookaheadExclDel", nullptr, nullptr}},
    {"lbChainSubst", {"acSubstSelect", "acSubstCodeEditor", "acSubstAdd", "acSubstDelete", "acSubstMoveUp", "acSubstMoveDown"}},
    {"lbRevChainSubst", {"acRevSubstSelect", "acRevCodeEditor", "acRevSubstAdd", "acRevSubstDelete", "acRevSubstMoveUp", "acRevSubstMoveDown"}},
    {"lbKerningSingle", {nullptr, nullptr, "acSingleAdd", "acSingleDelete", nullptr, nullptr}},
    {"lbKerningPairs", {nullptr, nullptr, "acPairAdd", "acPairDelete", nullptr, nullptr}},
    {"lbKerningMarkLeft", {"acMarkClassEditFirst", nullptr, "acMarkAddFirst", "acMarkDeleteFirst", nullptr, nullptr}},
    {"lbKerningMarkRight", {"acMarkClassEditSecond", nullptr, "acMarkAddSecond", "acMarkDeleteSecond", nullptr, nullptr}},
};
// clang-format on

} // namespace

TContextCommands ContextCommandsOf(const QString &aListName)
{
    // The match is exact and case-sensitive, so a renamed list widget loses its commands unless
    // its row is renamed as well.
    for (const TContextRow &row : kContextTable)
        if (aListName == QLatin1String(row.List))
            return row.Commands;
    // Value initialisation sets all six pointers to null, so callers can test each entry without a
    // separate "not found" result.
    return {};
}

} // namespace vt::otdesigner
