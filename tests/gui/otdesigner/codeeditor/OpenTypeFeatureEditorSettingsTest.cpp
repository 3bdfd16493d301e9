// The code editor's settings in their INI text: the defaults, the colour
// schemes, the font text and the values the editor could not show.
#include "gui/otdesigner/codeeditor/OpenTypeFeatureEditorSettings.h"
#include "gui/shell/ApplicationSettings.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// Both objects are new on each call, so a value can come only from the given text or from the
// defaults that loading fills in.
TOpenTypeFeatureEditorSettings Loaded(const QString &aIni)
{
    shell::TAppSettings settings;
    settings.OTLFEditorSettings = aIni;
    TOpenTypeFeatureEditorSettings result;
    result.LoadFromSettings(settings);
    return result;
}

// Loading an empty text switches line numbers and wrapping on and selects the light scheme with
// its four colours.
TEST(OpenTypeFeatureEditorSettingsTest, AnEmptyTextGivesTheDefaults)
{
    const TOpenTypeFeatureEditorSettings settings = Loaded(QString());
    EXPECT_EQ(settings.EditorFont().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(settings.EditorFont().pointSize(), 8);
    EXPECT_TRUE(settings.ShowLineNumbers());
    EXPECT_TRUE(settings.UseLineWrapping());
    EXPECT_EQ(settings.QuickPick(), qpsLight);
    EXPECT_EQ(settings.EditorForeColor(), 0x000000u);
    EXPECT_EQ(settings.EditorBackColor(), 0xFFFFFFu);
    EXPECT_EQ(settings.LineForeColor(), 0x808080u);
    EXPECT_EQ(settings.LineBackColor(), 0xF4F4F4u);
    // Drawn with a fixed-pitch face where the stored one is missing.
    EXPECT_EQ(settings.DrawingFont().families().value(0), QStringLiteral("Courier New"));
    EXPECT_EQ(settings.DrawingFont().styleHint(), QFont::TypeWriter);
}

// Family and size are judged apart: a size that is no number or is out of range gives the default
// 8, while the family is still taken. The rows pin the limits, with 5 and 63 accepted and 0 and 64
// refused. Quotes let a family name contain the comma that otherwise starts the size.
TEST(OpenTypeFeatureEditorSettingsTest, TheFontTextKeepsTheSizeItCannotRead)
{
    const struct {
        const char *font;
        const char *family;
        int size;
    } rows[] = {
        {"Mono, 12", "Mono", 12},
        {"\"Some, Font\", 14", "Some, Font", 14},
        {"Mono", "Mono", 8},
        {"Mono, big", "Mono", 8},
        {"Mono, 0", "Mono", 8},
        {"Mono, 64", "Mono", 8},
        {"Mono, -3", "Mono", 8},
        {"Mono, 5", "Mono", 5},
        {"Mono, 63", "Mono", 63},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.font);
        const TOpenTypeFeatureEditorSettings settings =
            Loaded(QStringLiteral("[options]\r\neditorfont=%1\r\n").arg(QString::fromLatin1(row.font)));
        EXPECT_EQ(settings.EditorFont().family(), QString::fromLatin1(row.family));
        EXPECT_EQ(settings.EditorFont().pointSize(), row.size);
    }
}

TEST(OpenTypeFeatureEditorSettingsTest, SchemesRoundTripAndOnlyTheCustomOneStoresColours)
{
    shell::TAppSettings store;
    TOpenTypeFeatureEditorSettings dark;
    dark.SetQuickPick(qpsDark);
    dark.SetShowLineNumbers(false);
    dark.SaveToSettings(store);
    // A named scheme implies its colours, so only the choice is written and loading derives the
    // four values from it.
    EXPECT_FALSE(store.OTLFEditorSettings.contains(QStringLiteral("colors")));
    const TOpenTypeFeatureEditorSettings darkBack = Loaded(store.OTLFEditorSettings);
    EXPECT_EQ(darkBack.QuickPick(), qpsDark);
    EXPECT_FALSE(darkBack.ShowLineNumbers());
    // Wrapping was not switched on in the saved object, so false has to come back from the text;
    // an empty text would load as true.
    EXPECT_FALSE(darkBack.UseLineWrapping());
    EXPECT_EQ(darkBack.EditorForeColor(), 0xC0C0C0u);
    EXPECT_EQ(darkBack.EditorBackColor(), 0x000000u);
    EXPECT_EQ(darkBack.LineForeColor(), 0x000000u);
    EXPECT_EQ(darkBack.LineBackColor(), 0xC0C0C0u);

    // The four colours all differ, so two swapped keys would show. 0xFFFFFF is also the highest
    // value that a colour may have.
    TOpenTypeFeatureEditorSettings custom;
    custom.SetQuickPick(qpsCustom);
    custom.SetEditorForeColor(0x123456);
    custom.SetEditorBackColor(0xFEDCBA);
    custom.SetLineForeColor(0x000001);
    custom.SetLineBackColor(0xFFFFFF);
    QFont font(QStringLiteral("Mono"));
    font.setPointSize(11);
    custom.SetEditorFont(font);
    // The store still holds the dark settings, so saving has to replace the earlier scheme, not
    // add to it.
    custom.SaveToSettings(store);
    EXPECT_TRUE(store.OTLFEditorSettings.contains(QStringLiteral("editorfont=Mono, 11")));
    const TOpenTypeFeatureEditorSettings customBack = Loaded(store.OTLFEditorSettings);
    EXPECT_EQ(customBack.QuickPick(), qpsCustom);
    EXPECT_EQ(customBack.EditorForeColor(), 0x123456u);
    EXPECT_EQ(customBack.EditorBackColor(), 0xFEDCBAu);
    EXPECT_EQ(customBack.LineForeColor(), 0x000001u);
    EXPECT_EQ(customBack.LineBackColor(), 0xFFFFFFu);
    EXPECT_EQ(customBack.EditorFont().pointSize(), 11);
}

TEST(OpenTypeFeatureEditorSettingsTest, ColoursOutsideTheRangeKeepTheSchemes)
{
    // 16777216 is 0x1000000, one above the highest colour 0xFFFFFF; -1 lies below the range and
    // "abc" is no number. These three keys keep the light colours, while 255 is valid and replaces
    // the line number background alone. Lines end in LF here and in CRLF in the font test, and
    // both are read.
    const TOpenTypeFeatureEditorSettings settings =
        Loaded(QStringLiteral("[options]\nquickpick=0\n[colors.editor]\nforeground=16777216\nbackground=-1\n"
                              "[colors.linenumbers]\nforeground=abc\nbackground=255\n"));
    EXPECT_EQ(settings.EditorForeColor(), 0x000000u);
    EXPECT_EQ(settings.EditorBackColor(), 0xFFFFFFu);
    EXPECT_EQ(settings.LineForeColor(), 0x808080u);
    EXPECT_EQ(settings.LineBackColor(), 0x0000FFu);
    // The lowest byte of a stored colour is red, so 0x0000FF is pure red and not blue as in the
    // usual RGB notation.
    EXPECT_EQ(ColorOfTColor(0x0000FF), QColor(255, 0, 0));
}

TEST(OpenTypeFeatureEditorSettingsTest, AssignLeavesTheSchemeAlone)
{
    TOpenTypeFeatureEditorSettings source;
    source.SetQuickPick(qpsDark);
    source.SetUseLineWrapping(true);
    TOpenTypeFeatureEditorSettings target;
    target.SetQuickPick(qpsLight);
    // Assign copies the colours and the wrapping but not the scheme choice. The target afterwards
    // reports qpsLight while it holds the dark colours, so its QuickPick does not tell which
    // colours it has.
    target.Assign(source);
    EXPECT_EQ(target.QuickPick(), qpsLight);
    EXPECT_EQ(target.EditorForeColor(), 0xC0C0C0u);
    EXPECT_EQ(target.LineBackColor(), 0xC0C0C0u);
    EXPECT_TRUE(target.UseLineWrapping());
}

} // namespace
} // namespace vt
