// A document turned into the font entry of a CFF table: the cut full name,
// the font matrix only away from 1000 units per em, ForceBold and fixed pitch
// from the default instance, the underline position, and widths written
// against the default width 200 and the average width.
#include "CFFTestSupport.h"

#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.globalmetrics.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/cff/TableCFF.h"
#include "sfnt/cff/TrueTypeToCFFConverter.h"

#include <gtest/gtest.h>

#include <functional>

namespace vt {
namespace {

// These tests build a two-glyph font document, change its default instance, master metrics or
// units per em, and run the converter over it through Convert. They then check either the fields
// of the resulting entry, the bytes of the saved table, or a table loaded back from those bytes.
// All conversions of one test share fDocument, so a change made for one of them is still in force
// for the next. The table, by contrast, must be a new one each time, because Convert hands back
// entry 0.
class CFFConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeCFFDataTypesUnit();
        fDocument.BeginUpdate();
        fDocument.ForceDefaultInstance();
        fDocument.fGlobalMetrics.SetUnitsPerEm(1000);
        for (const char *name : {".notdef", "a"})
            fDocument.AddGlyph(QLatin1String(name));
        // The two widths fall on either side of the default width: 200 equals it, while 500 has to
        // be stored as a difference from the average width, 500 - 450 = 50.
        fDocument[0]->Layers().DefaultMaster()->Metrics().InitAW(200);
        fDocument[1]->Layers().DefaultMaster()->Metrics().InitAW(500);
        fDocument.EndUpdate(false);
    }
    void TearDown() override { FinalizeCFFDataTypesUnit(); }

public:
    // Public rather than protected, because the lambdas of the style test reach these accessors
    // through a CFFConverterTest reference, which C++ does not allow for protected members from
    // inside a derived test class.
    TVarInstance &Instance() { return fDocument.GetDefaultVarInstance(); }
    TFontMaster &Master() { return *fDocument.FontMasters().DefaultMaster(); }

    // The converted entry of aTable, with the average width 450.
    TCFFFontEntry &Convert(TTableCFF &aTable)
    {
        TCalculatedProperties properties;
        properties.AvgCharWidth = 450;
        TTrueTypeToCFFConverter(fDocument, aTable, properties, Master()).Convert();
        // The reference leads into aTable's font, so the caller must keep the table alive as long
        // as it uses the entry.
        return *aTable.Font().GetItem(0);
    }

    TFontContainer fDocument;
};

// Encodes a number with the same writer the tests of CFF reals use, so that the result can serve
// as a search pattern in the bytes of a saved table.
QByteArray RealBytes(double aValue)
{
    TByteWriter writer;
    TCFFObject::WriteReal(writer, aValue);
    return writer.TakeData();
}

TEST_F(CFFConverterTest, NamesAreTakenFromTheDefaultInstanceAndTheFullNameIsCut)
{
    Instance().NameFullFontName().SetDefaultName(QStringLiteral("Thirty Characters Long Name!"));
    Instance().NamePostScript().SetDefaultName(QStringLiteral("Fixture-Bold"));
    Instance().NameFontSubfamily().SetDefaultName(QString());
    Instance().NameTypographicSubfamily().SetDefaultName(QStringLiteral("Bold"));
    // The revision is a 16.16 fixed number: 0x00028000 is 2 + 0x8000 / 65536 = 2.5, which the
    // version string shows with three decimals as "2.500".
    fDocument.fGlobalMetrics.SetFontRevision(TFixedRec::FromRaw(0x00028000));
    TTableCFF table;
    const TCFFFontEntry &entry = Convert(table);
    // Guards the fixture itself: with 28 characters going in, the expected name of 26 shows that
    // exactly the last two were cut.
    ASSERT_EQ(QStringLiteral("Thirty Characters Long Name!").size(), 28);
    EXPECT_EQ(entry.fFullFontName, QStringLiteral("Thirty Characters Long Nam"));
    EXPECT_EQ(entry.fFontName, QStringLiteral("Fixture-Bold"));
    EXPECT_EQ(entry.fWeight, QStringLiteral("Bold")) << "the typographic style stands in for an empty one";
    EXPECT_EQ(entry.fVersion, QStringLiteral("2.500"));
    EXPECT_EQ(entry.fCharSet.GetGlyphName(1), QStringLiteral("a"));
}

TEST_F(CFFConverterTest, TheFontMatrixIsWrittenOnlyAwayFromAThousandUnits)
{
    for (const int unitsPerEm : {1000, 1024, 2048}) {
        fDocument.fGlobalMetrics.SetUnitsPerEm(unitsPerEm);
        TTableCFF table;
        const TCFFFontEntry &entry = Convert(table);
        // Elements 0 and 4 are the horizontal and vertical scale. They are compared exactly, so
        // the entry must hold the very double that 1.0 / unitsPerEm gives.
        EXPECT_EQ(entry.Matrix2[0], 1.0 / unitsPerEm);
        EXPECT_EQ(entry.Matrix2[4], 1.0 / unitsPerEm);
        const QByteArray bytes = table.SaveToBytes();
        // The encoded scale has to occur twice, once for each diagonal element. At 1000 units the
        // entry still holds 0.001, but the writer leaves the matrix out, so the count is 0.
        EXPECT_EQ(bytes.count(RealBytes(1.0 / unitsPerEm)), unitsPerEm == 1000 ? 0 : 2) << unitsPerEm;
    }
}

TEST_F(CFFConverterTest, StyleValuesComeFromTheInstanceAndTheMetrics)
{
    struct TCase {
        const char *label;
        std::function<void(CFFConverterTest &)> change;
        std::function<bool(const TCFFFontEntry &)> holds;
    } cases[] = {
        {"weight class 600 sets ForceBold", [](auto &t) { t.Instance().SetWeightClass(600); },
         [](auto &e) { return e.fForceBold; }},
        {"the bold selection flag sets ForceBold",
         [](auto &t) {
             // The case before left the weight at 600, which would set ForceBold by itself; 400
             // makes the selection flag the only cause.
             t.Instance().SetWeightClass(400);
             t.Instance().SetSelection(0x0020);
         },
         [](auto &e) { return e.fForceBold; }},
        {"weight class 599 alone does not",
         [](auto &t) {
             // 599 is the last weight below the limit of 600. The selection has to be cleared as
             // well, since the bold flag of the previous case is still set.
             t.Instance().SetWeightClass(599);
             t.Instance().SetSelection(0);
         },
         [](auto &e) { return !e.fForceBold; }},
        {"PANOSE 2 with proportion 9 is fixed pitch",
         [](auto &t) { t.Instance().SetPanose(TPanose{2, 0, 0, 9}); }, [](auto &e) { return e.fIsFixedPitch; }},
        {"PANOSE 3 with proportion 9 is not", [](auto &t) { t.Instance().SetPanose(TPanose{3, 0, 0, 9}); },
         [](auto &e) { return !e.fIsFixedPitch; }},
        {"underline -100 and 50 give -125",
         [](auto &t) {
             // The position moves down by half the thickness: -100 - 50 / 2 = -125.
             t.Master().Metrics().SetUnderlinePosition(-100);
             t.Master().Metrics().SetUnderlineThickness(50);
         },
         [](auto &e) { return e.fUnderlinePosition == -125 && e.fUnderlineThickness == 50; }},
        {"an odd thickness loses its half toward zero",
         [](auto &t) {
             // Half of 51 is 25.5, and -100 - 25.5 = -125.5 must end as -125; rounding down would
             // give -126.
             t.Master().Metrics().SetUnderlinePosition(-100);
             t.Master().Metrics().SetUnderlineThickness(51);
         },
         [](auto &e) { return e.fUnderlinePosition == -125; }},
        {"the italic angle of the layer", [](auto &t) { t.Master().MetricsEx().SetItalicAngle(-12.5); },
         [](auto &e) { return e.fItalicAngle == -12.5; }},
        {"the widths", [](auto &) {}, [](auto &e) { return e.fDefaultWidthX == 200 && e.fNominalWidthX == 450; }},
    };
    for (const TCase &c : cases) {
        // The cases run in order on one document that is not reset between them, so a new or moved
        // case must set every value its check depends on.
        c.change(*this);
        TTableCFF table;
        EXPECT_TRUE(c.holds(Convert(table))) << c.label;
    }
}

TEST_F(CFFConverterTest, AWidthOfTwoHundredIsLeftOutAndOthersAreWrittenAgainstTheAverage)
{
    TTableCFF table;
    Convert(table);
    TTableCFF back;
    back.LoadFromBytes(table.SaveToBytes());
    // Stops the test here if no font was loaded, because the lines below dereference the pointer.
    ASSERT_NE(back.FirstFont(), nullptr);
    ASSERT_EQ(back.GlyphCount(), 2);
    // Neither glyph has an outline, so its charstring is just the optional width and endchar.
    // Glyph 0 is 200 wide, equal to the default, and stores no width; glyph 1 stores 500 - 450 =
    // 50.
    EXPECT_EQ(back.FirstFont()->fCharStrings.GetItem(0), test::CharString(QStringLiteral("endchar")));
    EXPECT_EQ(back.FirstFont()->fCharStrings.GetItem(1), test::CharString(QStringLiteral("50 endchar")));
    EXPECT_EQ(back.FirstFont()->fNominalWidthX, 450);
    EXPECT_EQ(back.FirstFont()->fDefaultWidthX, 200);
}

} // namespace
} // namespace vt
