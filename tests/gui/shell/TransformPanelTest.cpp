// The Transform panel over a stand-in controller: the expression evaluator,
// what a single point shows, the aspect-ratio lock, commits that change
// nothing, a rotated component and an expression that does not evaluate.
#include "framework/Exception.h"
#include "gui/shell/FrameTransform.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <numbers>

using namespace vt;
using namespace vt::shell;

namespace {

struct TStep {
    QString Kind;
    double A = 0;
    double B = 0;
};

class TFakeTarget : public ITransformTarget {
public:
    TSelectionMetrics CalcSelectionMetrics(TWorkingPoint aWorkingPoint) override
    {
        Asked = aWorkingPoint;
        return Metrics;
    }
    void ApplyPosition(const TCoordinatePoint &, double aX, double aY) override { Steps.append({"move", aX, aY}); }
    void ApplyScale(const TCoordinatePoint &, double aX, double aY) override { Steps.append({"scale", aX, aY}); }
    void ApplyRotation(const TCoordinatePoint &, double aAngle) override { Steps.append({"rotate", aAngle}); }
    void ApplySkew2(const TCoordinatePoint &, double aX, double aY) override { Steps.append({"skew", aX, aY}); }

    TSelectionMetrics Metrics;
    TWorkingPoint Asked = wpNone;
    QList<TStep> Steps;
};

TSelectionMetrics Box(double aWidth, double aHeight)
{
    TSelectionMetrics m;
    m.Valid = true;
    m.WorkingPoint = {10, 20};
    m.Width = aWidth;
    m.Height = aHeight;
    return m;
}

void Type(QLineEdit &aField, const QString &aText)
{
    aField.selectAll();
    QTest::keyClicks(&aField, aText);
}

TEST(ExpressionTest, ArithmeticWithParentheses)
{
    const std::pair<const char *, double> cases[] = {
        {"12", 12}, {"1+2*3", 7}, {"(1+2)*3", 9}, {"-4/2", -2}, {" 10 - -3 ", 13}, {"2.5*2", 5}, {"100/8", 12.5},
    };
    for (const auto &[text, value] : cases)
        EXPECT_DOUBLE_EQ(EvaluateExpression(QString::fromLatin1(text)), value) << text;
    for (const char *bad : {"", "1+", "abc", "1/0", "(1", "2)", "1..2", "3 4"})
        EXPECT_THROW(EvaluateExpression(QString::fromLatin1(bad)), Exception) << bad;
}

TEST(TransformPanelTest, OnePointShowsOnlyXAndY)
{
    TFakeTarget target;
    target.Metrics = Box(0, 0);
    TFrameTransform panel(nullptr);
    panel.Refresh(&target, false);
    EXPECT_EQ(target.Asked, wpLeftBottom) << "the design's working point";
    EXPECT_TRUE(panel.edTransformPosX->isEnabled());
    EXPECT_EQ(panel.edTransformPosX->text(), QStringLiteral("10"));
    EXPECT_EQ(panel.edTransformPosY->text(), QStringLiteral("20"));
    for (QLineEdit *field : {panel.edTransformSizeH, panel.edTransformSizeV, panel.edTransformScaleH,
                             panel.edTransformScaleV, panel.edTransformRotate, panel.edTransformSkewH}) {
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
        EXPECT_TRUE(field->text().isEmpty());
    }
    EXPECT_FALSE(panel.cbTransformLockAspectRatio->isEnabled());
    panel.Refresh(&target, true);
    EXPECT_FALSE(panel.edTransformPosX->isEnabled()) << "colour layers are not transformed";
}

TEST(TransformPanelTest, LockedWidthScalesBothWaysInOneStep)
{
    TFakeTarget target;
    target.Metrics = Box(100, 50);
    TFrameTransform panel(nullptr);
    panel.Refresh(&target, false);
    panel.cbTransformLockAspectRatio->setChecked(true);
    Type(*panel.edTransformSizeH, QStringLiteral("200"));
    EXPECT_EQ(panel.edTransformSizeV->text(), QStringLiteral("100"));
    panel.CommitSize();
    ASSERT_EQ(target.Steps.size(), 1);
    EXPECT_EQ(target.Steps[0].Kind, QStringLiteral("scale"));
    EXPECT_DOUBLE_EQ(target.Steps[0].A, 2);
    EXPECT_DOUBLE_EQ(target.Steps[0].B, 2);
}

TEST(TransformPanelTest, EqualValuesAddNoStep)
{
    TFakeTarget target;
    target.Metrics = Box(100, 50);
    TFrameTransform panel(nullptr);
    panel.Refresh(&target, false);
    panel.CommitPosition();
    panel.CommitSize();
    panel.CommitScale();
    panel.CommitRotation();
    panel.CommitSkew();
    Type(*panel.edTransformPosX, QStringLiteral("5+5"));
    panel.CommitPosition();
    EXPECT_TRUE(target.Steps.isEmpty());
    Type(*panel.edTransformPosX, QStringLiteral("(5+5)*3"));
    panel.CommitPosition();
    ASSERT_EQ(target.Steps.size(), 1);
    EXPECT_DOUBLE_EQ(target.Steps[0].A, 30);
    EXPECT_DOUBLE_EQ(target.Steps[0].B, 20);
}

TEST(TransformPanelTest, ARotatedComponentTurnsByTheDifference)
{
    TFakeTarget target;
    target.Metrics = Box(100, 50);
    target.Metrics.Angle = std::numbers::pi / 6;
    TFrameTransform panel(nullptr);
    panel.Refresh(&target, false);
    EXPECT_EQ(panel.edTransformRotate->text(), QStringLiteral("30 \u00B0"));
    Type(*panel.edTransformRotate, QStringLiteral("45"));
    panel.CommitRotation();
    ASSERT_EQ(target.Steps.size(), 1);
    EXPECT_EQ(target.Steps[0].Kind, QStringLiteral("rotate"));
    EXPECT_NEAR(target.Steps[0].A, std::numbers::pi / 12, 1e-12);
}

TEST(TransformPanelTest, ABadExpressionAppliesNothing)
{
    TFakeTarget target;
    target.Metrics = Box(100, 50);
    TFrameTransform panel(nullptr);
    panel.Refresh(&target, false);
    Type(*panel.edTransformPosX, QStringLiteral("12+*"));
    EXPECT_NO_THROW(panel.CommitPosition());
    EXPECT_TRUE(target.Steps.isEmpty());
    EXPECT_EQ(panel.edTransformPosX->text(), QStringLiteral("10")) << "the fields show the selection again";
}

TEST(TransformPanelTest, WorkingPointComesBack)
{
    TFakeTarget target;
    target.Metrics = Box(100, 50);
    TFrameTransform panel(nullptr);
    panel.SetWorkingPoint(wpRightTop);
    EXPECT_EQ(panel.WorkingPoint(), wpRightTop);
    panel.Refresh(&target, false);
    EXPECT_EQ(target.Asked, wpRightTop);
}

} // namespace
