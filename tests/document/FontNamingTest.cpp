// Font names: the name-ID map, name variables, the names calculated for
// export, the repairs after reading, the export file name and the older name
// record.
#include "DocumentTestData.h"

#include "document/FontNaming.h"
#include "framework/utils.datetime.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QBuffer>
#include <QSysInfo>

using namespace vt;
using namespace vt::test;

namespace {

struct TNamedFont {
    TFontContainer font;
    // Must stay declared after font. Members are built in declaration order, and this one's
    // initializer calls Init on font before it asks for the default instance, so the other order
    // would use a container that is not constructed yet.
    TVarInstance &instance;
    TNamedFont(const QString &aFamily, const QString &aStyle, int aWeightClass = 400)
        : instance((font.Init(false, 0), font.GetDefaultVarInstance()))
    {
        font.fGlobalMetrics.FontName().SetDefaultName(aFamily);
        // Drops whatever style names Init left behind, so that aStyle is the single entry the
        // tests start from.
        instance.StyleName().Clear();
        instance.StyleName().SetDefaultName(aStyle);
        instance.SetWeightClass(aWeightClass);
    }
    // The lookup result is dereferenced unchecked, so aNameID must be one that maps onto a list.
    // IDs such as 15 and 26 give a null pointer.
    QString Default(qint32 aNameID) { return font.GetSingleNameListByNameID(aNameID)->DefaultName(); }
};

// 1031 is 0x0407, the Windows language ID for German in Germany. It is the second language
// wherever a test needs names beside the default one.
constexpr qint32 kGerman = 1031;

} // namespace

TEST(FontNaming, NameIDsMapOntoTheFontAndTheDefaultInstance)
{
    TNamedFont f(QStringLiteral("Sans"), QStringLiteral("Bold"));
    // The addresses are compared, not the texts: the lookup must hand out the lists the font and
    // the instance really hold, so that a change through the pointer reaches them.
    EXPECT_EQ(f.font.GetSingleNameListByNameID(16), &f.font.fGlobalMetrics.FontName());
    EXPECT_EQ(f.font.GetSingleNameListByNameID(17), &f.instance.StyleName());
    EXPECT_EQ(f.font.GetSingleNameListByNameID(9), &f.font.fGlobalMetrics.NameDesigner());
    EXPECT_EQ(f.font.GetSingleNameListByNameID(6), &f.instance.NamePostScript());
    // OpenType reserves name ID 15, and 25 is the last ID it predefines, so neither 15 nor 26 has
    // a list behind it.
    EXPECT_EQ(f.font.GetSingleNameListByNameID(15), nullptr);
    EXPECT_EQ(f.font.GetSingleNameListByNameID(26), nullptr);
    f.font.ForceNamingRecord(kGerman, 9, QStringLiteral("Gestalter"));
    // No check follows for this record. The call just has to return although the lookup for ID 15
    // yields null.
    f.font.ForceNamingRecord(cDefaultNameLanguage, 15, QStringLiteral("nowhere"));
    TSingleNameList copy;
    f.font.AssignNameValuesByID(copy, 9);
    EXPECT_EQ(copy.NameByLanguage(kGerman), QStringLiteral("Gestalter"));
}

TEST(FontNaming, VariablesExpandIgnoringCaseAndInOrder)
{
    TNamedFont f(QStringLiteral("Sans"), QStringLiteral("Bold"));
    TGlobalMetrics &global = f.font.fGlobalMetrics;
    global.NameVendor().SetDefaultName(QStringLiteral("Acme"));
    global.NameDesigner().SetDefaultName(QStringLiteral("Design by <vendor>"));
    // The German family and style differ from the default ones, so a localized variable that fell
    // back to "Sans" or "Bold" would show in the result.
    global.FontName().ForceName(kGerman, QStringLiteral("Serifenlos"));
    f.instance.StyleName().ForceName(kGerman, QStringLiteral("Fett"));
    global.NameCopyright().SetDefaultName(QStringLiteral("(c) <YEAR> <Designer>, <Family> <Style>"));
    global.NameCopyright().ForceName(kGerman, QStringLiteral("<Family Localized> <Style Localized>"));
    f.font.ReplaceNameVariables();
    // The year comes from the clock, so the expectation does not age.
    const QString year = QString::number(DecodeDateTime(Now()).fYear);
    // <Designer> brings in <vendor>, which a later step does not see again:
    // the vendor comes before the designer in the order.
    EXPECT_EQ(global.NameCopyright().DefaultName(),
              QStringLiteral("(c) %1 Design by <vendor>, Sans Bold").arg(year));
    EXPECT_EQ(global.NameDesigner().DefaultName(), QStringLiteral("Design by Acme"));
    // A localized variable takes the language of the entry it stands in. In the entry for 1031
    // <Family Localized> gives "Serifenlos", while <Family> in the default entry gave "Sans".
    EXPECT_EQ(global.NameCopyright().NameByLanguage(kGerman), QStringLiteral("Serifenlos Fett"));
    // Without an instance the instance's variables stay.
    EXPECT_EQ(ExpandNameVariables(QStringLiteral("<Family> <Style>"), cDefaultNameLanguage, global, nullptr),
              QStringLiteral("Sans <Style>"));
}

// One case of AutoCalcNaming: family, style, weight class, the PostScript and
// full names present before, the flags, and the expected names afterwards
// (an empty expectation means the default value is absent).
struct TAutoCalcCase {
    const char *label;
    const char *family, *style;
    int weightClass;
    const char *postScriptBefore, *fullNameBefore;
    // Passed on as the last two arguments of AutoCalcNaming. In the cases below familyNames alone
    // fills the style-map names and leaves the PostScript name empty; extendedNames alone fills
    // the typographic and PostScript names and leaves the style map empty. The full name is set
    // either way.
    bool familyNames, extendedNames;
    const char *mapFamily, *mapStyle, *typoFamily, *typoStyle, *postScript, *fullName;
};

// The first two rows differ in weight class alone. At 700 "Bold" fits the style map, so "Sans" and
// "Bold" suffice and the typographic pair stays absent. At 600 the style moves into the family,
// "Sans Bold" with "Regular", and the typographic pair has to keep the real "Sans" and "Bold". The
// two "regular" rows show that a PostScript name already equal to the family survives, where a
// missing one becomes "Sans-Regular".
const TAutoCalcCase kAutoCalcCases[] = {
    {"bold at 700 is plain", "Sans", "Bold", 700, "", "", true, false, "Sans", "Bold", "", "", "", "Sans Bold"},
    {"bold at 600 is a style", "Sans", "Bold", 600, "", "", true, false, "Sans Bold", "Regular", "Sans", "Bold", "",
     "Sans Bold"},
    {"italic suffix", "Sans", "Condensed Italic", 400, "", "", true, false, "Sans Condensed", "Italic", "Sans",
     "Condensed Italic", "", "Sans Condensed Italic"},
    {"regular keeps its PostScript name", "Sans", "Regular", 400, "Sans", "Sans", true, true, "Sans", "Regular", "",
     "", "Sans", "Sans"},
    {"regular without one", "Sans", "Regular", 400, "", "", true, true, "Sans", "Regular", "", "", "Sans-Regular",
     "Sans Regular"},
    {"hyphens leave the PostScript form", "Sans-Serif Pro", "Regular", 400, "", "", false, true, "", "", "Sans-Serif Pro",
     "Regular", "SansSerifPro-Regular", "Sans-Serif Pro Regular"},
    {"empty family and style", " ", "", 400, "", "", true, true, "Font", "Regular", "", "", "Font-Regular",
     "Font Regular"},
};

TEST(FontNaming, AutoCalcNamingCases)
{
    for (const TAutoCalcCase &c : kAutoCalcCases) {
        SCOPED_TRACE(c.label);
        TNamedFont f(QString::fromUtf8(c.family), QString::fromUtf8(c.style), c.weightClass);
        // An empty string in the table means the name is not set at all, which is a different
        // start from setting it to an empty text.
        if (*c.postScriptBefore)
            f.instance.NamePostScript().SetDefaultName(QString::fromUtf8(c.postScriptBefore));
        if (*c.fullNameBefore)
            f.instance.NameFullFontName().SetDefaultName(QString::fromUtf8(c.fullNameBefore));
        f.font.AutoCalcNaming(false, c.familyNames, c.extendedNames);
        EXPECT_EQ(f.instance.NameFontFamily().DefaultName(), QString::fromUtf8(c.mapFamily));
        EXPECT_EQ(f.instance.NameFontSubfamily().DefaultName(), QString::fromUtf8(c.mapStyle));
        EXPECT_EQ(f.instance.NameTypographicFamily().DefaultName(), QString::fromUtf8(c.typoFamily));
        EXPECT_EQ(f.instance.NameTypographicSubfamily().DefaultName(), QString::fromUtf8(c.typoStyle));
        EXPECT_EQ(f.instance.NamePostScript().DefaultName(), QString::fromUtf8(c.postScript));
        EXPECT_EQ(f.instance.NameFullFontName().DefaultName(), QString::fromUtf8(c.fullName));
    }
}

TEST(FontNaming, AutoCalcNamingLocalizedFamilyAndVersionText)
{
    TNamedFont f(QStringLiteral("Sans"), QStringLiteral("Bold"), 700);
    f.font.fGlobalMetrics.FontName().ForceName(kGerman, QStringLiteral("Serifenlos"));
    f.instance.StyleName().ForceName(kGerman, QStringLiteral("Fett"));
    // Stale German records for the unique ID, the full name and the PostScript name. They are
    // planted here so that their absence after the calculation proves a removal.
    for (const qint32 nameID : {3, 4, 6})
        f.font.ForceNamingRecord(kGerman, nameID, QStringLiteral("old"));
    TFixedRec revision;
    revision.Major = 2;
    // The decimals count thousandths: a minor value of 5 gives 2.005 in the version texts below,
    // not 2.5.
    SetFixedRecMinorDecimals(revision, 5);
    f.font.fGlobalMetrics.SetFontRevision(revision);
    // 2024-03-05 12:00 UTC: the local date is the same day in every zone
    // within eleven hours of UTC.
    f.font.fGlobalMetrics.SetModified(DateTimeToLongDateTime(EncodeDateTime(2024, 3, 5, 12, 0, 0, 0)));
    f.font.AutoCalcNaming(false, true, true);
    // The German family and style reach the style-map names in their own language, while the
    // planted records for IDs 3, 4 and 6 have to go.
    EXPECT_EQ(f.instance.NameFontFamily().NameByLanguage(kGerman), QStringLiteral("Serifenlos"));
    EXPECT_EQ(f.instance.NameFontSubfamily().NameByLanguage(kGerman), QStringLiteral("Fett"));
    for (const qint32 nameID : {3, 4, 6})
        EXPECT_EQ(f.font.GetSingleNameListByNameID(nameID)->FindName(kGerman), nullptr) << nameID;
    // The unique ID is built from the full name, a colon and the version text.
    EXPECT_EQ(f.Default(3), QStringLiteral("Sans Bold:Version 2.005"));
    // The word size is read at run time, so the expected text fits both 32-bit and 64-bit builds.
    const QString width = QString::number(QSysInfo::WordSize) + QStringLiteral("-bit");
    EXPECT_EQ(f.Default(5), QStringLiteral("Version 2.005;March 5, 2024;Veltrane ") + TSystemUtils::AppVersion() +
                                u' ' + width);
}

TEST(FontNaming, FileNameFixesAndTestName)
{
    TNamedFont f(QStringLiteral("My Font (Test)"), QStringLiteral("Bold"));
    // Blanks and parentheses are dropped from the family, and a hyphen joins the style to it.
    EXPECT_EQ(f.font.CalcFileName(), QStringLiteral("MyFontTest-Bold"));

    // The family and style come from the style-map names when missing; the
    // style-map names go when they only repeat them.
    TNamedFont g(QStringLiteral("Sans"), QStringLiteral("Italic"));
    // With the family list empty, FixFontNames has to fetch "Sans" from the style-map family set
    // on the next line.
    g.font.fGlobalMetrics.FontName().Clear();
    g.instance.NameFontFamily().SetDefaultName(QStringLiteral("Sans"));
    g.instance.NameFontSubfamily().SetDefaultName(QStringLiteral("Italic Old"));
    g.font.FixFontNames();
    EXPECT_EQ(g.font.fGlobalMetrics.FontName().DefaultName(), QStringLiteral("Sans"));
    // The style-map family repeats the restored family, so its list is emptied. "Italic Old"
    // differs from the style "Italic" and therefore stays.
    EXPECT_EQ(g.instance.NameFontFamily().Count(), 0);
    EXPECT_EQ(g.instance.NameFontSubfamily().DefaultName(), QStringLiteral("Italic Old"));
    EXPECT_EQ(g.font.FontMasters().DefaultMaster()->Name(), QStringLiteral("Italic"));

    g.font.SetFontTestName(QStringLiteral("Test1234"));
    // The test name replaces family, full name and PostScript name word for word, with no style
    // appended.
    EXPECT_EQ(g.Default(16), QStringLiteral("Test1234"));
    EXPECT_EQ(g.Default(4), QStringLiteral("Test1234"));
    EXPECT_EQ(g.Default(6), QStringLiteral("Test1234"));
}

namespace {

// Writes the length as a 32-bit count of UTF-16 units and then the units as 16-bit words. A
// character outside the basic plane counts as two.
void WriteText(QIODevice &aStream, const QString &aText)
{
    fdt::WriteInteger(aStream, qint32(aText.size()));
    for (const QChar c : aText)
        fdt::WriteWord(aStream, c.unicode());
}

} // namespace

TEST(FontNaming, OlderNameRecordWithCustomOverrides)
{
    // The layout grows at versions 3, 4 and 7. Version 2 has none of the additions, 5 has the
    // custom records and the extra byte, and 7 also has the three trailing texts.
    for (const qint32 version : {2, 5, 7}) {
        SCOPED_TRACE(version);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        fdt::WriteInteger(buffer, version);
        if (version >= 3) {
            // One custom record: German family, and the default full name.
            fdt::WriteInteger(buffer, 2);
            for (const auto &[language, nameID, text] :
                 {std::tuple{kGerman, 16, QStringLiteral("Serifenlos")},
                  std::tuple{cDefaultNameLanguage, 4, QStringLiteral("Custom Full")}}) {
                // A custom entry is the language, the name ID and the text, in this order.
                fdt::WriteInteger(buffer, language);
                fdt::WriteInteger(buffer, nameID);
                WriteText(buffer, text);
            }
        }
        if (version >= 4)
            fdt::WriteUInt8(buffer, 0);
        // These three fixed texts land in name IDs 4, 1 and 0, in that order.
        for (const char *text : {"Full", "Family1", "(c)"})
            WriteText(buffer, QString::fromLatin1(text));
        // Nineteen numbered texts, so that a shift by one field shows in the value: v0 must reach
        // ID 2, v1 ID 16 and the last one, v18, ID 10.
        for (int i = 0; i < 19; ++i)
            WriteText(buffer, QStringLiteral("v%1").arg(i));
        if (version >= 7)
            for (const char *text : {"light", "dark", "prefix"})
                WriteText(buffer, QString::fromLatin1(text));
        buffer.seek(0);

        // Braces are needed here, since with parentheses the line would declare a function. The
        // names start empty, so what is found later comes from the record.
        TNamedFont f{QString(), QString()};
        TFontNaming().LoadFromStream(buffer, f.font.fGlobalMetrics, f.instance);
        // The reader must stop exactly at the end. A byte too few or too many for one of the
        // versions would show here.
        EXPECT_EQ(buffer.pos(), buffer.size());
        // The custom entry wins over the fixed text "Full" read after it. Version 2 has no custom
        // entries and keeps "Full".
        EXPECT_EQ(f.Default(4), version >= 3 ? QStringLiteral("Custom Full") : QStringLiteral("Full"));
        EXPECT_EQ(f.Default(1), QStringLiteral("Family1"));
        EXPECT_EQ(f.Default(0), QStringLiteral("(c)"));
        EXPECT_EQ(f.Default(2), QStringLiteral("v0"));
        EXPECT_EQ(f.Default(16), QStringLiteral("v1"));
        EXPECT_EQ(f.Default(10), QStringLiteral("v18"));
        EXPECT_EQ(f.Default(25), version >= 7 ? QStringLiteral("prefix") : QString());
        // The German family is added beside the default one, which still comes from the fixed text
        // v1.
        EXPECT_EQ(f.font.fGlobalMetrics.FontName().NameByLanguage(kGerman),
                  version >= 3 ? QStringLiteral("Serifenlos") : QString());
    }
}
