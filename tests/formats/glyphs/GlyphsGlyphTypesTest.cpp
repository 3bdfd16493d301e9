// Glyphs without a code point read from a Glyphs source get the OpenType
// type the glyph data gives encoded glyphs: ligatures keep every
// component's anchors, and the mark and cursive features reach them.
#include "formats/glyphs/GlyphsCompiler.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Code points give encoded glyphs their types and scripts.
class TUnicodeDataEnvironment : public ::testing::Environment {
public:
    // The globals point into this object's own members, so both tables are loaded before they are
    // published, and the object has to outlive the tests that use them.
    void SetUp() override
    {
        const QString folder = test::sourcePath(QStringLiteral("data/Unicode/"));
        fNames.LoadFromFile(folder + QStringLiteral("UnicodeData.txt"));
        fScripts.LoadFromFile(folder + QStringLiteral("Scripts.txt"));
        GlobalUnicodeNames = &fNames;
        GlobalUnicodeScripts = &fScripts;
    }
    // GoogleTest destroys the environment after the tests, so the globals are cleared while the
    // members still exist and nothing is left pointing at freed tables.
    void TearDown() override
    {
        GlobalUnicodeNames = nullptr;
        GlobalUnicodeScripts = nullptr;
    }

private:
    TUnicodeNames fNames;
    TUnicodeScripts fScripts;
};

// Initialising this constant registers the environment before main runs the tests. GoogleTest
// takes ownership of the object, so it must not be deleted here.
const ::testing::Environment *const kUnicodeData = ::testing::AddGlobalTestEnvironment(new TUnicodeDataEnvironment);

// Builds one record with a trailing comma, ready to be joined to the next. The layer id m1 has to
// match the master's id in the test's source. For f_f, with both other texts empty, the result is
// {glyphname = "f_f";  layers = ({layerId = m1; });},
QString glyph(const QString &aName, const QString &aRecord, const QString &aLayer)
{
    return QStringLiteral("{glyphname = \"%1\"; %2 layers = ({layerId = m1; %3});},").arg(aName, aRecord, aLayer);
}

TEST(GlyphsGlyphTypes, UnencodedGlyphsAreTypedAsTheGlyphDataTypesThem)
{
    // Glyphs with a unicode key stand beside relatives without one, whose type has to come from
    // elsewhere. f_f has no anchors, so its ligature type can't rest on them. hook states its
    // category itself, and Acedilla is a composite of A.
    const QString glyphs =
        glyph(QStringLiteral("A"), QStringLiteral("unicode = 65;"), QStringLiteral("anchors = ({name = top; pos = (300,700);});")) +
        glyph(QStringLiteral("a"), QStringLiteral("unicode = 97;"), QStringLiteral("anchors = ({name = top; pos = (250,500);});")) +
        glyph(QStringLiteral("a_a"), QString(),
              QStringLiteral("anchors = ({name = top_1; pos = (250,500);},{name = top_2; pos = (750,500);});")) +
        glyph(QStringLiteral("f_f"), QString(), QString()) +
        glyph(QStringLiteral("acutecomb"), QStringLiteral("unicode = 769;"), QStringLiteral("anchors = ({name = _top; pos = (0,500);});")) +
        glyph(QStringLiteral("acutecomb.case"), QString(), QStringLiteral("anchors = ({name = _top; pos = (0,700);});")) +
        glyph(QStringLiteral("Acedilla"), QString(),
              QStringLiteral("shapes = ({ref = A;}); anchors = ({name = top; pos = (300,700);});")) +
        glyph(QStringLiteral("hook"), QStringLiteral("category = Mark;"), QString()) +
        glyph(QStringLiteral("ain-ar"), QStringLiteral("unicode = 1593;"), QString()) +
        glyph(QStringLiteral("ain-ar.init"), QString(), QStringLiteral("anchors = ({name = exit; pos = (0,100);});")) +
        glyph(QStringLiteral("ain-ar.fina"), QString(), QStringLiteral("anchors = ({name = entry; pos = (500,100);});"));
    // The head holds the keys without which the reader refuses a source, so an error here would
    // not concern the glyph types under test.
    const QString text = QStringLiteral("{\n.formatVersion = 3;\nfamilyName = Test;\nunitsPerEm = 1000;\n"
                                        "versionMajor = 1;\nversionMinor = 0;\n"
                                        "fontMaster = ({id = m1; name = Regular;});\nglyphs = (\n") +
                         glyphs + QStringLiteral("\n);\n}\n");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font.glyphs"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    TTrueTypeFontManager manager;
    TFontContainer &font = manager.FontContainer();
    TGlyphsCompiler compiler(font);
    compiler.CompileFont(path);

    struct TCase {
        QString Name;
        TGlyphOpenTypeType Type;
        int Components;
    };
    // A component count is given for every case but compared for the ligatures alone. The 1 in the
    // mark and base rows only fills the field. For a_a the 2 agrees with its anchors top_1 and
    // top_2.
    for (const TCase &c : {TCase{QStringLiteral("a_a"), gotLigature, 2}, TCase{QStringLiteral("f_f"), gotLigature, 2},
                           TCase{QStringLiteral("acutecomb.case"), gotMark, 1}, TCase{QStringLiteral("Acedilla"), gotBase, 1},
                           TCase{QStringLiteral("hook"), gotMark, 1}, TCase{QStringLiteral("ain-ar.fina"), gotBase, 1}}) {
        TGlyphContainer *g = nullptr;
        ASSERT_TRUE(font.GlyphByName(c.Name, g)) << c.Name.toStdString();
        EXPECT_EQ(g->OTTypeUsed(), c.Type) << c.Name.toStdString();
        // The type is checked first, so a glyph wrongly typed as a base shows up as a type failure
        // before its count is looked at.
        if (c.Type == gotLigature) {
            EXPECT_EQ(g->LigaCompCountUsed(), c.Components) << c.Name.toStdString();
        }
    }
    // Mark to ligature reaches a_a, mark to base Acedilla, and the Arabic
    // glyphs join cursively.
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    // The kinds are collected in a list so that the check doesn't depend on where the lookup
    // stands among the others.
    QList<int> kinds;
    for (const auto &lookup : set.Lookups())
        kinds.append(lookup->LookupKind());
    constexpr int kMarkToLigature = 6;
    EXPECT_TRUE(kinds.contains(kMarkToLigature)) << kinds.size();
    // The cursive feature can only come from the exit anchor of ain-ar.init and the entry anchor
    // of ain-ar.fina, both unencoded, as no other glyph in the source has such anchors.
    EXPECT_NE(set.Features().FindByTag(TagSignature('c', 'u', 'r', 's')), nullptr);
}

} // namespace
} // namespace vt
