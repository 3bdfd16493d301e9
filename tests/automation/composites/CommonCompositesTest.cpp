/*
 * Covers how glyph recipes are read from XML, looked up and written back. Small helpers build the
 * file text, TLoaded loads it, and the tests then look at the recipe fields, the error text or the
 * bytes saved again. A failed load leaves both an error and the recipes read so far, so tests that
 * count recipes often check the error too. Inside a recipe, bases and alignment ends refer to
 * members by their position in the list, whatever ids the file used.
 */
#include "automation/composites/CommonComposites.h"

#include "document/DocumentTestData.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace vt {
namespace {

// The header declares Latin-1, and the root name goes into both the opening and the closing tag,
// so the text stays well formed whichever root a test tries.
QByteArray recipeFile(const QByteArray &aRoot, const QByteArray &aComposites)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<" + aRoot + "><Composites>" + aComposites
           + "</Composites></" + aRoot + ">";
}

QByteArray composite(const QByteArray &aBody)
{
    return "<Composite>" + aBody + "</Composite>";
}

// Loads in the constructor body, once both fields exist. The recipes belong to this object, so
// pointers from Get or a look-up may be used only while it lives. An empty error means the load
// met no fault.
struct TLoaded {
    TCommonCompositesInstance1 recipes;
    QString error;
    explicit TLoaded(const QByteArray &aFile) { error = recipes.LoadFromBytes(aFile); }
};

class CommonCompositesTest : public ::testing::Test {};

TEST_F(CommonCompositesTest, RootElementIsMatchedWithoutCase)
{
    // A root with another name is not an error: it just yields no recipes. The mapping element is
    // in lower case here and in mixed case elsewhere, so element names are matched without case as
    // well.
    const struct {
        const char *root;
        int count;
    } cases[] = {{"DATA", 1}, {"Data", 1}, {"data", 1}, {"Recipes", 0}};
    for (const auto &c : cases) {
        TLoaded file(recipeFile(c.root, composite("<glyphmapping>192</glyphmapping>")));
        EXPECT_EQ(file.recipes.Count(), c.count) << c.root;
        EXPECT_TRUE(file.error.isEmpty()) << c.root;
    }
}

TEST_F(CommonCompositesTest, LaterRecipeWinsForTheSameKey)
{
    TLoaded file(recipeFile("DATA", composite("<GlyphMapping>192</GlyphMapping><Member><GlyphMapping>65</GlyphMapping></Member>")
                                        + composite("<GlyphMapping>192</GlyphMapping><Member><GlyphMapping>66</GlyphMapping></Member>")
                                        + composite("<GlyphName>x.alt</GlyphName>")
                                        + composite("<GlyphName>x.alt</GlyphName><SwapSB>true</SwapSB>")));
    // Duplicates are all kept in the list; only the look-up prefers the later one. Code point 192
    // therefore finds recipe 1 and not 0, and x.alt finds recipe 3 and not 2. Glyph names, unlike
    // element names, are case-sensitive.
    ASSERT_EQ(file.recipes.Count(), 4);
    EXPECT_EQ(file.recipes.GetByGlyphCodePoint(192), file.recipes.Get(1));
    EXPECT_EQ(file.recipes.GetByGlyphName(QStringLiteral("x.alt")), file.recipes.Get(3));
    EXPECT_EQ(file.recipes.GetByGlyphName(QStringLiteral("X.alt")), nullptr);
    // The recipes for x.alt have no code point and those for 192 have no name, yet asking for -1
    // or an empty name must not find them.
    EXPECT_EQ(file.recipes.GetByGlyphCodePoint(-1), nullptr);
    EXPECT_EQ(file.recipes.GetByGlyphName(QString()), nullptr);
}

// The completion places a member as the mark it stands for, named or mapped.
TEST_F(CommonCompositesTest, LookupsGiveEachMemberItsMark)
{
    // The members cover the ways to a mark: code point 65 is 0x41 itself, gravecomb.case is known
    // by the part before its suffix and gives 0x300, and an unknown name gives -1. In the second
    // recipe the code point wins over the name: 803 is 0x323, although acutecomb is named beside
    // it.
    TLoaded file(recipeFile("DATA", composite("<GlyphMapping>192</GlyphMapping><Member><GlyphMapping>65</GlyphMapping>"
                                              "</Member><Member><GlyphName>gravecomb.case</GlyphName></Member>"
                                              "<Member><GlyphName>nosuchmark</GlyphName></Member>")
                                        + composite("<GlyphName>x.alt</GlyphName><Member><GlyphMapping>803</GlyphMapping>"
                                                    "<GlyphName>acutecomb</GlyphName></Member>")));
    const TCommonComposite *byCode = file.recipes.GetByGlyphCodePoint(192);
    ASSERT_NE(byCode, nullptr);
    EXPECT_EQ(byCode->fMembers[0].fCombiningMark, 0x41);
    EXPECT_EQ(byCode->fMembers[1].fCombiningMark, 0x300);
    EXPECT_EQ(byCode->fMembers[2].fCombiningMark, -1);
    const TCommonComposite *byName = file.recipes.GetByGlyphName(QStringLiteral("x.alt"));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->fMembers[0].fCombiningMark, 0x323);
}

TEST_F(CommonCompositesTest, AlignmentEndsReadTheirUnitsAndWriteThemBack)
{
    // A percentage is stored as a fraction, so 50% becomes 0.5 and is multiplied back when
    // written. The unit is read without case and written in lower case. Position 0 means the
    // baseline only in Dest; in Source it sets nothing. An unknown position name is ignored
    // without an error.
    const struct {
        const char *side;
        const char *element;
        TAlignmentOffsetType type;
        double offset;
        TAlignmentPosition position;
        const char *written; // the line written back, empty when nothing is
    } cases[] = {
        {"Source", "<Offset>50%</Offset>", aotPercentage, 0.5, apNone, "<Offset>50%</Offset>"},
        {"Source", "<Offset>2EM</Offset>", aotEm, 2, apNone, "<Offset>2em</Offset>"},
        {"Dest", "<Offset>-12.5</Offset>", aotValue, -12.5, apNone, "<Offset>-12.5</Offset>"},
        {"Dest", "<Position>0</Position>", aotNone, 0, apBaseLine, "<Position>BaseLine</Position>"},
        {"Source", "<Position>0</Position>", aotNone, 0, apNone, ""},
        {"Source", "<position>baseline</position>", aotNone, 0, apBaseLine, "<Position>BaseLine</Position>"},
        {"Dest", "<Position>CapHeight</Position>", aotNone, 0, apCapHeight, "<Position>CapHeight</Position>"},
        {"Dest", "<Position>Nowhere</Position>", aotNone, 0, apNone, ""},
    };
    for (const auto &c : cases) {
        const QByteArray side = c.side;
        // The side under test is put into the markup as the element name, and the same string
        // later picks which end of the rule to inspect.
        TLoaded file(recipeFile("DATA", composite("<GlyphMapping>192</GlyphMapping><AlignVertical><" + side + ">"
                                                  + c.element + "</" + side + "></AlignVertical>")));
        ASSERT_EQ(file.recipes.Count(), 1) << c.element << " " << file.error.toStdString();
        const TCommonCompositeAlign &rule = file.recipes.Get(0)->fAlignments.at(0);
        const TCommonCompositeAlignEnd &end = side == "Dest" ? rule.fDestination : rule.fSource;
        EXPECT_TRUE(rule.fVertical);
        EXPECT_EQ(end.fOffsetType, c.type) << c.element;
        EXPECT_DOUBLE_EQ(end.fOffset, c.offset) << c.element;
        EXPECT_EQ(end.fPosition, c.position) << c.element;
        const QByteArray saved = file.recipes.SaveToBytes();
        // An empty expectation means that the position came to nothing, so the saved file may not
        // contain a position element at all.
        if (*c.written)
            EXPECT_TRUE(saved.contains(c.written)) << c.element << "\n" << saved.constData();
        else
            EXPECT_FALSE(saved.contains("<Position>")) << c.element;
    }
}

TEST_F(CommonCompositesTest, FaultsEndTheLoadKeepingWhatWasRead)
{
    // The faulty recipe stands between two good ones. A count of 1 then shows three things: the
    // earlier recipe is kept, the faulty one is dropped even if its code point 193 was already
    // read, and nothing after it is loaded.
    const QByteArray good = composite("<GlyphMapping>192</GlyphMapping>");
    // A fault inside Dest is reported under the alignment element and not under Dest. Hexadecimal
    // is no valid integer here. Text within a nested element does not count as the value of the
    // outer one, so XPos is reported with an empty string.
    const struct {
        QByteArray bad;
        const char *error;
    } cases[] = {
        {composite("<GlyphMapping>193</GlyphMapping><Foo/>"), "Unknown attribute <Foo> at <Composite>"},
        {composite("<Member><Bar>1</Bar></Member>"), "Unknown attribute <Bar> at <Member>"},
        {composite("<AlignHorizontal><Middle/></AlignHorizontal>"), "Unknown attribute <Middle> at <AlignHorizontal>"},
        {composite("<AlignVertical><Dest><Size/></Dest></AlignVertical>"), "Unknown attribute <Size> at <AlignVertical>"},
        {composite("<AlignVertical><Dest><Offset>em2</Offset></Dest></AlignVertical>"),
         "'em2' is not a valid floating point value"},
        {composite("<GlyphMapping>0x41</GlyphMapping>"), "'0x41' is not a valid integer value"},
        {composite("<Member><XPos><b>1</b></XPos></Member>"), "'' is not a valid integer value"},
    };
    for (const auto &c : cases) {
        TLoaded file(recipeFile("DATA", good + c.bad + good));
        EXPECT_EQ(file.error, QString::fromLatin1(c.error)) << c.bad.constData();
        ASSERT_EQ(file.recipes.Count(), 1) << c.bad.constData();
        EXPECT_EQ(file.recipes.Get(0)->fCodePoint, 192);
    }
}

TEST_F(CommonCompositesTest, ZeroSideBearingIsReadButNotWritten)
{
    // The flags tell a bearing given as 0 from one that is absent, but the writer leaves a zero
    // out, so that distinction does not survive saving. The -20 is written, with its indentation
    // and a CRLF line end.
    TLoaded file(recipeFile("DATA", composite("<GlyphMapping>192</GlyphMapping><LSB>0</LSB><RSB>-20</RSB>")));
    ASSERT_EQ(file.recipes.Count(), 1);
    EXPECT_TRUE(file.recipes.Get(0)->FSetLSB);
    EXPECT_TRUE(file.recipes.Get(0)->FSetRSB);
    const QByteArray saved = file.recipes.SaveToBytes();
    EXPECT_FALSE(saved.contains("<LSB>"));
    EXPECT_TRUE(saved.contains("        <RSB>-20</RSB>\r\n"));
}

TEST_F(CommonCompositesTest, MembersAreNamedByIdAndWrittenByPosition)
{
    // Ids are trimmed and matched without case: ' base ' is stored as "base", and both BASE and
    // Base resolve to it. That is member 0, while "mark" is member 1, so the source end gets 1 and
    // the destination end 0.
    TLoaded file(recipeFile("DATA", composite("<GlyphName>Odieresis.alt</GlyphName>"
                                              "<Member id=' base '><GlyphName>O</GlyphName></Member>"
                                              "<Member id='mark'><GlyphMapping>776</GlyphMapping><Base>BASE</Base>"
                                              "<Pos>Auto</Pos><XScale>0.75</XScale><UseMetrics>True</UseMetrics></Member>"
                                              "<AlignHorizontal><Source><Member>mark</Member><Position>Center</Position>"
                                              "</Source><Dest><Member>Base</Member><Position>Center</Position>"
                                              "</Dest></AlignHorizontal>")));
    ASSERT_EQ(file.recipes.Count(), 1) << file.error.toStdString();
    const TCommonComposite &r = *file.recipes.Get(0);
    ASSERT_EQ(r.fMembers.size(), 2);
    EXPECT_EQ(r.fMembers[0].FObjectId, QStringLiteral("base"));
    EXPECT_EQ(r.fMembers[1].FBase, 0);
    EXPECT_EQ(r.fMembers[1].FXScale, 0.75);
    EXPECT_TRUE(r.fMembers[1].FUseMetrics);
    EXPECT_EQ(r.fAlignments[0].fSource.fMember, 1);
    EXPECT_EQ(r.fAlignments[0].fDestination.fMember, 0);
    // Naming a member is enough to set the end's type; the file has no element for it.
    EXPECT_EQ(r.fAlignments[0].fSource.fMemberType, amtCompositeGlyphMember);

    // Read back, the positions the writer numbers by name the same members.
    TLoaded again(file.recipes.SaveToBytes());
    ASSERT_EQ(again.recipes.Count(), 1) << again.error.toStdString();
    EXPECT_EQ(again.recipes.Get(0)->fMembers[1].FBase, 0);
    EXPECT_EQ(again.recipes.Get(0)->fAlignments[0].fSource.fMember, 1);
    // Ids are replaced by positions in the first save, so from then on loading and saving must
    // reproduce the same bytes.
    EXPECT_EQ(again.recipes.SaveToBytes(), file.recipes.SaveToBytes());
}

TEST_F(CommonCompositesTest, SavedFileIsLatin1AndKeepsEveryName)
{
    TCommonCompositesInstance1 recipes;
    // The names need three different treatments: U+00E9 fits Latin-1 and becomes the single byte
    // E9, U+0151 does not and becomes the decimal reference 337, and the ampersand has to be
    // escaped to keep the XML well formed.
    for (const QString &name : {QStringLiteral("\u00E9.alt"), QStringLiteral("\u0151.sc"), QStringLiteral("a&b")}) {
        auto recipe = std::make_unique<TCommonComposite>();
        recipe->fGlyphName = name;
        TCommonCompositeMember member;
        member.fGlyphNames << name.left(1);
        recipe->fMembers << member;
        // Add takes the recipe over, so the local pointer is empty afterwards.
        recipes.Add(std::move(recipe));
    }
    const QByteArray saved = recipes.SaveToBytes();
    EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"));
    EXPECT_TRUE(saved.contains("  <!-- 3 Defined -->\r\n"));
    EXPECT_TRUE(saved.contains("<GlyphName>\xE9.alt</GlyphName>"));
    EXPECT_TRUE(saved.contains("<GlyphName>&#337;.sc</GlyphName>"));
    // The comments are Latin-1 too, one byte for each pilcrow. The recipes have no code point,
    // which puts them under this heading.
    EXPECT_TRUE(saved.contains("<!-- \xB6\xB6 Unmapped Glyphs -->\r\n"));
    QDomDocument document;
    // Qt's own XML parser has to accept the result, so the writer is not judged by its matching
    // reader alone.
    ASSERT_TRUE(document.setContent(saved));

    TLoaded loaded(saved);
    ASSERT_EQ(loaded.recipes.Count(), 3) << loaded.error.toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.recipes.Get(i)->fGlyphName, recipes.Get(i)->fGlyphName);
        EXPECT_EQ(loaded.recipes.Get(i)->fMembers[0].fGlyphNames, recipes.Get(i)->fMembers[0].fGlyphNames);
    }
    // Comparing bytes also covers the comments, counts and order, which the field checks above do
    // not see.
    EXPECT_EQ(loaded.recipes.SaveToBytes(), saved);
}

TEST_F(CommonCompositesTest, FriendlyNamesAndMasterCodePoints)
{
    // A code point is turned into a glyph name, while a recipe without one goes by its own name.
    // U+1E39 shows a name made up of the letter and both marks.
    const struct {
        qint32 codePoint;
        const char *glyphName;
        const char *friendly;
    } names[] = {{0x00C0, "", "Agrave"}, {-1, "idotaccent", "idotaccent"}, {0x1E39, "", "ldotbelowmacron"}};
    for (const auto &c : names) {
        TCommonComposite recipe;
        recipe.fCodePoint = c.codePoint;
        recipe.fGlyphName = QString::fromLatin1(c.glyphName);
        EXPECT_EQ(FriendlyName(recipe), QString::fromLatin1(c.friendly)) << c.codePoint;
    }
    // The first code point wins over later ones and over names, so 0x41 is given although B is
    // named. Without code points the names are tried in order: the unknown one is skipped, and " a
    // .sc" loses its suffix and blanks and gives 0x61. When nothing matches, the result is -1.
    const struct {
        QList<qint32> codePoints;
        QStringList names;
        qint32 master;
    } members[] = {{{0x41, 0x42}, {QStringLiteral("B")}, 0x41},
                   {{}, {QStringLiteral("nosuchglyph"), QStringLiteral(" a .sc")}, 0x61},
                   {{}, {QStringLiteral("nosuchglyph")}, -1}};
    for (const auto &c : members) {
        TCommonCompositeMember member;
        member.fCodePoints = c.codePoints;
        member.fGlyphNames = c.names;
        EXPECT_EQ(MasterCodePoint(member), c.master) << c.names.join(u',').toStdString();
    }
}

} // namespace
} // namespace vt
