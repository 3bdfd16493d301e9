// The command state a glyph window reports from its controller, on DejaVu
// Sans's "A" (an outer contour and its counter), through the main window's
// enabling rules: join, split, align and distribute by the selection.
#include "ControllerWindow.h"

#include "gui/glyphedit/GlyphCommandState.h"
#include "model/outlines/layers/GlyphLayerSelection.h"

using namespace vt;

namespace {

// Each row of the table is driven through the whole chain: the controller's selection becomes a
// glyph command state, the state becomes conditions, and the conditions decide which commands are
// enabled. The second test stops at the conditions. Each case builds its own window, so no
// selection is carried over from the case before.
TEST(GlyphCommandStateTest, TheSelectionDecidesJoinSplitAlignAndDistribute)
{
    struct TCase {
        TElementSelectionMode Mode;
        QList<TPointSelectionItem> Points;
        QList<int> Elements;
        bool Join, Split, Align, Distribute;
    };
    // The first number of a pair is the contour, the second the point. Two points of contour 0
    // allow both join and split, while one point on each contour allows only join. Align is
    // expected from two selected items, distribute from three, so the two elements of the last row
    // can be aligned but not distributed.
    const TCase cases[] = {
        {smPoint, {{0, 0}, {0, 1}}, {}, true, true, true, false},
        {smPoint, {{0, 0}, {1, 0}}, {}, true, false, true, false},
        {smPoint, {{0, 0}, {0, 1}, {0, 2}, {1, 0}}, {}, true, false, true, true},
        {smPoint, {{0, 0}, {0, 1}, {0, 2}}, {}, false, false, true, true},
        {smElement, {}, {0, 1}, false, false, true, false},
    };
    for (const TCase &c : cases) {
        TWindow window;
        TControllerGlyph &controller = window.Controller();
        controller.SetSelectionMode(c.Mode);
        TGlyphLayerSelection &selection = window.Layer().Selection();
        for (const TPointSelectionItem &point : c.Points)
            selection.PointSelection().AddSelection(point);
        for (int element : c.Elements)
            selection.ElementSelection().AddSelection(element);
        const shell::TGlyphCommandState state = GlyphCommandState(controller);
        SCOPED_TRACE(testing::Message() << c.Points.size() << " points, " << c.Elements.size() << " elements");
        ASSERT_TRUE(state.ValidLayer);
        EXPECT_TRUE(state.MasterLayer);
        EXPECT_FALSE(state.EmptyOutline);
        EXPECT_EQ(state.ElementCount, 2);
        shell::TCommandInputs inputs;
        // The inputs take the address of the state, so it must stay alive until the command states
        // are computed.
        inputs.Glyph = &state;
        inputs.Conditions = shell::ComputeCommandConditions(true, nullptr, 0, &state);
        const shell::TCommandStates states = shell::ComputeCommandStates(inputs);
        // Enabled may hold no value, which counts here as disabled.
        EXPECT_EQ(states.at(QStringLiteral("miEditJoinContours")).Enabled.value_or(false), c.Join);
        EXPECT_EQ(states.at(QStringLiteral("miEditSplitContours")).Enabled.value_or(false), c.Split);
        EXPECT_EQ(states.at(QStringLiteral("btnAlignTop")).Enabled.value_or(false), c.Align);
        EXPECT_EQ(states.at(QStringLiteral("btnDistributeHorizontally")).Enabled.value_or(false), c.Distribute);
        // Both contours selected: there is nowhere to bring them.
        EXPECT_FALSE(states.at(QStringLiteral("btnBringForward")).Enabled.value_or(false));
    }
}

// With two contours, element 0 is at one end of the order and element 1 at the other, so each
// clears exactly one of c.F and c.B and leaves the other set.
TEST(GlyphCommandStateTest, OneElementMovesOnlyWhereThereIsRoom)
{
    for (int element : {0, 1}) {
        TWindow window;
        window.Controller().SetSelectionMode(smElement);
        window.Layer().Selection().ElementSelection().AddSelection(element);
        const shell::TGlyphCommandState state = GlyphCommandState(window.Controller());
        const shell::TCommandConditions c = shell::ComputeCommandConditions(true, nullptr, 0, &state);
        EXPECT_EQ(c.F, element != 0) << element;
        EXPECT_EQ(c.B, element != 1) << element;
        EXPECT_TRUE(c.e1);
    }
}

} // namespace
