// Automatic attachment of composite members on DejaVu Sans: letters kerned
// by the font's 'kern' and marks on their base, each member where
// hb-shape draws that glyph and the advance its total (vtfont compose and
// tools/oracle/compose_check.py); a composite holding a path is left alone.
#include "RawSfnt.h"
#include "ShapingFont.h"
#include "support/TestPaths.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/shaping/CompositeKerning.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

TEST(CompositePositioningOracleTest, MembersStandWhereHarfBuzzDrawsThem)
{
    const QString font = systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    // Each run loads the font anew, so the texts are few: kerned letter pairs
    // and a mark on a kerned base.
    for (const QString &text : {QStringLiteral("To"), QStringLiteral("AV"), QStringLiteral("Ty"), QStringLiteral("LT"),
                                QStringLiteral("Tq\u0301")}) {
        SCOPED_TRACE(text.toStdString());
        const ProgramRun run = runProgram(vtfontPath(), {"compose", font, text});
        ASSERT_EQ(run.exitCode, 0) << run.standardError.constData();
        EXPECT_EQ(runOracle("compose_check.py", {font, text, QString::fromUtf8(run.standardOutput.trimmed())}),
                  QByteArray("ok\n"));
    }
}

TEST(CompositePositioningTest, AGlyphWithAPathIsNotPositioned)
{
    TFontContainer font;
    vt::tool::LoadShapingFont(vt::tool::TRawSfnt::Load(systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"))),
                              font, true);
    InstallCompositeKerning();
    font.BeginUpdate();
    TGlyphContainer *A = nullptr;
    TGlyphContainer *V = nullptr;
    ASSERT_TRUE(font.GlyphByCodepoint('A', A) && font.GlyphByCodepoint('V', V));
    // "A" itself holds a path; a member added to it stays where it was put.
    TOutlineElements &elements = A->Layers().MainOutline()->Elements();
    TCompositeMember &member = elements.AddComponent()->Component();
    member.SetGlyph(V);
    member.offsetX = 7;
    A->SetAutoAttach(true);
    A->DoPositionGlyphMembers();
    EXPECT_EQ(member.offsetX, 7);
    font.EndUpdate(false);
}
