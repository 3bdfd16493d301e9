// The glyph properties panel's auto-complete rules on DejaVu Sans with the
// program's glyph-name lists: a code point from a name in each notation, a
// name from code points, and the window's symbol-font commands.
#include "ShellFakes.h"

#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "framework/ValueFormat.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DocumentArea.h"
#include "gui/shell/GlyphNamesCommands.h"
#include "model/vocabulary/AdobeGlyphListUnit.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

using namespace vt;
using namespace vt::shell;
using namespace vt::shell::testing;

namespace {

// The two global list pointers point at a member of this fixture, so TearDown must clear them
// before the fixture is destroyed. The display mode is global as well; it is saved and put back
// because a test here changes it.
class GlyphNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fList.LoadFromFile(test::sourcePath(QStringLiteral("data/glyphlist.dat")));
        GlobalGlyphList = &fList;
        GlobalGlyphNames = &fList;
        fMode = DisplayMode();
    }
    void TearDown() override
    {
        SetDisplayMode(fMode);
        GlobalGlyphList = nullptr;
        GlobalGlyphNames = nullptr;
    }
    TGlyphNames fList;
    uint8_t fMode = 0;
};

TEST_F(GlyphNamesTest, ACodePointFromANameInTheNotation)
{
    struct TCase {
        const char *Name;
        uint8_t Mode;
        const char *Expected;
    };
    // Mode 0 writes decimal, 1 hexadecimal after a dollar sign and 2 hexadecimal after 0x.
    // Hexadecimal 41 keeps two digits, 12C is padded to four and 1F600 keeps five. The text is
    // empty for a name of two code points, an unknown name and the surrogate D800.
    const TCase cases[] = {
        {"uni0041", 0, "65"},      {"uni0041", 1, "$41"},   {"uni0041", 2, "0x41"}, {"uni012C", 1, "$012C"},
        {"uni012C", 0, "300"},     {"uni00410042", 0, ""},  {"A", 0, "65"},         {"u1F600", 2, "0x1F600"},
        {"notaglyphname", 0, ""},  {"uniD800", 0, ""},
    };
    for (const TCase &c : cases) {
        // CodePointTextOfName takes just the name and reads the notation from the global mode, so
        // the mode must be set first.
        SetDisplayMode(c.Mode);
        EXPECT_EQ(CodePointTextOfName(QString::fromLatin1(c.Name)), QString::fromLatin1(c.Expected))
            << c.Name << " mode " << int(c.Mode);
    }
}

TEST_F(GlyphNamesTest, ANameFromCodePoints)
{
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    ASSERT_TRUE(manager->LoadFontFromFileEx(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"))).Succeeded());
    // The container is reached through the manager, which therefore has to stay in scope for the
    // whole test.
    TFontContainer &font = manager->FontContainer();
    const int a = font.GlyphIndexByCodepoint('A');
    struct TCase {
        int Glyph;
        const char *CodePoints;
        const char *Expected;
    };
    // Of several code points the first one counts, so "66, 65" gives B. Decimal, dollar and 0x
    // input are all accepted without setting a mode. With no code points the name comes from the
    // glyph: .notdef for glyph 0, A for the glyph looked up above. Text that does not parse, such
    // as "12-", keeps the old name.
    const TCase cases[] = {
        {a, "0", ".null"},         {a, "9", "nonmarkingreturn"}, {a, "10", "nonmarkingreturn"},
        {a, "13", "nonmarkingreturn"}, {a, "66, 65", "B"},       {a, "$E9", "eacute"},
        {a, "0x1F600", "u1F600"},  {0, "", ".notdef"},          {a, "", "A"},
        {a, "12-", "old"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(GeneratedGlyphName(font, c.Glyph, QStringLiteral("old"), QString::fromLatin1(c.CodePoints)),
                  QString::fromLatin1(c.Expected))
            << c.CodePoints;
}

} // namespace
