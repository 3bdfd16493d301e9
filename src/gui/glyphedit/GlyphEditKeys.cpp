/*
 * Translates Qt key events into the controller's key codes and hands them on, tracking which ones
 * the controller used. GlyphEditKeyOf tries letters and digits, then named keys, keypad operators
 * and finally punctuation. TGlyphEditKeyRouter sends the key-down at the ShortcutOverride and
 * remembers the answer, so the KeyPress that follows does not send it twice. The controller's
 * handlers signal use by zeroing the key or character they are passed.
 */
#include "gui/glyphedit/GlyphEditKeys.h"

#include "gui/glyphedit/ControllerGlyph.h"

#include <QKeyEvent>

namespace vt {

namespace {

// Punctuation by the character it types; Shift gives the upper character of
// the same key on a US layout, so both map to the key.
quint16 punctuationKey(QChar aChar)
{
    switch (aChar.unicode()) {
    case ';': case ':': return vkSemicolon;
    case '=': case '+': return vkEquals;
    case ',': case '<': return vkComma;
    case '-': case '_': return vkMinus;
    case '.': case '>': return vkPeriod;
    case '/': case '?': return vkSlash;
    case '[': case '{': return vkLeftBracket;
    case ']': case '}': return vkRightBracket;
    default: return 0;
    }
}

} // namespace

quint16 GlyphEditKeyOf(int aKey, const QString &aText, bool aKeypad)
{
    if (aKey >= Qt::Key_A && aKey <= Qt::Key_Z)
        return quint16('A' + (aKey - Qt::Key_A));
    // A keypad 5 gives 96 + 5 = 101, while the 5 of the main row gives its character code, 53.
    if (aKey >= Qt::Key_0 && aKey <= Qt::Key_9)
        return aKeypad ? quint16(vkNumpad0 + (aKey - Qt::Key_0)) : quint16('0' + (aKey - Qt::Key_0));
    switch (aKey) {
    case Qt::Key_Backspace: return vkBack;
    case Qt::Key_Tab: case Qt::Key_Backtab: return vkTab;
    case Qt::Key_Return: case Qt::Key_Enter: return vkReturn;
    case Qt::Key_Shift: return vkShift;
    case Qt::Key_Control: case Qt::Key_Meta: return vkControl;
    case Qt::Key_Alt: return vkMenu;
    case Qt::Key_Escape: return vkEscape;
    case Qt::Key_Space: return vkSpace;
    case Qt::Key_PageUp: return vkPrior;
    case Qt::Key_PageDown: return vkNext;
    case Qt::Key_End: return vkEnd;
    case Qt::Key_Home: return vkHome;
    case Qt::Key_Left: return vkLeft;
    case Qt::Key_Up: return vkUp;
    case Qt::Key_Right: return vkRight;
    case Qt::Key_Down: return vkDown;
    case Qt::Key_Delete: return vkDelete;
    default: break;
    }
    // Tested before the text, which would give the main row's key: a keypad minus is 109 here but
    // would be 189 by its text.
    if (aKeypad) {
        switch (aKey) {
        case Qt::Key_Plus: return vkAdd;
        case Qt::Key_Minus: return vkSubtract;
        case Qt::Key_Slash: return vkDivide;
        default: break;
        }
    }
    if (const quint16 key = aText.size() == 1 ? punctuationKey(aText.at(0)) : 0)
        return key;
    // With no usable text, as when Ctrl is held, the key itself decides; Qt's key codes below 0x80
    // match ASCII.
    if (aKey > 0 && aKey < 0x80)
        return punctuationKey(QChar(aKey));
    return 0;
}

quint16 GlyphEditKeyOf(const QKeyEvent &aEvent)
{
    return GlyphEditKeyOf(aEvent.key(), aEvent.text(), aEvent.modifiers().testFlag(Qt::KeypadModifier));
}

bool TGlyphEditKeyRouter::KeyDown(const QKeyEvent &aEvent)
{
    quint16 key = GlyphEditKeyOf(aEvent);
    if (key == 0)
        return false;
    fController.FormKeyDown(key, aEvent.modifiers());
    return key == 0;
}

bool TGlyphEditKeyRouter::Event(QEvent &aEvent)
{
    switch (aEvent.type()) {
    case QEvent::ShortcutOverride: {
        auto &event = static_cast<QKeyEvent &>(aEvent);
        fOverriddenKey = event.key();
        fOverrideUsed = KeyDown(event);
        if (fOverrideUsed)
            event.accept();
        return fOverrideUsed;
    }
    case QEvent::KeyPress: {
        auto &event = static_cast<QKeyEvent &>(aEvent);
        bool used = false;
        // The override already sent this key-down, so its answer is reused. Clearing the field
        // lets a later press that has no override of its own send one.
        if (fOverriddenKey == event.key()) {
            used = fOverrideUsed;
            fOverriddenKey = 0;
        } else {
            used = KeyDown(event);
        }
        // Characters go out even if the key-down was used, and one zeroed character is enough to
        // accept the event.
        for (const QChar c : event.text()) {
            QChar typed = c;
            fController.FormKeyPress(typed);
            used = used || typed.isNull();
        }
        if (used)
            event.accept();
        return used;
    }
    case QEvent::KeyRelease: {
        auto &event = static_cast<QKeyEvent &>(aEvent);
        if (event.isAutoRepeat())
            return false;
        quint16 key = GlyphEditKeyOf(event);
        if (key == 0)
            return false;
        fController.FormKeyUp(key, event.modifiers());
        if (key == 0)
            event.accept();
        return key == 0;
    }
    default:
        return false;
    }
}

} // namespace vt
