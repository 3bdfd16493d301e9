// The key codes the glyph edit controller's keyboard handlers work with:
// letters by their capital letter, digits by their character, and the
// numbers below for the other keys, punctuation ("OEM") keys included. The
// window turns every QKeyEvent into one of them before it hands the event on.
#pragma once

#include <QString>
#include <QtGlobal>

class QEvent;
class QKeyEvent;

namespace vt {

class TControllerGlyph;

enum TGlyphEditKey : quint16 {
    vkBack = 8,
    vkTab = 9,
    vkReturn = 13,
    vkShift = 16,
    vkControl = 17,
    vkMenu = 18,
    vkEscape = 27,
    vkSpace = 32,
    vkPrior = 33,
    vkNext = 34,
    vkEnd = 35,
    vkHome = 36,
    vkLeft = 37,
    vkUp = 38,
    vkRight = 39,
    vkDown = 40,
    vkDelete = 46,
    vkNumpad0 = 96,
    vkAdd = 107,
    vkSubtract = 109,
    vkDivide = 111,
    vkSemicolon = 186,
    vkEquals = 187,
    vkComma = 188,
    vkMinus = 189,
    vkPeriod = 190,
    vkSlash = 191,
    vkLeftBracket = 219,
    vkRightBracket = 221,
};

// The code of a key event: by its key, else by its text (a punctuation key
// reports the character it typed, which depends on the keyboard layout, so
// the character decides); 0 for a key the controller has no code for.
quint16 GlyphEditKeyOf(const QKeyEvent &aEvent);
// The same from a key and its text, as QKeyEvent reports them.
quint16 GlyphEditKeyOf(int aKey, const QString &aText, bool aKeypad);

// Hands the key events of a glyph window's canvas to its controller. A key
// goes down at its shortcut override, so the keys the controller uses are
// taken from the window's shortcuts (the override is accepted) and the rest
// reach them; the key press that follows brings the typed characters. The
// releases of an auto-repeat are not key-ups.
class TGlyphEditKeyRouter {
public:
    explicit TGlyphEditKeyRouter(TControllerGlyph &aController) : fController(aController) {}

    // ShortcutOverride, KeyPress and KeyRelease; true, with the event
    // accepted, when the controller used it. Other events are left alone.
    bool Event(QEvent &aEvent);

private:
    bool KeyDown(const QKeyEvent &aEvent);

    TControllerGlyph &fController;
    // The key whose key-down its override already handed over.
    int fOverriddenKey = 0;
    bool fOverrideUsed = false;
};

} // namespace vt
