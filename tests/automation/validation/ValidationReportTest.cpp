// The report tree: what its nodes show, how details become children, and the
// report text file byte for byte.
#include "automation/validation/ValidationReport.h"
#include "model/vocabulary/FontDataTypes.lists.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Builds small report trees by hand and checks what their nodes display, how validation details
// turn into child nodes, and the text file written from a tree. The file repeats the display
// strings, so the caption and count rules settled by the first test also shape the bytes expected
// in the last. Utf16Le makes those bytes independently of the code under test: a byte-order mark,
// then each code unit low byte first, so U+00E9 becomes E9 00.
QByteArray Utf16Le(const QString &aText)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : aText) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

TEST(ValidationReport, NodesShowTheirCaptionAndFindingNodesTheirDetailCount)
{
    struct Case {
        TValidationReportType type;
        int image;
        const char *shown;
    };
    // Every node gets two children, so a type that counts its details shows "(2)". Plain, glyph
    // and layer nodes do not count, and neither does vrtIncompatibleLayer, though it is a finding;
    // vrtNoProblems does.
    const Case cases[] = {
        {vrtNone, 50, "Caption"},
        {vrtGlyph, 127, "Caption"},
        {vrtLayer, -1, "Caption"},
        {vrtDuplicateContour, 117, "Caption (2)"},
        {vrtContourFewPoints, 115, "Caption (2)"},
        {vrtScaled, 127, "Caption (2)"},
        {vrtMissingExtremes, 113, "Caption (2)"},
        {vrtRedundantPoints, 114, "Caption (2)"},
        {vrtDuplicateKnots, 128, "Caption (2)"},
        {vrtIntersecting, 118, "Caption (2)"},
        {vrtIncorrectContourDirection, 123, "Caption (2)"},
        {vrtIncompatibleLayer, -1, "Caption"},
        {vrtNoProblems, 46, "Caption (2)"},
    };
    for (const Case &c : cases) {
        TRecurReportList root;
        TRecurReportList *node = root.Add(5, QStringLiteral("Caption"), c.type);
        node->AddStringList({QStringLiteral("one"), QStringLiteral("two")});
        EXPECT_EQ(node->DisplayString(), QLatin1String(c.shown)) << int(c.type);
        EXPECT_EQ(node->ImageIndex(), c.image) << int(c.type);
        // Plain strings have no location: the children get -1 rather than inheriting the parent's
        // glyph index 5.
        EXPECT_EQ(node->Items(1)->GlyphIndex, -1);
        EXPECT_EQ(node->Items(1)->HasValidData, dtUnknown);
    }
}

TEST(ValidationReport, DetailsBecomeChildrenByPointThenCoordinateThenElement)
{
    TValidationDetails details;
    details.AddComponent(3);
    details.AddPoint({12.75, -4});
    // Has indexes as well as a coordinate; the indexes win, and the node becomes a dtPoint.
    details.AddPoint2(1, 7, {5, 6});
    details.Add(QStringLiteral("located nowhere"));
    TRecurReportList node;
    node.AddValidationDetails(details);
    // Four details give three children, because the one without a location is left out. The others
    // keep the order in which they were added.
    ASSERT_EQ(node.Count(), 3);
    EXPECT_EQ(node.Items(0)->HasValidData, dtElement);
    EXPECT_EQ(node.Items(0)->ElementIndex, 3);
    EXPECT_EQ(node.Items(0)->DisplayString(), "Component index 3");
    EXPECT_EQ(node.Items(1)->HasValidData, dtCoordinate);
    EXPECT_EQ(node.Items(1)->Coordinate.X, 12.75);
    // Only the text is rounded to one decimal; the stored coordinate stays 12.75.
    EXPECT_EQ(node.Items(1)->DisplayString(), "(12.8, -4.0)");
    EXPECT_EQ(node.Items(2)->HasValidData, dtPoint);
    EXPECT_EQ(node.Items(2)->ElementIndex, 1);
    EXPECT_EQ(node.Items(2)->PointIndex, 7);
    EXPECT_EQ(node.Items(2)->DisplayString(), "Contour index 1; point index 7");
    for (int i = 0; i < node.Count(); ++i) {
        EXPECT_EQ(node.Items(i)->GlyphIndex, -1);
        EXPECT_EQ(node.Items(i)->ValidationReportType(), vrtNone);
    }
}

TEST(ValidationReport, TextFileIsUtf16WithByteOrderMarkAndCrLfAfterEveryLine)
{
    TRecurReportList root;
    // An empty tree still gives the byte-order mark, and the root itself never gets a line.
    EXPECT_EQ(ValidationReportText(root), QByteArray("\xFF\xFE", 2));
    TRecurReportList *glyph = root.Add(36, QStringLiteral("Simple glyph index: 36 - Name: \u00e9"), vrtGlyph);
    // Add returns the new node, which lets the finding and its detail be chained. The single
    // detail is what puts "(1)" in the expected line.
    glyph->Add(36, QStringLiteral("Contours with incorrect direction"), vrtIncorrectContourDirection)
        ->Add(-1, QStringLiteral("Element index 0"), vrtNone, 0);
    const QByteArray expected = Utf16Le(QStringLiteral("Simple glyph index: 36 - Name: \u00e9\r\n"
                                                       "  Contours with incorrect direction (1)\r\n"
                                                       "    Element index 0\r\n"));
    EXPECT_EQ(ValidationReportText(root), expected);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.txt"));
    SaveValidationReport(root, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
    // A path that cannot be opened must throw, so that a lost report does not go unnoticed.
    EXPECT_THROW(SaveValidationReport(root, folder.filePath(QStringLiteral("no/such/folder.txt"))), Exception);
}

} // namespace
} // namespace vt
