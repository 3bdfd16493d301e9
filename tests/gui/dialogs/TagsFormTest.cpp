// The tags dialog edits its own copy: a new tag is navy and named "Tag", two
// selected rows show the first and cannot move, moves and deletions reach
// the list only through Finalize.
#include "gui/dialogs/TagsForm.h"

#include "model/vocabulary/TagSettings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace vt;
using namespace vt::dialogs;

// Takes the dialog through one editing session on a list of two tags. Initialize brings the list
// into the form, where rows are added, renamed, coloured, moved and deleted, and Finalize writes
// the outcome back. Edits act on the selected rows, so the selection left by one step decides what
// the next one changes.
TEST(TagsForm, EditsACopyAddsMovesAndDeletes)
{
    TTagSettings tags;
    tags.Clear();
    for (const char *name : {"Red", "Green"}) {
        TTagEntry &entry = tags.AddTag();
        entry.SetTagColor(name[0] == 'R' ? 0xFFFF0000 : 0xFF00FF00);
        entry.SetTagDescription(QString::fromLatin1(name));
    }
    TTagsForm form(nullptr);
    form.Initialize(tags);
    EXPECT_EQ(form.windowTitle(), "Tags Options");
    EXPECT_FALSE(form.btnColor->isEnabled());
    form.AddTag();
    ASSERT_EQ(form.TagCount(), 3);
    EXPECT_EQ(form.TagName(2), "Tag");
    EXPECT_EQ(form.TagColor(2), 0xFF000080u);
    EXPECT_EQ(form.cbName->currentText(), "Tag");
    EXPECT_TRUE(form.btnMoveUp->isEnabled());
    EXPECT_FALSE(form.btnMoveDown->isEnabled());
    form.cbName->setEditText("Review");
    form.SetSelectedColor(0x123456);
    // Minus one moves the new tag up from row 2 to row 1, giving Red, Review, Green. Its colour
    // was set without alpha and reads back opaque, 0x123456 as 0xFF123456.
    form.MoveTag(-1);
    EXPECT_EQ(form.TagName(1), "Review");
    EXPECT_EQ(form.TagColor(1), 0xFF123456u);
    form.vstTags->selectAll();
    EXPECT_EQ(form.cbName->currentText(), "Red") << "the first selected row is shown";
    EXPECT_FALSE(form.btnMoveUp->isEnabled());
    EXPECT_FALSE(form.btnMoveDown->isEnabled());
    EXPECT_EQ(tags.Count(), 2) << "the list changes only on Finalize";
    form.vstTags->clearSelection();
    form.vstTags->topLevelItem(0)->setSelected(true);
    // Deleting Red brings the count back to the original 2, so only the names prove that the edits
    // arrived.
    form.DeleteTags();
    form.Finalize(tags);
    ASSERT_EQ(tags.Count(), 2);
    EXPECT_EQ(tags[0].TagDescription(), "Review");
    EXPECT_EQ(tags[1].TagDescription(), "Green");
    EXPECT_EQ(tags[1].ItemIndex(), 1);
}
