// Preview text input: the escape syntax, the feature-settings directive,
// plain strings, characters the font lacks and the glyph editor's smart text.
#include "layout/shaping/ShapingTestFont.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Each text is parsed into a run and compared by glyph names, with a bar in the expected string
// wherever a new segment begins.
TEST(PreviewText, Escapes)
{
    // An escape that names no glyph falls back to plain text in full: /ab gives slash, a and b,
    // and the space after it is kept. Without an active glyph, /? gives .notdef instead of
    // vanishing. In /newline b the space only ends the name and is dropped, and b starts a new
    // segment. Control codes within a name are left out, so the lookup still finds a.
    const struct {
        const char *name;
        QString text;
        const char *names;
    } cases[] = {
        {"two names", QStringLiteral("/a/b"), "a b"},
        {"a space ends a name and stays", QStringLiteral("/a b"), "a space b"},
        {"a backslash ends a name and goes", QStringLiteral("/a\\b"), "a b"},
        {"two slashes are a slash", QStringLiteral("//"), "slash"},
        {"a slash at the end is a slash", QStringLiteral("a/"), "a slash"},
        {"active glyph without one", QStringLiteral("/?a"), ".notdef a"},
        {"newline consumes its space", QStringLiteral("/newline b"), "newline | b"},
        {"unknown name is text", QStringLiteral("/ab e"), "slash a b space e"},
        {"a glyph without code points", QStringLiteral("/orn"), "orn"},
        {"a glyph definition", QStringLiteral("/uni0062"), "b"},
        {"control codes inside a name", QStringLiteral("/a\u0001\u0002/b"), "a b"},
    };
    for (const auto &c : cases) {
        TShapingFont font;
        TGlyphRun run(&font.font);
        run.AddText(c.text, nullptr, nullptr);
        EXPECT_EQ(Names(run), QString::fromLatin1(c.names)) << c.name;
    }
    TShapingFont font;
    TGlyphRun run(&font.font);
    TGlyphContainer *active = nullptr;
    ASSERT_TRUE(font.font.GlyphByName(QStringLiteral("x"), active));
    // With an active glyph passed in, /? stands for that glyph, also at the very end of the text.
    run.AddText(QStringLiteral("a/?"), active, nullptr);
    EXPECT_EQ(Names(run), QStringLiteral("a x"));
}

TEST(PreviewText, FeatureSettingsDirective)
{
    TShapingFont font;
    TGlyphRun run(&font.font);
    // The directive gets a segment of its own between a and b, and the space that ends it is
    // dropped. The equals sign asks for the current tags to be cleared, liga is included and kern
    // excluded. The five-letter abcde and the part after the asterisk show up in neither list.
    run.AddText(QStringLiteral("a/otsettings=liga-kern-normalize+abcde*smcp b"), nullptr, nullptr);
    ASSERT_EQ(run.Count(), 3);
    const TScriptSegment &settings = *run[1];
    EXPECT_TRUE(settings.fFeatureTagsOnly);
    EXPECT_EQ(settings.Count(), 0);
    EXPECT_TRUE(settings.fClearCurrentFeatureTags);
    EXPECT_EQ(settings.fFeatureTagsInclude.SaveToString(), QStringLiteral("liga"));
    EXPECT_EQ(settings.fFeatureTagsExclude.SaveToString(), QStringLiteral("kern"));
    EXPECT_EQ(Names(*run[2]), QStringLiteral("b"));

    TGlyphRun normalize(&font.font);
    // With a plus sign in place of the equals sign, the current tags are kept and the named ones
    // are added. Here normalize is accepted and stored under its pseudo tag.
    normalize.AddText(QStringLiteral("/otsettings+normalize+ss01"), nullptr, nullptr);
    const TOpenTypeFeatureTagRecList &include = normalize[0]->fFeatureTagsInclude;
    EXPECT_TRUE(include.Contains(TOpenTypeFeatureTagRec::FromSignature(kNormalizePseudoTag)));
    EXPECT_TRUE(include.Contains(TOpenTypeFeatureTagRec::FromSignature(TagSignature('s', 's', '0', '1'))));
    EXPECT_FALSE(normalize[0]->fClearCurrentFeatureTags);

    TOpenTypeFeatureTagRecList tags;
    tags.AddFeature(TOpenTypeFeatureTagRec::FromSignature(TagSignature('k', 'e', 'r', 'n')));
    tags.AddFeature(TOpenTypeFeatureTagRec::FromSignature(TagSignature('c', 'a', 'l', 't')));
    // The override first drops the current tags because of the clear request, so calt goes
    // although the directive never names it. Then liga is added, which leaves liga alone.
    settings.OverrideFeatureSettings(tags);
    EXPECT_EQ(tags.SaveToString(), QStringLiteral("liga"));
}

TEST(PreviewText, StringsTabsLineBreaksAndMissingCharacters)
{
    TShapingFont font;
    TGlyphRun run(&font.font);
    run.AddString(QStringLiteral("a\r\nb\rz\tz"), nullptr);
    // CR followed by LF makes one newline glyph and starts a new segment. A lone CR counts as a
    // character the font lacks, a tab becomes a space, and z is missing both times but listed
    // once.
    EXPECT_EQ(Names(run), QStringLiteral("a newline | b .notdef .notdef space .notdef"));
    EXPECT_EQ(run.MissingChars().Values(), (QList<int>{13, 'z'}));
    EXPECT_EQ((*run[1])[1]->OriginalCodepoint(), 13);
    // The glyph standing in for the lone CR is kept out of substitution.
    EXPECT_FALSE((*run[1])[1]->IncludeGSUB);
    EXPECT_TRUE((*run[0])[1]->IsNewLine());
    EXPECT_EQ((*run[0])[1]->GlyphName(), QStringLiteral("newline"));

    run.AddMissingCharsToDebug();
    // The next step reads the first action, so an empty list has to end the test here.
    ASSERT_FALSE(run.DebugRoot().Actions().empty());
    // Sorted, each once; the second name comes from the glyph-name lists,
    // which this binary does not build.
    const QString missing = run.DebugRoot().Actions().front()->DisplayName();
    EXPECT_TRUE(missing.startsWith(QStringLiteral("Missing characters: /nonmarkingreturn/"))) << missing.toStdString();
    // Each missing character adds one slash before its name, so two slashes confirm that z is
    // reported only once.
    EXPECT_EQ(missing.count(QLatin1Char('/')), 2);
}

TEST(PreviewText, SymbolFontsLookUpThePrivateArea)
{
    TShapingFont font;
    // The flag must be set before the character is added, as AddChar already picks the glyph.
    font.font.fIsSymbol = true;
    TGlyphRun run(&font.font);
    run.AddChar('A', nullptr, nullptr);
    EXPECT_EQ(Names(run), QStringLiteral("A.sym"));
}

TEST(PreviewText, AFontWithoutGlyphsAddsNothing)
{
    TFontContainer empty;
    TGlyphRun run(&empty);
    // There is not even a .notdef to fall back on, so no glyph is returned, but the character is
    // still noted as missing.
    EXPECT_EQ(run.AddChar('a', nullptr, nullptr), nullptr);
    // Neither escape leaves a glyph or a segment behind, and neither adds to the missing
    // characters.
    run.AddText(QStringLiteral("/?/newline"), nullptr, nullptr);
    EXPECT_EQ(run.Count(), 0);
    EXPECT_EQ(run.MissingChars().Values(), (QList<int>{'a'}));
}

TEST(PreviewText, SmartTextKeepsTheCursorGlyphUnsubstituted)
{
    TShapingFont font;
    TSmartText text;
    text.AddText(QStringLiteral("ab/?/orn ?z"));
    // ClearCurrentChar acts on the current position, so the cursor is first moved to the item to
    // empty and only then to b.
    text.SetCurrent(4);
    text.ClearCurrentChar();
    text.SetCurrent(1);
    TGlyphRun run(&font.font);
    TGlyphPositioning *current = run.AddSmartText(text, nullptr);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GlyphName(), QStringLiteral("b"));
    EXPECT_TRUE(current->fIsCurrent);
    EXPECT_FALSE(current->IncludeGSUB);
    EXPECT_EQ(run.GetCurrent(), current);
    // The third glyph comes from /? and repeats the cursor's glyph b. The emptied item shows as
    // .notdef but is not counted as missing; only z is.
    EXPECT_EQ(Names(run), QStringLiteral("a b b orn .notdef .notdef"));
    const TScriptSegment &segment = *run[0];
    // Only the cursor's own glyph is barred from substitution; the repeated b from /? still takes
    // part.
    EXPECT_TRUE(segment[2]->IncludeGSUB);
    // Addresses are compared: the glyph points at the item inside the text, and the item points
    // back at its glyph. The text therefore has to stay in place while the run is used.
    EXPECT_EQ(segment[2]->SmartChar(), &text[2]);
    EXPECT_EQ(text[0].fDestination, segment[0]);
    EXPECT_EQ(run.MissingChars().Values(), (QList<int>{'z'}));
}

} // namespace
