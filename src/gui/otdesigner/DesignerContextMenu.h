// The context menu of the designer's page lists: six entries whose commands
// depend on the list the menu opens on. An entry the list has no command for
// is hidden; the separators stay.
#pragma once

#include <QString>

#include <array>

namespace vt::otdesigner {

// The entries, in menu order.
enum TContextEntry : int { ceSelectItem, ceCodeEditor, ceAddItem, ceDeleteItem, ceMoveItemUp, ceMoveItemDown };
inline constexpr int kContextEntryCount = 6;
inline constexpr std::array<const char *, kContextEntryCount> kContextEntryNames = {
    "miSelectItem", "miCodeEditor", "miAddItem", "miDeleteItem", "miMoveItemUp", "miMoveItemDown"};

// The object names of the commands the entries run for the list of that
// object name; null where the list has none (every entry for any list not
// in the table).
using TContextCommands = std::array<const char *, kContextEntryCount>;
TContextCommands ContextCommandsOf(const QString &aListName);

} // namespace vt::otdesigner
