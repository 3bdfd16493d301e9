// The script file: the written lines, the value forms, the older forms the
// reader accepts, and what stops a load.
#include "automation/transform/TransformProgram.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Checks the XML form of a transform program in both directions: the exact text written, and what
// the reader makes of current, older and broken input. The document helper wraps step elements in
// a root and a TransformScript element, the program loads them, and step fetches one by index as
// its concrete class. Loading replaces the steps already held, so one program can serve several
// loads in a row. A load that fails partway keeps the steps completed before the error.
QByteArray document(const char *aSteps, const char *aRoot = "DATA")
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<") + aRoot + "><TransformScript>" + aSteps
           + "</TransformScript></" + aRoot + ">";
}

template <class T>
T &step(const TTransformProgram &aProgram, int aIndex)
{
    // The cast to a reference throws when the step has another class, so a wrongly read step fails
    // the test instead of being read as something else.
    return dynamic_cast<T &>(aProgram.Get(aIndex));
}

TEST(TransformProgram, AnEmptyScriptIsFiveLinesWithBomAndReadsBackEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.xml"));
    TTransformProgram program;
    program.SaveToFile(path);
    QFile file(path);
    // Opened without text mode, so the byte order mark and the CR LF pairs are compared as they
    // are on disk.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DATA>\r\n"
                                         "  <TransformScript>\r\n  </TransformScript>\r\n</DATA>\r\n"));
    // Without this step a count of 0 after the load would prove nothing; it shows that loading
    // clears the list first.
    program.Add(CreateTransformFeature(fOutlineMove));
    program.LoadFromFile(path);
    EXPECT_EQ(program.Count(), 0);
}

TEST(TransformProgram, StepsAndParametersAreWrittenInTheirOrder)
{
    TTransformProgram program;
    auto move = std::make_unique<TTransformFeatureOutlineMove>();
    move->Horizontal = -5;
    program.Add(std::move(move));
    program.Add(CreateTransformFeature(fOutlineOptimize));
    program.Add(CreateTransformFeature(fMetricsWidth));
    // The text carries no byte order mark, which only the saved file has. Moves are written as
    // whole numbers and widths with two decimals; the width step shows its defaults. A step
    // without parameters still takes an opening and a closing line.
    EXPECT_EQ(program.ToXml(),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DATA>\r\n  <TransformScript>\r\n"
                             "    <OutlineMove>\r\n      <Horizontal>-5</Horizontal>\r\n      <Vertical>0</Vertical>\r\n"
                             "    </OutlineMove>\r\n    <OutlineOptimize>\r\n    </OutlineOptimize>\r\n"
                             "    <MetricsWidth>\r\n      <WidthType>0</WidthType>\r\n      <Width>1500.00</Width>\r\n"
                             "      <Adjust>0</Adjust>\r\n    </MetricsWidth>\r\n  </TransformScript>\r\n</DATA>\r\n"));
}

TEST(TransformProgram, EscapedTextsReadBackUnchanged)
{
    struct TCase {
        TFeature kind;
        QString value;
        QString written;
    };
    // The two range steps use escapes that begin with a percent sign, the comments step uses XML
    // entities. In the second case only the percent sign is escaped, so %pc; becomes %pc;pc; and
    // must be decoded once: a second pass would shrink it to a bare percent sign. Line breaks are
    // written as they are.
    const QList<TCase> cases{
        {fGlyphOverrideRangeByCodepoints, QStringLiteral("<&>%"), QStringLiteral("%lt;%amp;%gt;%pc;")},
        {fGlyphOverrideRangeByCodepoints, QStringLiteral("%pc;"), QStringLiteral("%pc;pc;")},
        {fGlyphOverrideRangeByGlyphNames, QStringLiteral("a\r\nb\r\nc"), QStringLiteral("a\r\nb\r\nc")},
        {fOtherComments, QStringLiteral("a < & \"b\" > 'c'\r\nnext"),
         QStringLiteral("a &lt; &amp; &quot;b&quot; &gt; &apos;c&apos;\r\nnext")},
    };
    for (const TCase &c : cases) {
        TTransformProgram program;
        std::unique_ptr<TBaseTransformFeature> feature = CreateTransformFeature(c.kind);
        // The first parameter is reached through the base class, so one loop serves all three
        // kinds of step.
        feature->Params().first().Text() = c.value;
        program.Add(std::move(feature));
        const QString xml = program.ToXml();
        // The enclosing > and </ make the match cover the whole content of the element, not just a
        // part of it.
        EXPECT_TRUE(xml.contains(QStringLiteral(">%1</").arg(c.written))) << xml.toStdString();
        TTransformProgram loaded;
        loaded.LoadFromXml(xml.toUtf8());
        ASSERT_EQ(loaded.Count(), 1);
        EXPECT_EQ(loaded.Get(0).Params().first().Text(), c.value) << c.value.toStdString();
    }
}

TEST(TransformProgram, AnEscapedCrBeforeALineBreakOfAnOlderFileIsOneLineBreak)
{
    TTransformProgram program;
    program.LoadFromXml(document("<GlyphOverrideRangeGN><GlyphNames>a%#xD;\r\nb%#xD;c</GlyphNames>"
                                 "</GlyphOverrideRangeGN>"));
    ASSERT_EQ(program.Count(), 1);
    // The escaped CR in front of the real CR LF is dropped, otherwise the text would hold two CRs
    // there. The one before c has no line break after it and stays a lone CR.
    EXPECT_EQ(program.Get(0).Params().first().Text(), QStringLiteral("a\r\nb\rc"));
}

TEST(TransformProgram, OlderFormsCaseAndBooleans)
{
    TTransformProgram program;
    // Step names and the root are accepted in any of the cases used here. A parameter that is
    // absent keeps its default, and of a repeated one the last wins.
    program.LoadFromXml(document("<outlinerotate><Angle>1250</Angle></outlinerotate>"
                                 "<OUTLINESKEW><Horizontal>100</Horizontal></OUTLINESKEW>"
                                 "<OutlineSkew><Vertical2>1</Vertical2></OutlineSkew>"
                                 "<OutlineScale><Horizontal>50.5</Horizontal></OutlineScale>"
                                 "<OutlineMirror><Horizontal>yes</Horizontal><Vertical>true</Vertical>"
                                 "<PreserveBearings>1</PreserveBearings></OutlineMirror>"
                                 "<OutlineMove><Horizontal>1</Horizontal><Horizontal>2</Horizontal></OutlineMove>",
                                 "data"));
    ASSERT_EQ(program.Count(), 6);
    // An angle written without decimals counts in hundredths: 1250 is 12.5 degrees.
    EXPECT_DOUBLE_EQ(step<TTransformFeatureOutlineRotate>(program, 0).Angle, 12.5);
    EXPECT_EQ(step<TTransformFeatureOutlineRotate>(program, 0).AroundType, 0);
    // Older skews are stored as slopes and turned into angles: Horizontal 100 is a percentage and
    // Vertical2 1 a plain ratio, both with an arc tangent of 45 degrees.
    EXPECT_NEAR(step<TTransformFeatureOutlineSkew>(program, 1).Horizontal, 45, 1e-9);
    EXPECT_DOUBLE_EQ(step<TTransformFeatureOutlineSkew>(program, 1).Vertical, 0);
    EXPECT_NEAR(step<TTransformFeatureOutlineSkew>(program, 2).Vertical, 45, 1e-9);
    EXPECT_DOUBLE_EQ(step<TTransformFeatureOutlineScale>(program, 3).Horizontal, 50.5);
    EXPECT_DOUBLE_EQ(step<TTransformFeatureOutlineScale>(program, 3).Vertical, 100);
    const auto &mirror = step<TTransformFeatureOutlineMirror>(program, 4);
    // Only the word true switches a flag on; yes and 1 both read as false, here even against a
    // default of true.
    EXPECT_FALSE(mirror.Horizontal);
    EXPECT_TRUE(mirror.Vertical);
    EXPECT_FALSE(mirror.PreserveBearings);
    EXPECT_EQ(step<TTransformFeatureOutlineMove>(program, 5).Horizontal, 2);
}

TEST(TransformProgram, UnknownStepsAreSkippedUnknownParametersStopTheLoad)
{
    TTransformProgram program;
    program.LoadFromXml(document("<OutlineMove/><Whatever><X>1</X></Whatever><OutlineRound/>"));
    // The unknown element is passed over together with its child, and reading goes on with the
    // step after it.
    EXPECT_EQ(program.Count(), 2);

    try {
        program.LoadFromXml(document("<OutlineMove/><OutlineRotate><Spin>1</Spin></OutlineRotate><OutlineRound/>"));
        FAIL() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Unknown attribute <Spin> at <OutlineRotate>"));
    }
    // The step before the error stays, while the faulty one and those behind it are not added. The
    // two steps of the previous load are gone as well.
    ASSERT_EQ(program.Count(), 1);
    EXPECT_EQ(program.Get(0).Feature(), fOutlineMove);

    EXPECT_THROW(program.LoadFromXml(document("<OutlineMove><Horizontal>x</Horizontal></OutlineMove>")),
                 EConvertError);
    EXPECT_THROW(program.LoadFromXml(document("<OutlineMove></OutlineRound>")), Exception);
    // A bad number and a mismatched end tag both stop the load before their step is added, so
    // nothing is left.
    EXPECT_EQ(program.Count(), 0);

    // A foreign root is no error: the load succeeds and finds no steps.
    program.LoadFromXml(document("<OutlineMove/>", "Other"));
    EXPECT_EQ(program.Count(), 0);
}

TEST(TransformProgram, ListOperationsOwnTheSteps)
{
    TTransformProgram program;
    for (TFeature kind : {fOutlineMove, fOutlineRotate, fOutlineScale})
        program.Add(CreateTransformFeature(kind));
    // The step is taken out and put in at index 2, giving rotate, scale, move. Swapping the two
    // would give scale, rotate, move, which the check after the removal tells apart.
    program.Move(0, 2);
    EXPECT_EQ(program.Get(2).Feature(), fOutlineMove);
    program.Remove(&program.Get(0));
    EXPECT_EQ(program.Count(), 2);
    EXPECT_EQ(program.Get(0).Feature(), fOutlineScale);
    // Two steps remain, so index 2 is the first one past the end and must throw.
    EXPECT_THROW(program.Get(2), Exception);
}

} // namespace
} // namespace vt
