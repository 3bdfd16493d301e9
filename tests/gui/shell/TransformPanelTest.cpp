// The Transform panel over a stand-in controller: the expression evaluator,
// what a single point shows, the aspect-ratio lock, commits that change
// nothing, a rotated component, texts that give no value, skews no font
// can hold; in the main window: Return and Escape in its fields, and the
// lock across a restart.
#include "ShellFakes.h"

#include "framework/Exception.h"
#include "gui/shell/FrameTransform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <limits>
#include <numbers>

using namespace vt;
using namespace vt::shell;
using namespace vt::shell::testing;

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

// A selection between whole units, scaled, turned and skewed by odd amounts:
// each field shows it rounded.
TSelectionMetrics OddBox()
{
    TSelectionMetrics m = Box(100.3, 50.6);
    m.WorkingPoint = {10.4, 20.5};
    m.ScaleX = 1.23456;
    m.ScaleY = 0.98765;
    m.Angle = 0.1234;
    m.SkewX = 0.05;
    return m;
}

// Committing a field the user did not type into leaves the selection where
// it is, whatever the rounding of its text; the same text typed is the
// user's value.
TEST(TransformPanelTest, UntypedFieldsKeepTheSelectionWhereItIs)
{
    TFakeTarget target;
    target.Metrics = OddBox();
    TFrameTransform panel(nullptr);
    panel.Refresh(&target, false);
    ASSERT_EQ(panel.edTransformPosY->text(), QStringLiteral("20"));
    QStringList applied;
    for (QLineEdit *field : panel.findChildren<QLineEdit *>()) {
        const qsizetype before = target.Steps.size();
        EXPECT_TRUE(panel.CommitField(field));
        if (target.Steps.size() != before)
            applied << field->objectName() + u' ' + target.Steps.last().Kind;
    }
    EXPECT_EQ(applied.join(u',').toStdString(), "");
    target.Steps.clear();
    Type(*panel.edTransformPosY, panel.edTransformPosY->text());
    panel.CommitPosition();
    ASSERT_EQ(target.Steps.size(), 1);
    EXPECT_EQ(target.Steps[0].Kind, QStringLiteral("move"));
    EXPECT_DOUBLE_EQ(target.Steps[0].A, 10.4) << "the untyped X keeps its coordinate";
    EXPECT_DOUBLE_EQ(target.Steps[0].B, 20);
    Type(*panel.edTransformSizeH, QStringLiteral("200.6"));
    panel.CommitSize();
    ASSERT_EQ(target.Steps.size(), 2);
    EXPECT_DOUBLE_EQ(target.Steps[1].A, 2);
    EXPECT_DOUBLE_EQ(target.Steps[1].B, 1) << "the untyped height stays as it is";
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

// Text that is no number, or a size or scale of zero, is refused for every
// field: nothing is applied, so the selection is not flattened, and the
// field shows the selection again.
TEST(TransformPanelTest, BadTextsAndZeroScalesAreRefused)
{
    struct TCase {
        const char *Field;
        const char *Text;
        const char *Shown;
    };
    const TCase cases[] = {
        {"edTransformSizeH", "", "100"},         {"edTransformSizeH", "1O0", "100"},
        {"edTransformSizeV", "50,5", "50"},      {"edTransformSizeH", "0", "100"},
        {"edTransformSizeV", "0.00000001", "50"}, {"edTransformScaleH", "", "100 %"},
        {"edTransformScaleH", "1O0 %", "100 %"}, {"edTransformScaleV", "50,5 %", "100 %"},
        {"edTransformScaleV", "0 %", "100 %"},   {"edTransformScaleH", "%", "100 %"},
        {"edTransformScaleH", "inf", "100 %"},   {"edTransformRotate", "abc", "0 \u00B0"},
        {"edTransformSkewH", "1O \u00B0", "0 \u00B0"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " \"" + c.Text + "\"");
        TFakeTarget target;
        target.Metrics = Box(100, 50);
        TFrameTransform panel(nullptr);
        panel.Refresh(&target, false);
        auto *field = panel.findChild<QLineEdit *>(QString::fromLatin1(c.Field));
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromUtf8(c.Text));
        EXPECT_TRUE(panel.CommitField(field));
        EXPECT_TRUE(target.Steps.isEmpty()) << target.Steps.first().Kind.toStdString();
        EXPECT_EQ(field->text(), QString::fromUtf8(c.Shown));
    }
}

// A skew the transform cannot make is refused as text that is no number
// is: at or beyond a right angle, where the tangent has no end or leans the
// other way, or so near one that a point of the selection would move out of
// a font's coordinates; how near depends on the selection's height and
// place. Otherwise the difference to the selection's own skew is applied.
TEST(TransformPanelTest, SkewsThatLeaveAFontsCoordinatesAreRefused)
{
    struct TCase {
        double Height;
        double X;
        double Skew; // the selection's own, in degrees
        const char *Text;
        double Applied; // degrees; NaN: refused
    };
    const double refused = std::numeric_limits<double>::quiet_NaN();
    const TCase cases[] = {
        {50, 10, 0, "90", refused},        {50, 10, 0, "-90 \u00B0", refused},  {50, 10, 0, "135", refused},
        {50, 10, 0, "89.99", refused},     {50, 10, 0, "89.9", 89.9},           {1000, 10, 0, "89", refused},
        {1000, 10, 0, "80", 80},           {1000, 10, 0, "-80 \u00B0", -80},   {100, 32600, 0, "45", refused},
        {100, 32600, 0, "5", 5},          {50, 10, -30, "70", refused},        {50, 10, -30, "45", 75},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("height %1 at x %2, skew %3: \"%4\"")
                         .arg(c.Height)
                         .arg(c.X)
                         .arg(c.Skew)
                         .arg(QString::fromUtf8(c.Text))
                         .toStdString());
        TFakeTarget target;
        target.Metrics = Box(100, c.Height);
        target.Metrics.WorkingPoint.X = c.X;
        target.Metrics.SkewX = c.Skew * std::numbers::pi / 180;
        TFrameTransform panel(nullptr);
        panel.Refresh(&target, false);
        const QString shown = panel.edTransformSkewH->text();
        panel.edTransformSkewH->setText(QString::fromUtf8(c.Text));
        panel.CommitSkew();
        if (std::isnan(c.Applied)) {
            EXPECT_TRUE(target.Steps.isEmpty());
            EXPECT_EQ(panel.edTransformSkewH->text(), shown) << "the field shows the selection again";
            continue;
        }
        ASSERT_EQ(target.Steps.size(), 1);
        EXPECT_EQ(target.Steps[0].Kind, QStringLiteral("skew"));
        EXPECT_NEAR(target.Steps[0].A, c.Applied * std::numbers::pi / 180, 1e-9);
        EXPECT_EQ(target.Steps[0].B, 0);
    }
}

// Locked, a width that is no number leaves the height as it was, and a
// scale typed in percent keeps the other scale's proportion in percent.
TEST(TransformPanelTest, LockedScalesCoupleInPercentAndTextThatIsNoNumberCouplesNothing)
{
    TFakeTarget target;
    target.Metrics = Box(100, 50);
    target.Metrics.ScaleX = 0.5;
    TFrameTransform panel(nullptr);
    panel.Refresh(&target, false);
    panel.cbTransformLockAspectRatio->setChecked(true);
    Type(*panel.edTransformSizeH, QStringLiteral("x"));
    EXPECT_EQ(panel.edTransformSizeV->text(), QStringLiteral("50"));
    Type(*panel.edTransformScaleH, QStringLiteral("-100"));
    EXPECT_EQ(panel.edTransformScaleV->text(), QStringLiteral("-200 %")) << "a mirror is a scale like any other";
    panel.CommitScale();
    ASSERT_EQ(target.Steps.size(), 1);
    EXPECT_DOUBLE_EQ(target.Steps[0].A, -2);
    EXPECT_DOUBLE_EQ(target.Steps[0].B, -2);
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

// The panel in the main window, on a glyph window of a stand-in document.
class TransformWindowTest : public TOwnSettingsTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TOwnSettingsTest::SetUp());
        fTarget.Metrics = Box(100, 50);
        fGlyph.Target = &fTarget;
        fWindow = std::make_unique<TMainFormVeltrane>();
        fWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
        fWindow->OnIdle();
        auto *page = new TFakeDocumentPanel(&fFont, &fGlyph);
        fWindow->DockAsTabbedDoc(page, QStringLiteral("A"));
        page->Edit->setFocus();
        QEvent posted(TMainFormVeltrane::ActiveFormChangeEvent);
        QCoreApplication::sendEvent(fWindow.get(), &posted);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        fWindow.reset();
        TOwnSettingsTest::TearDown();
    }
    // Focuses the field and types into it, as the user does.
    void TypeInto(QLineEdit &aField, const QString &aText)
    {
        aField.setFocus();
        QCoreApplication::processEvents();
        Type(aField, aText);
    }

    TFakeTarget fTarget;
    TFakeFrameFont fFont;
    TFakeFrameGlyph fGlyph{&fFont};
    std::unique_ptr<TMainFormVeltrane> fWindow;
};

TEST_F(TransformWindowTest, EscapeAbandonsTheTypedValueAndReturnAppliesIt)
{
    TFrameTransform &panel = fWindow->Transform();
    ASSERT_EQ(panel.edTransformSizeH->text(), QStringLiteral("100"));
    TypeInto(*panel.edTransformSizeH, QStringLiteral("300"));
    QTest::keyClick(panel.edTransformSizeH, Qt::Key_Escape);
    EXPECT_EQ(panel.edTransformSizeH->text(), QStringLiteral("100")) << "the selection's width again";
    EXPECT_FALSE(panel.edTransformSizeH->hasFocus());
    QCoreApplication::processEvents();
    EXPECT_TRUE(fTarget.Steps.isEmpty()) << "the abandoned width is never applied";

    TypeInto(*panel.edTransformSizeH, QStringLiteral("200"));
    QTest::keyClick(panel.edTransformSizeH, Qt::Key_Return);
    ASSERT_EQ(fTarget.Steps.size(), 1);
    EXPECT_EQ(fTarget.Steps[0].Kind, QStringLiteral("scale"));
    EXPECT_DOUBLE_EQ(fTarget.Steps[0].A, 2);

    // A bad text goes no further through the window than through the panel.
    TypeInto(*panel.edTransformScaleH, QStringLiteral("1O0"));
    QTest::keyClick(panel.edTransformScaleH, Qt::Key_Return);
    EXPECT_EQ(fTarget.Steps.size(), 1);
    EXPECT_EQ(panel.edTransformScaleH->text(), QStringLiteral("100 %"));
}

// Tab through every field, Return in one and Escape, as a user reading the
// panel does, apply nothing; a width typed and entered is one step, and
// Escape after it adds none.
TEST_F(TransformWindowTest, ReadingTheFieldsAppliesNothing)
{
    fTarget.Metrics = OddBox();
    TFrameTransform &panel = fWindow->Transform();
    panel.FillFromSelection();
    panel.edTransformPosX->setFocus();
    QCoreApplication::processEvents();
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(QApplication::focusWidget(), panel.cbTransformLockAspectRatio) << "Tab went through the eight fields";
    panel.edTransformSizeV->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(panel.edTransformSizeV, Qt::Key_Return);
    QTest::keyClick(panel.edTransformSizeV, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fTarget.Steps.isEmpty()) << fTarget.Steps.first().Kind.toStdString();

    TypeInto(*panel.edTransformSizeH, QStringLiteral("200.6"));
    QTest::keyClick(panel.edTransformSizeH, Qt::Key_Return);
    QTest::keyClick(panel.edTransformSizeH, Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_EQ(fTarget.Steps.size(), 1);
    EXPECT_DOUBLE_EQ(fTarget.Steps[0].A, 2);
}

// Shown by its key, the panel takes the keys in its first field.
TEST_F(TransformWindowTest, ShownByItsKeyThePanelTakesTheKeys)
{
    QAction *toggle = fWindow->Command(QStringLiteral("acPanelsTransformation"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->shortcut(), QKeySequence(Qt::Key_F6));
    toggle->trigger();
    ASSERT_TRUE(fWindow->findChild<QDockWidget *>(QStringLiteral("dpTransform"))->isHidden());
    toggle->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), fWindow->Transform().edTransformPosX);
    EXPECT_EQ(fWindow->ActiveFormInfo().FrameGlyph(), &fGlyph) << "the glyph window stays the one transformed";
}

// The lock starts as the settings say and the setting follows the box when
// the window goes: the next window starts with the user's choice.
class TransformSettingsTest : public TOwnSettingsTest {};

TEST_F(TransformSettingsTest, LockAspectRatioLastsAcrossARestartOfTheMainWindow)
{
    fSettings.TransformLockAspectRatio = false;
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked);
        {
            TMainFormVeltrane window;
            EXPECT_EQ(window.Transform().cbTransformLockAspectRatio->isChecked(), !ticked);
            window.Transform().cbTransformLockAspectRatio->setChecked(ticked);
        }
        shell::TAppSettings stored;
        stored.LoadFromFile();
        EXPECT_EQ(stored.TransformLockAspectRatio, ticked);
        fSettings.TransformLockAspectRatio = stored.TransformLockAspectRatio;
    }
    TMainFormVeltrane window;
    EXPECT_FALSE(window.Transform().cbTransformLockAspectRatio->isChecked());
}

} // namespace
