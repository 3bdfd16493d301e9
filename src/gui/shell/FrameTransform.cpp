/*
 * Shows the position, size, scale, rotation and skew of a selection as numbers and applies what
 * the user types, measured about one of nine working points. Refresh stores the target, and
 * FillFromSelection asks it for metrics, writes them into the fields and remembers the texts
 * shown. Return or leaving a field runs a commit, which works out the difference or factor between
 * the typed value and the stored metrics, hands that to the target and fills the fields again.
 * Text without a usable value is refused with a beep and a refill. The stored metrics are the base
 * of this arithmetic, so they must describe the current selection when a commit runs.
 */
#include "gui/shell/FrameTransform.h"

#include "framework/Exception.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace vt::shell {

namespace {

// An absolute limit, used alike for coordinates, scale factors and radians. It absorbs what
// converting to percent or degrees and back leaves over.
constexpr double Tolerance = 1e-7;
// CommitSize does not divide by an extent below this, as the factor would explode.
constexpr double SmallExtent = 0.001;
// A font's coordinates are 16-bit numbers.
constexpr double CoordinateLimit = std::numeric_limits<qint16>::max();
constexpr double RightAngle = 90;

bool Same(double a, double b)
{
    return std::abs(a - b) < Tolerance;
}

// The radio buttons' order: the working point stored for each.
constexpr TWorkingPoint CornerPoints[9] = {wpLeftBottom, wpBottom, wpRightBottom, wpRight, wpRightTop,
                                           wpTop,        wpLeftTop, wpLeft,       wpCenter};
// The four corner tables and fCorners share one index, so a change of order must be made in all of
// them.
constexpr const char *CornerNames[9] = {"rbPositionLeftBottom", "rbPositionBottom", "rbPositionRightBottom",
                                        "rbPositionRight",      "rbPositionRightTop", "rbPositionTop",
                                        "rbPositionLeftTop",    "rbPositionLeft",     "rbPositionMiddle"};
// Where each sits in the three-by-three grid.
constexpr int CornerRow[9] = {2, 2, 2, 1, 0, 0, 0, 1, 1};
// Index 0 lands in row 2, column 0, the bottom left; index 8 in row 1, column 1, the middle.
constexpr int CornerColumn[9] = {0, 1, 2, 2, 2, 1, 0, 0, 1};

// A recursive descent over the text; blanks are skipped.
class TExpressionParser {
public:
    // Keeps a reference to the text, so the string must outlive the parser.
    explicit TExpressionParser(const QString &aText) : fText(aText) {}

    double Parse()
    {
        const double value = Sum();
        SkipBlanks();
        // Anything left over makes the whole text invalid: "2 3" stops after the 2 and fails
        // instead of yielding 2.
        if (fPos != fText.size())
            Fail();
        return value;
    }

private:
    [[noreturn]] void Fail() const
    {
        throw Exception(QStringLiteral("\"%1\" is not a valid expression.").arg(fText));
    }
    void SkipBlanks()
    {
        while (fPos < fText.size() && fText[fPos].isSpace())
            ++fPos;
    }
    // Consumes aChar if it comes next. Otherwise only blanks are passed over, so a caller can try
    // one character after another.
    bool Take(QChar aChar)
    {
        SkipBlanks();
        if (fPos < fText.size() && fText[fPos] == aChar) {
            ++fPos;
            return true;
        }
        return false;
    }
    // Lowest precedence, applied from left to right: "10-4-3" is 3. Each operand is a whole
    // Product, so "2+3*4" gives 14.
    double Sum()
    {
        double value = Product();
        for (;;) {
            if (Take(QLatin1Char('+')))
                value += Product();
            else if (Take(QLatin1Char('-')))
                value -= Product();
            else
                return value;
        }
    }
    double Product()
    {
        double value = Factor();
        for (;;) {
            if (Take(QLatin1Char('*'))) {
                value *= Factor();
            } else if (Take(QLatin1Char('/'))) {
                const double divisor = Factor();
                // Division by zero is reported like a syntax error, so no infinity reaches a
                // coordinate from here.
                if (divisor == 0)
                    Fail();
                value /= divisor;
            } else {
                return value;
            }
        }
    }
    double Factor()
    {
        // The sign calls Factor again, so it binds tighter than * and / and may be repeated: "--5"
        // is 5, "2*-3" is -6.
        if (Take(QLatin1Char('-')))
            return -Factor();
        if (Take(QLatin1Char('+')))
            return Factor();
        if (Take(QLatin1Char('('))) {
            const double value = Sum();
            if (!Take(QLatin1Char(')')))
                Fail();
            return value;
        }
        SkipBlanks();
        const qsizetype start = fPos;
        while (fPos < fText.size() && (fText[fPos].isDigit() || fText[fPos] == QLatin1Char('.')))
            ++fPos;
        bool ok = false;
        const double value = fText.mid(start, fPos - start).toDouble(&ok);
        if (!ok)
            Fail();
        return value;
    }

    const QString &fText;
    qsizetype fPos = 0;
};

// At most two decimals, without trailing zeros: 12.5 becomes "12.50", then "12.5"; 100 becomes
// "100.00", then "100". The fixed two decimals matter, since without a point the pattern would
// strip the zeros of 100 itself.
QString Number(double aValue)
{
    return QString::number(std::round(aValue * 100) / 100, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// The number in a field, its unit sign left out; nothing for any other text
// (an emptied field among them), which must never pass for 0.
std::optional<double> ValueOf(const QLineEdit &aField)
{
    QString text = aField.text().trimmed();
    if (text.endsWith(QLatin1Char('%')) || text.endsWith(QChar(0x00B0)))
        text.chop(1);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double Radians(double aDegrees)
{
    return aDegrees * std::numbers::pi / 180;
}

double Degrees(double aRadians)
{
    return aRadians * 180 / std::numbers::pi;
}

// Whether skewing the selection by aDifference (radians) about its working
// point to show aDegrees keeps every point within a font's coordinates. A
// point moves sideways by the tangent times its height over the working
// point, which the selection's height bounds; towards a right angle the
// tangent grows without end, and beyond it the skew would lean the other way.
bool SkewFits(const TSelectionMetrics &aMetrics, double aDegrees, double aDifference)
{
    // Written as negated "less than" tests so that a NaN is refused too.
    if (!(std::abs(aDegrees) < RightAngle) || !(std::abs(Degrees(aDifference)) < RightAngle))
        return false;
    // With the working point at X 100, width 500 and height 700, a skew by 45 degrees gives 100 +
    // 500 + 700 = 1300 and fits; 89 degrees has a tangent of about 57.3 and gives over 40000,
    // which does not.
    const double farthest =
        std::abs(aMetrics.WorkingPoint.X) + aMetrics.Width + std::abs(std::tan(aDifference)) * aMetrics.Height;
    return farthest <= CoordinateLimit;
}

} // namespace

// Throws Exception for text that is no complete expression; CommitPosition catches it.
double EvaluateExpression(const QString &aText)
{
    return TExpressionParser(aText).Parse();
}

TFrameTransform::TFrameTransform(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("FrameTransform"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    auto field = [&](const char *aName, const char *aCaption) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(aName));
        form->addRow(QString::fromUtf8(aCaption), edit);
        return edit;
    };
    edTransformPosX = field("edTransformPosX", "X");
    edTransformPosY = field("edTransformPosY", "Y");
    edTransformSizeH = field("edTransformSizeH", "W");
    edTransformSizeV = field("edTransformSizeV", "H");
    edTransformScaleH = field("edTransformScaleH", "Scale X");
    edTransformScaleV = field("edTransformScaleV", "Scale Y");
    edTransformRotate = field("edTransformRotate", "Rotate");
    edTransformSkewH = field("edTransformSkewH", "Skew");
    cbTransformLockAspectRatio = new QCheckBox(QStringLiteral("Lock aspect ratio"), this);
    cbTransformLockAspectRatio->setObjectName(QStringLiteral("cbTransformLockAspectRatio"));
    layout->addWidget(cbTransformLockAspectRatio);
    pnlPositionCorners = new QWidget(this);
    pnlPositionCorners->setObjectName(QStringLiteral("pnlPositionCorners"));
    auto *grid = new QGridLayout(pnlPositionCorners);
    for (int i = 0; i < 9; ++i) {
        // Radio buttons with the same parent exclude each other, so the panel as common parent is
        // what keeps a single corner checked.
        fCorners[i] = new QRadioButton(pnlPositionCorners);
        fCorners[i]->setObjectName(QString::fromLatin1(CornerNames[i]));
        grid->addWidget(fCorners[i], CornerRow[i], CornerColumn[i]);
        // A new corner changes the reference point of the metrics, so they are calculated again.
        connect(fCorners[i], &QRadioButton::clicked, this, &TFrameTransform::FillFromSelection);
    }
    fCorners[0]->setChecked(true);
    layout->addWidget(pnlPositionCorners);
    layout->addStretch(1);

    connect(edTransformPosX, &QLineEdit::editingFinished, this, &TFrameTransform::CommitPosition);
    connect(edTransformPosY, &QLineEdit::editingFinished, this, &TFrameTransform::CommitPosition);
    for (QLineEdit *edit : {edTransformSizeH, edTransformSizeV}) {
        // textEdited fires for typing but not for setText, so writing the partner field does not
        // couple back.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { Coupled(edit); });
        connect(edit, &QLineEdit::editingFinished, this, &TFrameTransform::CommitSize);
    }
    for (QLineEdit *edit : {edTransformScaleH, edTransformScaleV}) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { Coupled(edit); });
        connect(edit, &QLineEdit::editingFinished, this, &TFrameTransform::CommitScale);
    }
    connect(edTransformRotate, &QLineEdit::editingFinished, this, &TFrameTransform::CommitRotation);
    connect(edTransformSkewH, &QLineEdit::editingFinished, this, &TFrameTransform::CommitSkew);
    // Must come after all controls exist, since it fills or clears each of them. Without a target
    // the panel starts disabled.
    Refresh(nullptr, false);
}

QList<QLineEdit *> TFrameTransform::Fields() const
{
    // X and Y must stay first: EnableDetails skips two entries to leave them alone.
    // FocusFirstField also follows this order.
    return {edTransformPosX,   edTransformPosY,   edTransformSizeH,  edTransformSizeV,
            edTransformScaleH, edTransformScaleV, edTransformRotate, edTransformSkewH};
}

TWorkingPoint TFrameTransform::WorkingPoint() const
{
    // At most one button is checked, so the order of the search does not affect the result.
    for (int i : {8, 7, 0, 1, 2, 3, 4, 5, 6})
        if (fCorners[i]->isChecked())
            return CornerPoints[i];
    return wpCenter;
}

void TFrameTransform::SetWorkingPoint(TWorkingPoint aValue)
{
    // setChecked emits no clicked signal, so the fields keep their numbers until the next fill. A
    // value outside the table leaves the choice as it was.
    for (int i = 0; i < 9; ++i)
        if (CornerPoints[i] == aValue)
            fCorners[i]->setChecked(true);
}

void TFrameTransform::EnableDetails(bool aEnabled)
{
    for (QLineEdit *edit : Fields().mid(2)) {
        edit->setEnabled(aEnabled);
        // Clearing keeps numbers of an earlier selection from staying visible; the commits check
        // isEnabled and so never read the blanks.
        if (!aEnabled)
            edit->clear();
    }
    pnlPositionCorners->setEnabled(aEnabled);
    cbTransformLockAspectRatio->setEnabled(aEnabled);
}

void TFrameTransform::Refresh(ITransformTarget *aTarget, bool aColorMode)
{
    // The pointer is kept and used by later commits, so the target must stay alive until another
    // Refresh replaces it. Color mode counts as having no target.
    fTarget = aColorMode ? nullptr : aTarget;
    FillFromSelection();
}

void TFrameTransform::FillFromSelection()
{
    fUpdatingUI = true;
    const auto reset = qScopeGuard([this] { fUpdatingUI = false; });
    // A scope guard, so the texts are recorded on the early returns as well. Untouched depends on
    // this record matching what was last filled in.
    const auto remember = qScopeGuard([this] {
        fShownTexts.clear();
        for (const QLineEdit *field : Fields())
            fShownTexts.insert(field, field->text());
    });
    fSelectionMetrics = fTarget ? fTarget->CalcSelectionMetrics(WorkingPoint()) : TSelectionMetrics();
    const TSelectionMetrics &m = fSelectionMetrics;
    edTransformPosX->setEnabled(m.Valid);
    edTransformPosY->setEnabled(m.Valid);
    if (!m.Valid) {
        edTransformPosX->clear();
        edTransformPosY->clear();
        EnableDetails(false);
        return;
    }
    edTransformPosX->setText(QString::number(std::nearbyint(m.WorkingPoint.X)));
    edTransformPosY->setText(QString::number(std::nearbyint(m.WorkingPoint.Y)));
    // A selection that rounds to 0 by 0, such as a single point, can be moved but has nothing to
    // scale, rotate or skew.
    const bool extent = std::nearbyint(m.Width) != 0 || std::nearbyint(m.Height) != 0;
    EnableDetails(extent);
    if (!extent)
        return;
    edTransformSizeH->setText(QString::number(std::nearbyint(m.Width)));
    edTransformSizeV->setText(QString::number(std::nearbyint(m.Height)));
    // Metrics hold factors, fields percentages: 1.2345 is shown as "123.45 %".
    edTransformScaleH->setText(Number(m.ScaleX * 100) + QStringLiteral(" %"));
    edTransformScaleV->setText(Number(m.ScaleY * 100) + QStringLiteral(" %"));
    edTransformRotate->setText(Number(Degrees(m.Angle)) + QStringLiteral(" \u00B0"));
    edTransformSkewH->setText(Number(Degrees(m.SkewX)) + QStringLiteral(" \u00B0"));
}

void TFrameTransform::Coupled(QLineEdit *aChanged)
{
    if (fUpdatingUI || !cbTransformLockAspectRatio->isEnabled() || !cbTransformLockAspectRatio->isChecked())
        return;
    // Half-typed text couples nothing; the commit refuses it.
    const std::optional<double> value = ValueOf(*aChanged);
    if (!value)
        return;
    fUpdatingUI = true;
    const auto reset = qScopeGuard([this] { fUpdatingUI = false; });
    const TSelectionMetrics &m = fSelectionMetrics;
    // Keeps the selection's ratio: for 200 by 100, typing a width of 300 gives a height of 100 *
    // 300 / 200 = 150. With a divisor near zero there is no ratio, and the partner keeps its own
    // value.
    auto couple = [value = *value](double aFactor, double aDivisor) {
        return std::abs(aDivisor) < Tolerance ? aFactor : aFactor * value / aDivisor;
    };
    // The typed scale is a percentage, the selection's are factors.
    if (aChanged == edTransformScaleH)
        edTransformScaleV->setText(Number(couple(m.ScaleY * 100, m.ScaleX * 100)) + QStringLiteral(" %"));
    else if (aChanged == edTransformScaleV)
        edTransformScaleH->setText(Number(couple(m.ScaleX * 100, m.ScaleY * 100)) + QStringLiteral(" %"));
    else if (aChanged == edTransformSizeH)
        edTransformSizeV->setText(Number(couple(m.Height, m.Width)));
    else if (aChanged == edTransformSizeV)
        edTransformSizeH->setText(Number(couple(m.Width, m.Height)));
}

bool TFrameTransform::CommitField(const QWidget *aControl)
{
    if (aControl == edTransformPosX || aControl == edTransformPosY)
        CommitPosition();
    else if (aControl == edTransformSizeH || aControl == edTransformSizeV)
        CommitSize();
    else if (aControl == edTransformScaleH || aControl == edTransformScaleV)
        CommitScale();
    else if (aControl == edTransformRotate)
        CommitRotation();
    else if (aControl == edTransformSkewH)
        CommitSkew();
    else
        return false;
    // True means the control belongs to a commit here, not that a value was applied; the commit
    // may have refused it or found no change.
    return true;
}

void TFrameTransform::FocusFirstField()
{
    for (QLineEdit *field : Fields())
        if (field->isEnabled()) {
            field->setFocus(Qt::ShortcutFocusReason);
            field->selectAll();
            return;
        }
}

// The fields show the selection rounded. One the user has not typed into
// since stands for the selection's own value: leaving it or pressing Return
// in it must not move or scale the selection by what the rounding left out.
bool TFrameTransform::Untouched(const QLineEdit &aField) const
{
    // Both tests are needed. A partner written by Coupled is unmodified because setText resets
    // that flag, yet its text differs from the one shown. A field retyped with the same text is
    // modified, so typing 200 over a width of 200.4 does apply 200.
    return !aField.isModified() && aField.text() == fShownTexts.value(&aField);
}

std::optional<double> TFrameTransform::FieldValue(const QLineEdit &aField, double aShown) const
{
    return Untouched(aField) ? std::optional<double>(aShown) : ValueOf(aField);
}

// The commits run from a focus change, where an exception would reach the
// event loop: text that gives no value applies nothing, and the fields show
// the selection again.
void TFrameTransform::Refuse()
{
    QApplication::beep();
    // The refill makes the fields untouched again, so losing the focus after a refused Return does
    // not refuse a second time.
    FillFromSelection();
}

void TFrameTransform::CommitPosition()
{
    if (!fTarget || !fSelectionMetrics.Valid)
        return;
    const TCoordinatePoint &point = fSelectionMetrics.WorkingPoint;
    // An emptied box keeps its coordinate.
    auto valueOf = [this](const QLineEdit &aBox, double aCurrent) {
        // Only the position boxes take arithmetic: "100+20" moves the point to 120. The other
        // fields accept a plain number with an optional unit sign.
        return Untouched(aBox) || aBox.text().trimmed().isEmpty() ? aCurrent : EvaluateExpression(aBox.text());
    };
    // Both boxes are evaluated before anything is applied, so a bad Y does not leave X moved.
    double x = 0;
    double y = 0;
    try {
        x = valueOf(*edTransformPosX, point.X);
        y = valueOf(*edTransformPosY, point.Y);
    } catch (const Exception &) {
        Refuse();
        return;
    }
    if (Same(x, point.X) && Same(y, point.Y))
        return;
    fTarget->ApplyPosition(point, x, y);
    FillFromSelection();
}

void TFrameTransform::CommitSize()
{
    if (!fTarget || !fSelectionMetrics.Valid || !edTransformSizeH->isEnabled())
        return;
    const TSelectionMetrics &m = fSelectionMetrics;
    const std::optional<double> w = FieldValue(*edTransformSizeH, m.Width);
    const std::optional<double> h = FieldValue(*edTransformSizeV, m.Height);
    if (!w || !h) {
        Refuse();
        return;
    }
    if (Same(*w, m.Width) && Same(*h, m.Height))
        return;
    // The target takes factors: from width 200 to 300 is 1.5, and an untouched height gives 1. An
    // extent too small to divide by keeps factor 1 whatever was typed.
    ApplyScaleFactors(m.Width < SmallExtent ? 1 : *w / m.Width, m.Height < SmallExtent ? 1 : *h / m.Height);
}

void TFrameTransform::CommitScale()
{
    if (!fTarget || !fSelectionMetrics.Valid || !edTransformScaleH->isEnabled())
        return;
    const TSelectionMetrics &m = fSelectionMetrics;
    const std::optional<double> x = FieldValue(*edTransformScaleH, m.ScaleX * 100);
    const std::optional<double> y = FieldValue(*edTransformScaleV, m.ScaleY * 100);
    if (!x || !y) {
        Refuse();
        return;
    }
    double sx = *x / 100;
    double sy = *y / 100;
    if (Same(sx, m.ScaleX) && Same(sy, m.ScaleY))
        return;
    // The field states the total scale, the target expects the step from the present one: at 150
    // %, typing 300 gives 3 / 1.5 = 2. A scale of 0 cannot be divided by, so the typed factor is
    // passed on as it is.
    if (m.ScaleX != 0)
        sx /= m.ScaleX;
    if (m.ScaleY != 0)
        sy /= m.ScaleY;
    ApplyScaleFactors(sx, sy);
}

// A zero factor would flatten the selection onto a line or a point, which
// no later scale can undo.
void TFrameTransform::ApplyScaleFactors(double aScaleX, double aScaleY)
{
    // Typing 0 as size or scale ends here. Negative factors pass.
    if (Same(aScaleX, 0) || Same(aScaleY, 0)) {
        Refuse();
        return;
    }
    fTarget->ApplyScale(fSelectionMetrics.WorkingPoint, aScaleX, aScaleY);
    FillFromSelection();
}

void TFrameTransform::CommitRotation()
{
    if (!fTarget || !fSelectionMetrics.Valid || !edTransformRotate->isEnabled())
        return;
    const std::optional<double> degrees = FieldValue(*edTransformRotate, Degrees(fSelectionMetrics.Angle));
    if (!degrees) {
        Refuse();
        return;
    }
    // The field holds the total angle, the target gets the turn still missing, in radians: from 30
    // to 45 degrees it is 15 degrees, about 0.262.
    const double difference = Radians(*degrees) - fSelectionMetrics.Angle;
    if (Same(difference, 0))
        return;
    fTarget->ApplyRotation(fSelectionMetrics.WorkingPoint, difference);
    FillFromSelection();
}

void TFrameTransform::CommitSkew()
{
    if (!fTarget || !fSelectionMetrics.Valid || !edTransformSkewH->isEnabled())
        return;
    const std::optional<double> degrees = FieldValue(*edTransformSkewH, Degrees(fSelectionMetrics.SkewX));
    if (!degrees) {
        Refuse();
        return;
    }
    const double difference = Radians(*degrees) - fSelectionMetrics.SkewX;
    if (Same(difference, 0))
        return;
    // Checked before applying, with both the total angle and the step, since either may reach a
    // right angle alone: from -60 to 60 degrees is a step of 120.
    if (!SkewFits(fSelectionMetrics, *degrees, difference)) {
        Refuse();
        return;
    }
    fTarget->ApplySkew2(fSelectionMetrics.WorkingPoint, difference, 0);
    FillFromSelection();
}

} // namespace vt::shell
