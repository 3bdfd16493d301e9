// Stream forms of glyph layers: the project form with and without the mask,
// the outlines-only form and its guard against a stream of other layers, the
// undo record of deleted masters, and universal paste within and between
// fonts.
#include "LayerFakes.h"

#include "model/vocabulary/FontDataTypes.streams.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// The bold layer carries a moved outline, a mask, a tag and an expression, so that a field lost in
// a stream shows up in one of the tests.
struct StreamFixture : ::testing::Test {
    LayerFont font{true};
    TFontMaster *regular = font.masters.DefaultMaster();
    TFontMaster *bold = font.AddMaster(700, QStringLiteral("Bold"));
    LayerGlyph &glyph = AddBox(font, QStringLiteral("o"), 40, 460, 500);
    TGlyphLayers &layers = glyph.Layers();

    void SetUp() override
    {
        // With true, the new layer starts as a copy of the main one. Its side bearing of 40
        // becomes 50 by the move below, which is how the tests tell the two layers apart.
        TGlyphLayerMaster *b = layers.ForceMaster(bold, true);
        b->Outline()->MoveOutline(10, 0);
        // One point is enough to recognise the mask by its point count.
        b->Mask().Outline()->Elements().AddPath(bcQuadraticTTF)->Contour().AddNewPointDouble(1, 2, true);
        b->TagObject().SetTagIndex(3);
        b->Metrics().SetExpression(edLSB, QStringLiteral("lsb(n)"));
        // Set after the bold layer was copied, so these instructions go to the main layer alone.
        glyph.Main().Outline()->InstructionStream() = QByteArray("\xB0\x01", 2);
    }
};

// Besides the fields checked one by one, the copy is written again and compared with the first
// stream, which also catches a field that no check names.
TEST_F(StreamFixture, ProjectFormRoundTripsByteForByte)
{
    const QByteArray bytes = Written([&](QIODevice &s) { layers.SaveToStreamVX14(s); });
    LayerGlyph &copy = font.Add(QStringLiteral("copy"));
    ReadFrom(bytes, [&](QIODevice &s) { copy.Layers().LoadGlyphFromStreamVX14(s, 20); });
    ASSERT_EQ(copy.Layers().Count(), 2);
    EXPECT_EQ(copy.Layers()[1]->Master(), bold);
    EXPECT_EQ(copy.Layers()[1]->TagObject().TagIndex(), 3);
    EXPECT_EQ(copy.Layers()[1]->Mask().Outline()->NumberOfPoints(), 1);
    EXPECT_EQ(copy.Layers()[1]->Metrics().Expression(edLSB), QStringLiteral("lsb(n)"));
    EXPECT_EQ(copy.Layers()[1]->Metrics().IntValueLSB(), 50);
    EXPECT_EQ(Written([&](QIODevice &s) { copy.Layers().SaveToStreamVX14(s); }), bytes);

    // A master number outside the font's list stops reading there.
    QByteArray bad = bytes;
    // The font has two masters, so 7 names none of them and reading must throw instead of picking
    // a master.
    bad[4] = 7;
    EXPECT_THROW(ReadFrom(bad, [&](QIODevice &s) { copy.Layers().LoadGlyphFromStreamVX14(s, 20); }),
                 EArgumentOutOfRangeException);
}

TEST_F(StreamFixture, VersionNineRecordsHaveNoMask)
{
    TGlyphLayerMaster &main = glyph.Main();
    // The record is put together by hand from the tag, the outline and the metrics, in the order
    // the loader reads them, with no mask between.
    const QByteArray record = Written([&](QIODevice &s) {
        main.TagObject().SaveToStream(s);
        main.Outline()->PreciseSaveToStreamEx(s);
        main.Metrics().SaveToStreamVX14(s);
    });
    TGlyphLayerMaster *b = layers.FindByMaster(bold);
    // The main layer's record is read into the bold layer: its side bearing goes from 50 to 40,
    // while its one-point mask has to survive because the record says nothing about masks.
    ReadFrom(record, [&](QIODevice &s) { b->LoadFromStreamVX14(s, 9); });
    EXPECT_EQ(b->Mask().Outline()->NumberOfPoints(), 1); // untouched
    EXPECT_EQ(b->Metrics().IntValueLSB(), 40);
    EXPECT_EQ(b->Metrics().IntValueAW(), 500);
}

TEST_F(StreamFixture, OutlinesOnlyFormFitsOnlyTheSameLayers)
{
    const QByteArray bytes = Written([&](QIODevice &s) { layers.OutlinesSaveToStream(s); });
    // Moved after saving, so that only a real load can bring the side bearing back from 140 to 40.
    glyph.Main().Outline()->MoveOutline(100, 0);
    ReadFrom(bytes, [&](QIODevice &s) { layers.OutlinesLoadFromStream(s); });
    EXPECT_EQ(glyph.Main().Metrics().IntValueLSB(), 40);
    EXPECT_EQ(glyph.Main().Outline()->InstructionStream(), QByteArray("\xB0\x01", 2));

    // A stream of one layer more or one less changes nothing.
    const QByteArray one = Written([&](QIODevice &s) { glyph.Main().Outline()->PreciseSaveToStreamEx(s); });
    // Moved again so that a partial load would show. The side bearing must still be 140 after both
    // refusals, which means the stream has to be checked against the layers before the first one
    // is changed.
    glyph.Main().Outline()->MoveOutline(100, 0);
    EXPECT_THROW(ReadFrom(one, [&](QIODevice &s) { layers.OutlinesLoadFromStream(s); }), EStreamReadError);
    // The font's two layers plus one more record: too long, where the stream before was too short.
    EXPECT_THROW(ReadFrom(bytes + one, [&](QIODevice &s) { layers.OutlinesLoadFromStream(s); }), EStreamReadError);
    EXPECT_EQ(glyph.Main().Metrics().IntValueLSB(), 140);
    EXPECT_EQ(layers.FindByMaster(bold)->Metrics().IntValueLSB(), 50);
}

TEST_F(StreamFixture, UndoOfAMasterDeletionRestoresTheLayersInPlace)
{
    TFontMaster *black = font.AddMaster(900, QStringLiteral("Black"));
    layers.ForceMaster(black, true);
    // Bold is put last on purpose, away from its place among the masters, so that the undo has to
    // restore the stored position.
    layers.Move(1, 2); // regular, black, bold
    // The mark selects what the undo record holds, so it has to be set before saving. The record
    // then starts with a count of 1.
    bold->MarkForDeletion();
    const QByteArray bytes = Written([&](QIODevice &s) { layers.SaveToUndoStreamMasters(s); });
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("01000000"));
    layers.DeleteMaster(bold);
    ASSERT_EQ(layers.Count(), 2);
    ReadFrom(bytes, [&](QIODevice &s) { layers.LoadFromUndoStreamMasters(s); });
    ASSERT_EQ(layers.Count(), 3);
    // Bold is back at 2, behind black, with the outline position and the expression it had.
    EXPECT_EQ(layers[2]->Master(), bold);
    EXPECT_EQ(layers[2]->Metrics().IntValueLSB(), 50);
    EXPECT_EQ(layers[2]->Metrics().Expression(edLSB), QStringLiteral("lsb(n)"));
}

// The record starts with five offsets of four bytes each, so the first part follows at 20. Offsets
// 1 and 2 are equal because an outline without components is the same when decomposed and is
// written once.
TEST_F(StreamFixture, UniversalRecordsShareTheOutlineWithoutComponents)
{
    const QByteArray record = Written([&](QIODevice &s) { glyph.Main().SaveToUniversalStream(s); });
    // QBuffer takes a pointer to a non-const array. The buffer is opened for reading only, so the
    // record is not changed.
    QBuffer buffer(const_cast<QByteArray *>(&record));
    buffer.open(QIODevice::ReadOnly);
    QList<qint32> offsets;
    for (int i = 0; i < 5; ++i)
        offsets.append(fdt::ReadInteger(buffer));
    EXPECT_EQ(offsets[0], 20);
    EXPECT_EQ(offsets[1], offsets[2]);

    LayerGlyph &target = font.Add(QStringLiteral("t"));
    ReadFrom(record, [&](QIODevice &s) {
        // Both forms of the outline are asked for and both point to the same data, yet the outline
        // must be filled once: 4 points, not 8.
        target.Main().LoadFromUniversalStream(s, true, 1, {gpOutline, gpOutlineDecomposed}, {});
    });
    EXPECT_EQ(target.Main().Outline()->NumberOfPoints(), 4);
    EXPECT_EQ(target.Main().Outline()->InstructionStream().size(), 2);
}

// The data comes from a font with regular and bold, and the target glyph lives in another font
// with regular and black. Only the default layer has a counterpart on both sides.
struct PasteFixture : StreamFixture {
    LayerFont other{true};
    TFontMaster *otherBlack = other.AddMaster(900, QStringLiteral("Black"));
    LayerGlyph &pasted = AddBox(other, QStringLiteral("p"), 0, 10, 20);
    QByteArray data;

    void SetUp() override
    {
        // This override hides the base version, so it has to be called by hand, and first: the
        // bold layer must exist before the data is written.
        StreamFixture::SetUp();
        pasted.Layers().ForceMaster(otherBlack, true);
        data = Written([&](QIODevice &s) { layers.SaveToUniversalStream(s); });
    }
};

TEST_F(PasteFixture, WithTheOutlineTheLayersFollowTheData)
{
    ReadFrom(data, [&](QIODevice &s) {
        pasted.Layers().LoadFromUniversalStream(s, false, 1, {gpOutline, gpMask, gpMetrics, gpNoteTagExport},
                                                {mpLSB, mpAW});
    });
    // The count is 2 before and after, but the layers differ: black is removed and bold is added,
    // along with a bold master in the target font.
    ASSERT_EQ(pasted.Layers().Count(), 2);
    EXPECT_EQ(pasted.Layers().FindByMaster(otherBlack), nullptr);
    TGlyphLayerMaster *b = pasted.Layers()[1];
    EXPECT_EQ(b->Master()->Name(), QStringLiteral("Bold")); // made from the location
    EXPECT_EQ(b->Metrics().IntValueLSB(), 50);
    EXPECT_EQ(b->Mask().Outline()->NumberOfPoints(), 1);
    // Compared by colour and not by index, as the two fonts have tag lists of their own.
    EXPECT_EQ(b->TagObject().TagColor(), font.tags[3].TagColor());
    // Instructions of another font are dropped.
    EXPECT_FALSE(pasted.Layers()[0]->Outline()->HasHintingData());
}

TEST_F(PasteFixture, AnEarlierCustomMarkDoesNotKeepALayer)
{
    // Only what the paste itself fills may keep a layer. A mark left by an earlier edit must not
    // be taken for that, or black would stay.
    pasted.Layers().FindByMaster(otherBlack)->SetHasMemberRemoveHinting(); // leaves lsCustom
    ReadFrom(data, [&](QIODevice &s) { pasted.Layers().LoadFromUniversalStream(s, false, 1, {gpOutline}, {}); });
    EXPECT_EQ(pasted.Layers().FindByMaster(otherBlack), nullptr);
}

// Without the outline no layer is added or removed: black stays and no bold appears. The regular
// layer takes the advance of 500, while its side bearing stays 0 because only mpAW was asked for.
TEST_F(PasteFixture, WithoutTheOutlineOnlyExistingLayersAreFilled)
{
    ReadFrom(data, [&](QIODevice &s) { pasted.Layers().LoadFromUniversalStream(s, false, 1, {gpMetrics}, {mpAW}); });
    ASSERT_EQ(pasted.Layers().Count(), 2);
    EXPECT_NE(pasted.Layers().FindByMaster(otherBlack), nullptr);
    EXPECT_EQ(pasted.Layers()[0]->Metrics().IntValueAW(), 500);
    EXPECT_EQ(pasted.Layers()[0]->Outline()->NumberOfPoints(), 4);
    EXPECT_EQ(pasted.Layers()[0]->Metrics().IntValueLSB(), 0);
}

TEST_F(PasteFixture, WithinOneFontInstructionsStay)
{
    LayerGlyph &same = font.Add(QStringLiteral("same"));
    // The first flag says that the data comes from the same font. With false, as in the paste
    // between fonts, the instructions would be dropped.
    ReadFrom(data, [&](QIODevice &s) { same.Layers().LoadFromUniversalStream(s, true, 1, {gpOutline}, {}); });
    EXPECT_TRUE(same.Main().Outline()->HasHintingData());
}

} // namespace

// The tag, the mask, the findings and the selection are made on first use. A
// layer that never used them writes the same records as one that did, and
// reading records of no tag and an empty mask makes neither.
TEST_F(StreamFixture, PartsNotMadeYetWriteAndReadAsNewOnes)
{
    LayerGlyph &untouched = AddBox(font, QStringLiteral("u"), 10, 200, 300);
    LayerGlyph &touched = AddBox(font, QStringLiteral("t"), 10, 200, 300);
    TGlyphLayerMaster &u = untouched.Main();
    TGlyphLayerMaster &t = touched.Main();
    EXPECT_FALSE(u.HasMask());
    EXPECT_FALSE(u.HasTag());
    // The results are not used: the calls alone make the parts, and that is what sets this glyph
    // apart from the untouched one.
    t.Mask();
    t.TagObject();
    t.Issues().EnsureCalculated();
    t.OwnSelection();
    t.SelectionBoundingBoxes().Elements();
    EXPECT_TRUE(t.HasMask());

    const auto project = [](TGlyphLayers &aLayers) {
        return Written([&](QIODevice &s) { aLayers.SaveToStreamVX14(s); });
    };
    const auto universal = [](TGlyphLayerMaster &aLayer) {
        return Written([&](QIODevice &s) { aLayer.SaveToUniversalStream(s); });
    };
    EXPECT_EQ(project(untouched.Layers()), project(touched.Layers()));
    EXPECT_EQ(universal(u), universal(t));
    // Saving must not make the parts either, so the untouched layer is asked again after both
    // records were written.
    EXPECT_FALSE(u.HasMask());
    EXPECT_FALSE(u.HasTag());

    LayerGlyph &copy = font.Add(QStringLiteral("copy"));
    ReadFrom(project(touched.Layers()), [&](QIODevice &s) { copy.Layers().LoadGlyphFromStreamVX14(s, 20); });
    EXPECT_FALSE(copy.Main().HasMask());
    EXPECT_FALSE(copy.Main().HasTag());
    ReadFrom(universal(t), [&](QIODevice &s) {
        copy.Main().LoadFromUniversalStream(s, true, 1, {gpNoteTagExport, gpOutline, gpMask}, {});
    });
    // The mask and the tag are asked for here, but the record has nothing in them, so the layer
    // must not create them.
    EXPECT_FALSE(copy.Main().HasMask());
    EXPECT_FALSE(copy.Main().HasTag());
    EXPECT_EQ(project(copy.Layers()), project(untouched.Layers()));

    // The fixture's bold layer has both; its record makes them again.
    ReadFrom(project(layers), [&](QIODevice &s) { copy.Layers().LoadGlyphFromStreamVX14(s, 20); });
    EXPECT_TRUE(copy.Layers()[1]->HasMask());
    EXPECT_TRUE(copy.Layers()[1]->HasTag());
    // The copy's first layer is read from a record with no mask, so the mask made for the second
    // must not appear here.
    EXPECT_FALSE(copy.Layers()[0]->HasMask());
}

// A direct copy of a glyph's layers into another font keeps every field the
// project record leaves out (the component flags, the ignore flag) and places
// that font's glyphs.
TEST(LayerAssign, CopiesEveryFieldIntoAnotherFont)
{
    // Both fonts get a bold master, so each layer of the source has a master to go to in the
    // target.
    LayerFont source{true}, target{true};
    TFontMaster *bold = source.AddMaster(700, QStringLiteral("Bold"));
    target.AddMaster(700, QStringLiteral("Bold"));
    LayerGlyph &a = AddBox(source, QStringLiteral("a"), 40, 460, 500);
    LayerGlyph &b = source.Add(QStringLiteral("b"));
    TCompositeMember &member = AddMember(*b.MainOutline(), a, 30, 5);
    // UseRound, UseMetrics and UnscaledComponentOffset are set and ScaledComponentOffset is not,
    // so the checks below also notice a flag that is turned on by mistake.
    member.UseRound = true;
    member.UseMetrics = true;
    member.UnscaledComponentOffset = true;
    member.xScale = 0.5;
    TGlyphLayerMaster *boldLayer = b.Layers().ForceMaster(bold, true);
    boldLayer->SetIgnore(true);
    boldLayer->TagObject().SetTagIndex(2);
    AddRect(*boldLayer->Mask().Outline(), 0, 0, 10, 10);
    b.Main().Outline()->InstructionStream() = QByteArray("\xB0\x01", 2);
    b.Main().Metrics().SetExpression(edLSB, QStringLiteral("lsb(a)"));

    // The target needs its own glyph a before the copy, as the component has to end up pointing at
    // it. Its size differs from the source's on purpose.
    AddBox(target, QStringLiteral("a"), 0, 10, 20);
    LayerGlyph &copy = target.Add(QStringLiteral("b"));
    copy.Layers().Assign(b.Layers());

    ASSERT_EQ(copy.Layers().Count(), 2);
    const TCompositeMember &got = copy.Main().Outline()->Elements()[0]->AsComponent()->Component();
    // The component must place the target font's glyph. Keeping the source's pointer would tie one
    // font to the other.
    EXPECT_EQ(got.fGlyph, target.GlyphAt(0));
    EXPECT_TRUE(got.UseRound);
    EXPECT_TRUE(got.UseMetrics);
    EXPECT_TRUE(got.UnscaledComponentOffset);
    EXPECT_FALSE(got.ScaledComponentOffset);
    EXPECT_DOUBLE_EQ(got.xScale, 0.5);
    EXPECT_DOUBLE_EQ(got.offsetX, 30);
    // Assign keeps the instructions across fonts, unlike the universal paste with its first flag
    // false.
    EXPECT_EQ(copy.Main().Outline()->InstructionStream(), QByteArray("\xB0\x01", 2));
    EXPECT_FALSE(copy.Main().HasMask());
    // The layer belongs to the target's own bold master, not to the source's master of the same
    // name.
    EXPECT_EQ(copy.Layers()[1]->Master(), target.masters.Items(1));
    EXPECT_TRUE(copy.Layers()[1]->Ignore());
    EXPECT_EQ(copy.Layers()[1]->TagObject().TagIndex(), 2);
    EXPECT_EQ(copy.Layers()[1]->Mask().Outline()->NumberOfPoints(), 4);
    // What the project record holds comes out the same.
    EXPECT_EQ(Written([&](QIODevice &s) { copy.Layers().SaveToStreamVX14(s); }),
              Written([&](QIODevice &s) { b.Layers().SaveToStreamVX14(s); }));
}
