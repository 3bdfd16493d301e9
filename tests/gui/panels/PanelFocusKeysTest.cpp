// The keys that show the glyph's panels and the masters panel put the focus
// in the panel's first field, where the user types next.
#include "../overview/OverviewWindowFixture.h"
#include "document/FontContainer.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/panels/AnchorManagerFrame.h"
#include "gui/panels/GlyphMemberListView.h"
#include "gui/panels/GlyphMembersFrame.h"
#include "gui/panels/GlyphPropertiesFrame.h"
#include "support/TestPaths.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QTreeWidget>

using namespace vt;

namespace {

// Sends real key presses to the overview window and checks which widget holds the focus
// afterwards. The fixture opens a font, installs three panels and selects the glyph H before any
// key is sent. Each case then closes its dock, moves the focus to the overview list, presses the
// key there and compares the focused widget with the expected field.
class PanelFocusKeysTest : public test::OverviewWindowTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside OpenFont returns only from OpenFont, so this wrapper is what
        // stops the setup as well.
        ASSERT_NO_FATAL_FAILURE(OpenFont(test::sourcePath(QStringLiteral("data/Templates/UnicodeRegular.ttf")), true));
        fProperties = InstallGlyphPropertiesPanel(*fWindow);
        fAnchors = InstallAnchorsPanel(*fWindow);
        fMembers = InstallGlyphMembersPanel(*fWindow);
        ASSERT_TRUE(fProperties && fAnchors && fMembers);
        TGlyphContainer *glyph = nullptr;
        ASSERT_TRUE(Manager().FontContainer().GlyphByName(QStringLiteral("H"), glyph));
        fFrame->Selection().SelectGlyph(glyph);
        fWindow->InvalidateActiveFont();
    }
    // The name must belong to a dock under the window, because the result of findChild is
    // dereferenced at once.
    QDockWidget &Panel(const char *aName) const { return *fWindow->findChild<QDockWidget *>(QString::fromLatin1(aName)); }

    TGlyphPropertiesFrame *fProperties = nullptr;
    TAnchorManagerFrame *fAnchors = nullptr;
    TFrameGlyphMembers *fMembers = nullptr;
};

TEST_F(PanelFocusKeysTest, ShowingAPanelByItsKeyFocusesItsFirstField)
{
    struct TCase {
        const char *Panel;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        // A function and not a pointer, so the widget is looked up after the key has shown the
        // panel.
        std::function<QWidget *()> Field;
    };
    const TCase cases[] = {
        {"dpGlyphProperties", Qt::Key_F4, Qt::NoModifier, [this] { return fProperties->edName; }},
        {"dpAnchors", Qt::Key_F4, Qt::ShiftModifier, [this] { return fAnchors->vstAnchors; }},
        {"dpGlyphMembers", Qt::Key_F8, Qt::ShiftModifier, [this] { return &fMembers->ListView(); }},
        // The masters list, whatever kind of list it is.
        {"dpMasters", Qt::Key_F6, Qt::ControlModifier,
         [this] { return Panel("dpMasters").widget()->findChild<QAbstractItemView *>(); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Panel);
        QDockWidget &panel = Panel(c.Panel);
        // Closed first, so that a visible panel afterwards can only come from the key press.
        panel.close();
        List().setFocus();
        // Lets the events of closing and focusing run before the focused widget is read as the
        // target of the key.
        QCoreApplication::processEvents();
        QWidget *from = QApplication::focusWidget();
        ASSERT_NE(from, nullptr);
        QTest::keyClick(from, c.Key, c.Modifiers);
        QCoreApplication::processEvents();
        EXPECT_FALSE(panel.isHidden());
        QWidget *field = c.Field();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), field)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    }
}

} // namespace
