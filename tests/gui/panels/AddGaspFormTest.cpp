// The gasp range dialog: which limit it lets the user change, and that only
// the four behaviour flags it shows come back.
#include "gui/panels/AddGaspForm.h"

#include "document/GaspRanges.h"
#include "gui/panels/NumberBox.h"

#include <gtest/gtest.h>

#include <QCheckBox>

using namespace vt;

namespace {

// Works the dialog's controls without showing it: the range list and index go in through public
// fields, Initialize() fills the controls from them and Finalize() writes the controls back to the
// same fields. Index -1 asks for a new range. The second test loads two ranges into one form in
// turn, so Initialize() must replace what the first left behind.
TEST(AddGaspFormTest, LimitIsFixedForAFirstAndForTheLastRange)
{
    const TGaspRanges none;
    const TGaspRanges three{{0, 8, 0x02, false}, {1, 16, 0x0F, false}, {2, 65535, 0x1F, false}};
    struct Case {
        const TGaspRanges *ranges;
        int index;
        int limit;
        bool editable;
        const char *caption;
    };
    const Case cases[] = {
        {&none, -1, 65535, false, "Insert Range"},
        {&three, -1, 0, true, "Insert Range"},
        {&three, 1, 16, true, "Edit Range"},
        {&three, 2, 65535, false, "Edit Range"},
    };
    for (const Case &c : cases) {
        TAddGaspForm form(nullptr);
        form.GaspRanges = c.ranges;
        form.GaspRangeIndex = c.index;
        form.Initialize();
        EXPECT_EQ(form.RangeMaxPPEM, c.limit) << c.index;
        EXPECT_EQ(form.UpperLimit().Value(), c.limit) << c.index;
        EXPECT_EQ(form.UpperLimit().isEnabled(), c.editable) << c.index;
        EXPECT_EQ(form.windowTitle(), c.caption);
    }
}

TEST(AddGaspFormTest, EditingDropsBitsItDoesNotShow)
{
    const TGaspRanges ranges{{0, 8, 0x0A, false}, {1, 65535, 0x1F, false}};
    TAddGaspForm form(nullptr);
    form.GaspRanges = &ranges;
    form.GaspRangeIndex = 1;
    form.Initialize();
    for (int bit = 0; bit < 4; ++bit)
        EXPECT_TRUE(form.FlagBox(bit).isChecked()) << bit;
    form.FlagBox(0).setChecked(false);
    form.Finalize();
    // The stored 0x1F has bit 4 set as well, which has no box. With bit 0 unchecked the four boxes
    // give 0x0E; a form that carried bit 4 over would give 0x1E.
    EXPECT_EQ(form.RangeGaspBehavior, 0x0E);
    EXPECT_EQ(form.RangeMaxPPEM, 65535);

    form.GaspRangeIndex = 0;
    form.Initialize();
    EXPECT_FALSE(form.FlagBox(0).isChecked());
    EXPECT_TRUE(form.FlagBox(1).isChecked());
    form.UpperLimit().setText(QStringLiteral("12"));
    form.Finalize();
    EXPECT_EQ(form.RangeMaxPPEM, 12);
    // 0x0A is bits 1 and 3, so a new limit leaves the flags alone.
    EXPECT_EQ(form.RangeGaspBehavior, 0x0A);
}

} // namespace
