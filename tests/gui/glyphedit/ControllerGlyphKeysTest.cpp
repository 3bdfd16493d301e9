// The glyph edit controller's keyboard on DejaVu Sans: nudges and their
// steps, one undo step per key-down also while a key repeats, a locked
// master, hiding the glyph, Escape while free drawing, Q past a contour's
// last point, typing in the text tool, and the key events of a window
// turned into the controller's codes.
#include "ControllerWindow.h"

#include "document/SmartText.h"
#include "document/project/GuideLineSettings.h"
#include "document/project/VeltraneProject.h"
#include "model/outlines/OutlineElement.h"
#include "model/variations/FontMaster.h"

#include <QKeyEvent>

namespace vt {
namespace {

// The element must be a contour, since AsPath gives no path for other elements, and both indexes
// must be in range. The point is returned by value, so it keeps the old position when the outline
// changes later.
TCoordinatePoint PointAt(const TWindow &aWindow, int aElement, int aPoint)
{
    return aWindow.Outline().Elements()[aElement]->AsPath()->Contour()[aPoint]->Coordinate;
}

struct TPointWindow : TWindow {
    TPointWindow()
    {
        // The selection is emptied before the first point is added, so exactly one point is
        // selected whatever the window started with.
        Controller().SetSelectionMode(smPoint);
        Layer().Selection().ClearPointSelection();
        Layer().Selection().AddPointSelection(0, 0);
    }
};

TEST(ControllerGlyphKeys, ArrowsNudgeByTenShiftHundredCtrlOneWithOneStepEach)
{
    struct TCase {
        quint16 key;
        TShiftState shift;
        double dx, dy;
    };
    // The last row holds both modifiers and still expects 100 units: Shift decides over the single
    // unit of Ctrl.
    const TCase cases[] = {
        {vkRight, {}, 10, 0},
        {vkUp, Qt::ShiftModifier, 0, 100},
        {vkLeft, Qt::ControlModifier, -1, 0},
        {vkDown, Qt::ShiftModifier | Qt::ControlModifier, 0, -100},
    };
    for (const TCase &c : cases) {
        // A new window for each case keeps the steps and positions of one key out of the next.
        TPointWindow window;
        const TCoordinatePoint before = PointAt(window, 0, 0);
        const int steps = window.Steps();
        EXPECT_TRUE(window.KeyDown(c.key, c.shift));
        // Auto-repeat: two more key-downs before the key-up.
        window.KeyDown(c.key, c.shift);
        window.KeyDown(c.key, c.shift);
        // The key-up must add neither movement nor a step. Three key-downs with the right arrow
        // give 30 units and three undo steps, one for each.
        window.KeyUp(c.key, c.shift);
        const TCoordinatePoint after = PointAt(window, 0, 0);
        EXPECT_DOUBLE_EQ(after.X - before.X, 3 * c.dx) << c.key;
        EXPECT_DOUBLE_EQ(after.Y - before.Y, 3 * c.dy) << c.key;
        EXPECT_EQ(window.Steps(), steps + 3) << c.key;
    }
}

TEST(ControllerGlyphKeys, ALockedMasterSwallowsTheNudge)
{
    TPointWindow window;
    window.Controller().ActiveLayerMaster()->Master()->SetLocked(true);
    const TCoordinatePoint before = PointAt(window, 0, 0);
    const int steps = window.Steps();
    // The key still counts as used although nothing moves, so it is not offered to anyone else;
    // the point and the undo count show that the lock held.
    EXPECT_TRUE(window.KeyDown(vkRight));
    EXPECT_DOUBLE_EQ(PointAt(window, 0, 0).X, before.X);
    EXPECT_EQ(window.Steps(), steps);
}

TEST(ControllerGlyphKeys, HHidesWhileHeldAndShiftHUntilTheNextH)
{
    TWindow window;
    TControllerGlyph &c = window.Controller();
    EXPECT_TRUE(window.KeyDown('H'));
    EXPECT_EQ(c.HideMode(), hmTemporary);
    window.KeyDown('H');
    EXPECT_EQ(c.HideMode(), hmTemporary) << "a repeat changes nothing";
    window.KeyUp('H');
    EXPECT_EQ(c.HideMode(), hmNone);

    // Key presses and releases in one go, so the permanent mode has already outlived a key-up when
    // it is checked.
    window.Key('H', Qt::ShiftModifier);
    EXPECT_EQ(c.HideMode(), hmPermanent);
    // A plain H turns the permanent hiding into the temporary one, and its release then ends the
    // hiding altogether.
    window.KeyDown('H');
    EXPECT_EQ(c.HideMode(), hmTemporary);
    window.KeyUp('H');
    EXPECT_EQ(c.HideMode(), hmNone);
    // The painter shows the glyph alone while it is hidden.
    window.KeyDown('H');
    // ShowAll is read after a paint each time, so the check covers what the painter took over from
    // the controller's hide mode.
    window.view->Paint();
    EXPECT_FALSE(window.view->Painter().ShowAll());
    window.KeyUp('H');
    window.view->Paint();
    EXPECT_TRUE(window.view->Painter().ShowAll());
}

TEST(ControllerGlyphKeys, EscapeConvertsTheStrokesExceptBetweenStrokes)
{
    TRecordingTracer tracer;
    InstallBitmapTracer(&tracer);
    {
        TWindow window;
        TControllerGlyph &c = window.Controller();
        c.NewFreeDraw();
        c.FreeDrawLayer().Start(64, true, 100, 100);
        // This mode stands for the pause between two strokes. Escape is used up there, but the
        // mode stays and nothing is traced.
        c.SetGlyphMode(GM_FreeDrawRestart);
        EXPECT_TRUE(window.KeyDown(vkEscape));
        EXPECT_EQ(c.GlyphMode(), GM_FreeDrawRestart);
        EXPECT_EQ(tracer.fCalls, 0);

        // The same key in the start mode ends free drawing and hands the strokes to the tracer
        // exactly once.
        c.SetGlyphMode(GM_FreeDrawStart);
        c.FreeDrawLayer().Start(64, true, 100, 100);
        EXPECT_TRUE(window.KeyDown(vkEscape));
        EXPECT_EQ(c.GlyphMode(), GM_None);
        EXPECT_EQ(tracer.fCalls, 1);
    }
    // The tracer is a local of this test. It is taken out after the window that calls it is gone
    // and before it goes out of scope itself.
    InstallBitmapTracer(nullptr);
}

TEST(ControllerGlyphKeys, QPastTheLastPointOfAContourSelectsItsFirst)
{
    TPointWindow window;
    const int last = window.Outline().Elements()[0]->AsPath()->Contour().Count() - 1;
    window.Layer().Selection().ClearPointSelection();
    // The last point is selected directly, so that a single Q has to step past the end of the
    // contour.
    window.Layer().Selection().AddPointSelection(0, last);
    window.Key('Q');
    const TPointSelection &points = window.Layer().Selection().PointSelection();
    ASSERT_EQ(points.Count(), 1);
    // The step wraps round to point 0 of the same contour and does not go on to element 1.
    EXPECT_EQ(points.Items(0), (TPointSelectionItem{0, 0}));
}

TEST(ControllerGlyphKeys, TheTextToolTypesShiftTButNotCtrlT)
{
    TWindow window;
    TControllerGlyph &c = window.Controller();
    window.KeyDown('T');
    // The character of the key that arms the tool must not be typed as text. The tool is only
    // armed while T is held and begins to take text at the key-up.
    window.Type(QLatin1Char('t'));
    EXPECT_EQ(c.GlyphMode(), GM_TextToolStart);
    window.KeyUp('T');
    EXPECT_EQ(c.GlyphMode(), GM_TextToolStarted);
    // The count is taken after the tool has started, so the checks below measure only what the
    // next keys add.
    const int count = c.SmartText().Count();
    window.Key('T', Qt::ShiftModifier, QLatin1Char('T'));
    EXPECT_EQ(c.SmartText().Count(), count + 1);
    EXPECT_EQ(c.SmartText().Text().count(QLatin1Char('T')), 1);
    // Ctrl+T types the control character 20, and Ctrl keeps it out anyway.
    window.Key('T', Qt::ControlModifier, QChar(20));
    window.Key('T', Qt::ControlModifier, QLatin1Char('t'));
    EXPECT_EQ(c.SmartText().Count(), count + 1);
}

TEST(ControllerGlyphKeys, TypingALetterThenNudgingItsFirstPointAndMakingGuidelines)
{
    TWindow window;
    window.PlainView();
    TControllerGlyph &c = window.Controller();
    c.SetSelectionMode(smElement);
    // T opens the text tool, Shift+H types a letter, the left arrow steps back onto it and Escape
    // leaves the tool. The typed glyph is then the one being edited.
    window.Key('T', {}, QLatin1Char('t'));
    window.Key('H', Qt::ShiftModifier, QLatin1Char('H'));
    window.Key(vkLeft);
    window.Key(vkEscape);
    EXPECT_EQ(c.GlyphMode(), GM_None);
    ASSERT_EQ(c.GlyphContainer()->Name(), QStringLiteral("H"));

    window.Key('P');
    EXPECT_EQ(c.SelectionMode(), smPoint);
    QString hint, info;
    c.GetStatus(hint, info);
    EXPECT_TRUE(info.startsWith(QStringLiteral("H -->"))) << info.toStdString();

    const TCoordinatePoint first = PointAt(window, 0, 0);
    // With no point selected yet, Tab picks the first one. The nudges below therefore act on point
    // 0 of element 0, which PointAt reads.
    window.Key(vkTab);
    ASSERT_EQ(c.NumberOfSelectedPoints(), 1);
    for (int i = 0; i < 3; ++i)
        window.Key(vkRight);
    window.Key(vkUp, Qt::ShiftModifier);
    // Three steps of 10 to the right and one of 1 back give 29; the single Shift step gives the
    // 100 upwards.
    window.Key(vkLeft, Qt::ControlModifier);
    const TCoordinatePoint moved = PointAt(window, 0, 0);
    EXPECT_DOUBLE_EQ(moved.X - first.X, 29);
    EXPECT_DOUBLE_EQ(moved.Y - first.Y, 100);

    // The cast to a reference throws if the project is of another type, so the test cannot go on
    // with a null pointer.
    auto &guides = dynamic_cast<TVeltraneProject &>(window.manager->Project()).GuideLines();
    const int vertical = guides.Vertical().GetCount(), horizontal = guides.Horizontal().GetCount();
    // G makes one guideline of each direction through the selected point: the vertical one at its
    // X and the horizontal one at its Y, both after the nudges.
    window.Key('G');
    ASSERT_EQ(guides.Vertical().GetCount(), vertical + 1);
    ASSERT_EQ(guides.Horizontal().GetCount(), horizontal + 1);
    EXPECT_NE(guides.Vertical().Find(moved.X), nullptr);
    EXPECT_NE(guides.Horizontal().Find(moved.Y), nullptr);
}

TEST(ControllerGlyphKeys, WindowKeyEventsBecomeTheControllersCodes)
{
    struct TCase {
        int key;
        const char *text;
        Qt::KeyboardModifiers modifiers;
        quint16 code;
    };
    // The keypad modifier separates keys that type the same character: the slash becomes vkDivide
    // with it and vkSlash without. A shifted brace shares the code of its bracket, Backtab becomes
    // vkTab, and a key without a code, such as F5, gives 0.
    const TCase cases[] = {
        {Qt::Key_T, "t", {}, 'T'},
        {Qt::Key_7, "7", {}, '7'},
        {Qt::Key_0, "0", Qt::KeypadModifier, vkNumpad0},
        {Qt::Key_Plus, "+", Qt::KeypadModifier, vkAdd},
        {Qt::Key_Slash, "/", Qt::KeypadModifier, vkDivide},
        {Qt::Key_Slash, "/", {}, vkSlash},
        {Qt::Key_BracketLeft, "[", {}, vkLeftBracket},
        {Qt::Key_BraceRight, "}", Qt::ShiftModifier, vkRightBracket},
        {Qt::Key_Semicolon, ";", {}, vkSemicolon},
        {Qt::Key_Equal, "=", {}, vkEquals},
        {Qt::Key_Comma, ",", {}, vkComma},
        {Qt::Key_Period, ".", {}, vkPeriod},
        {Qt::Key_Minus, "-", {}, vkMinus},
        {Qt::Key_Backtab, "", Qt::ShiftModifier, vkTab},
        {Qt::Key_Escape, "", {}, vkEscape},
        {Qt::Key_Up, "", {}, vkUp},
        {Qt::Key_Space, " ", {}, vkSpace},
        {Qt::Key_F5, "", {}, 0},
    };
    for (const TCase &c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
        EXPECT_EQ(GlyphEditKeyOf(event), c.code) << c.text << " " << c.key;
    }
}

TEST(ControllerGlyphKeys, TheRouterTakesUsedKeysFromTheShortcutsAndLeavesTheRest)
{
    TPointWindow window;
    TGlyphEditKeyRouter router(window.Controller());
    const TCoordinatePoint before = PointAt(window, 0, 0);
    auto send = [&router](QEvent::Type aType, int aKey, const QString &aText, bool aRepeat = false) {
        QKeyEvent event(aType, aKey, {}, aText, aRepeat);
        // A new Qt event starts out accepted. Clearing that first means an accepted event
        // afterwards is the router's doing, and the flag must agree with the returned value.
        event.ignore();
        const bool used = router.Event(event);
        EXPECT_EQ(used, event.isAccepted());
        return used;
    };
    // A used key: its override is accepted and its key press does not act twice.
    EXPECT_TRUE(send(QEvent::ShortcutOverride, Qt::Key_Right, QString()));
    // The nudge already happened at the override. The press that follows is claimed but must not
    // nudge again, so the point has moved by 10 and not by 20.
    EXPECT_TRUE(send(QEvent::KeyPress, Qt::Key_Right, QString()));
    EXPECT_FALSE(send(QEvent::KeyRelease, Qt::Key_Right, QString())) << "key-ups of arrows are the window's";
    EXPECT_DOUBLE_EQ(PointAt(window, 0, 0).X - before.X, 10);
    // A key the controller has no use for goes to the window's shortcuts.
    EXPECT_FALSE(send(QEvent::ShortcutOverride, Qt::Key_F5, QString()));
    // The character of a key press reaches the controller: "t" arms the text tool.
    send(QEvent::ShortcutOverride, Qt::Key_T, QStringLiteral("t"));
    // The pair is sent in the order a window delivers it, first the override and then the press;
    // only after both is the mode checked.
    send(QEvent::KeyPress, Qt::Key_T, QStringLiteral("t"));
    EXPECT_EQ(window.Controller().GlyphMode(), GM_TextToolStart);
    // A release of an auto-repeat is no key-up; the real one starts typing.
    EXPECT_FALSE(send(QEvent::KeyRelease, Qt::Key_T, QStringLiteral("t"), true));
    EXPECT_EQ(window.Controller().GlyphMode(), GM_TextToolStart);
    EXPECT_TRUE(send(QEvent::KeyRelease, Qt::Key_T, QStringLiteral("t")));
    EXPECT_EQ(window.Controller().GlyphMode(), GM_TextToolStarted);
}

TEST(ControllerGlyphKeys, CtrlTAndAltTAreLeftToTheMainWindow)
{
    TPointWindow window;
    TGlyphEditKeyRouter router(window.Controller());
    // Ctrl+T inverts the selection and Alt+T opens the Font menu.
    for (const Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::AltModifier}) {
        // The two modifiers bring different texts: Ctrl+T arrives as control character 20, but
        // Alt+T as a plain t, so the text alone cannot tell it from the key that arms the text
        // tool.
        const QString text = modifier == Qt::ControlModifier ? QString(QChar(20)) : QStringLiteral("t");
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_T, modifier, text);
        override.ignore();
        EXPECT_FALSE(router.Event(override)) << modifier;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_T, modifier, text);
        press.ignore();
        // The press is sent even though the override was refused, and its result is left open.
        // What counts is that it does not arm the text tool either.
        router.Event(press);
        EXPECT_EQ(window.Controller().GlyphMode(), GM_None) << modifier;
    }
}

} // namespace
} // namespace vt
