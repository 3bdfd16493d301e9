// Opening real fonts and fontTools-made ones the way users meet them: a face
// of a collection whose tables are shared with the face before it, a font
// cut short, a font whose layout compiler stored shared lookups once.
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/TableTestSupport.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// The warnings that begin with aText.
QStringList Starting(const TWarningCapture &aWarnings, const QString &aText)
{
    QStringList found;
    for (const QString &text : aWarnings.Warnings())
        if (text.startsWith(aText))
            found << text;
    return found;
}

QByteArray ReadAll(const QString &aPath)
{
    QFile file(aPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << aPath.toStdString();
    return file.readAll();
}

bool HasOutline(const TGlyphContainer &aGlyph)
{
    return aGlyph.MainOutline() && !aGlyph.MainOutline()->IsEmpty();
}

// Every tag the import kept: the typed tables, the hinting and the unknown ones.
QSet<QString> KeptTags(const TOpenTypeImporter &aImporter, TFontContainer &aFont)
{
    QSet<QString> tags;
    for (int i = 0; i < aImporter.FontTables().Count(); ++i)
        tags << aImporter.FontTables().Get(i)->TagText();
    for (const TKeptTable &table : aFont.HintingTables())
        tags << TagToString(table.fTag);
    for (const TKeptTable &table : aFont.UnknownTables())
        tags << TagToString(table.fTag);
    return tags;
}

// fontTools stores a table the faces share once, where the first face put
// it: the second face's tables lie before its own offset table.
TEST(ImporterRealFonts, CollectionFacesWithSharedTablesOpenWithAllTheirTables)
{
    QTemporaryDir folder;
    const QString collection = folder.filePath("shared.ttc");
    const QByteArray listing =
        runOracle("collection_check.py",
                  {"make-shared", collection, systemFont("truetype/liberation2/LiberationSans-Regular.ttf")});
    const QJsonArray faces = QJsonDocument::fromJson(listing).array();
    ASSERT_EQ(faces.size(), 2) << listing.toStdString();
    const QByteArray bytes = ReadAll(collection);
    for (const QJsonValue &value : faces) {
        const QJsonObject face = value.toObject();
        const qint64 offset = face["offset"].toInteger();
        SCOPED_TRACE(offset);
        QSet<QString> expected;
        for (const QJsonValue &tag : face["tags"].toArray())
            if (tag.toString() != "FFTM") // another tool's private table, never kept
                expected << tag.toString();
        TWarningCapture warnings;
        TFontContainer font;
        TOpenTypeImporter importer(font);
        importer.SetFixGlyphNames(fgnNever);
        importer.ImportFromBytes(bytes, offset, TImportContext::Normal);
        EXPECT_EQ(Starting(warnings, "Invalid table offset"), QStringList());
        EXPECT_EQ(KeptTags(importer, font), expected);
        ASSERT_EQ(font.Count(), face["glyphs"].toInt());
        TGlyphContainer *a = nullptr;
        ASSERT_TRUE(font.GlyphByCodepoint('A', a));
        EXPECT_TRUE(HasOutline(*a));
        EXPECT_EQ(a->Name(), "A");
        EXPECT_GT(font.GetFeatureSet().Lookups().Count(), 0);
    }
}

// Cut inside glyf, the font still opens: its glyphs from the cut on are
// empty, and one warning says which.
TEST(ImporterRealFonts, AFontCutShortNamesTheGlyphsItCouldNotRead)
{
    const QString path = systemFont("truetype/liberation2/LiberationSans-Regular.ttf");
    const QByteArray whole = ReadAll(path);
    // The glyphs with outline bytes past the cut.
    const QByteArray answer = runOraclePython(R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
cut = int(sys.argv[2])
available = cut - font.reader.tables["glyf"].offset
loca = font["loca"].locations
lost = [i for i in range(len(loca) - 1) if loca[i] != loca[i + 1] and loca[i + 1] > available]
print(len(lost), lost[0], lost[-1])
)",
                                              {path, "150000"});
    const QStringList fields = QString::fromLatin1(answer).split(' ');
    ASSERT_EQ(fields.size(), 3) << answer.toStdString();
    const int lost = fields[0].toInt(), first = fields[1].toInt();
    ASSERT_GT(lost, 100);

    TWarningCapture warnings;
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.SetFixGlyphNames(fgnNever);
    importer.ImportFromBytes(whole.left(150000), 0, TImportContext::Normal);
    const QStringList reported = Starting(warnings, QStringLiteral("%1 glyphs could not be read").arg(lost));
    ASSERT_EQ(reported.size(), 1) << warnings.Warnings().join('\n').toStdString();
    EXPECT_TRUE(reported[0].contains(QStringLiteral(": %1 to ").arg(first))) << reported[0].toStdString();
    EXPECT_EQ(importer.ImportWarnings(), reported);
    EXPECT_FALSE(HasOutline(*font[first]));
    EXPECT_TRUE(HasOutline(*font[first - 1]) || first == 1);

    // The whole font reads every glyph.
    TWarningCapture wholeWarnings;
    TFontContainer wholeFont;
    TOpenTypeImporter wholeImporter(wholeFont);
    wholeImporter.SetFixGlyphNames(fgnNever);
    wholeImporter.ImportFromBytes(whole, 0, TImportContext::Normal);
    EXPECT_EQ(Starting(wholeWarnings, QStringLiteral("%1 glyphs could not be read").arg(lost)), QStringList());
    EXPECT_TRUE(wholeImporter.ImportWarnings().isEmpty());
    EXPECT_TRUE(HasOutline(*wholeFont[first]));
}

// Cantarell's GSUB lists six lookups twice: its compiler stored identical
// lookups once. That is no fault of the font, and every entry of the list
// still gets a lookup of its own.
TEST(ImporterRealFonts, LookupsStoredOnceForSeveralEntriesAreNoWarning)
{
    InitializeCFFDataTypesUnit();
    const QString path = systemFont("opentype/cantarell/Cantarell-Regular.otf");
    const QByteArray counts = runOraclePython(R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
print(sum(font[tag].table.LookupList.LookupCount for tag in ("GSUB", "GPOS") if tag in font))
)",
                                              {path});
    TWarningCapture warnings;
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.SetFixGlyphNames(fgnNever);
    importer.SetIsReadOnly(true); // the lookups as read, before any clean-up
    importer.ImportFromBytes(ReadAll(path), 0, TImportContext::Normal);
    EXPECT_EQ(Starting(warnings, "Lookup has already been processed"), QStringList());
    EXPECT_EQ(font.GetFeatureSet().Lookups().Count(), counts.trimmed().toInt());
}

} // namespace
} // namespace vt::test
