// TFrameTransform: the content of the "Transform" tool panel. It shows the
// position, size, scale, rotation and horizontal skew of the active glyph
// window's selection at the chosen working point and applies typed values
// as undoable transforms through the window's controller. The position boxes
// take arithmetic expressions.
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace vt::shell {

// Evaluates + - * / with parentheses, unary signs and decimal numbers;
// raises Exception for anything else or a division by zero.
double EvaluateExpression(const QString &aText);

// What the panel asks of the active glyph window's controller.
class ITransformTarget {
public:
    virtual TSelectionMetrics CalcSelectionMetrics(TWorkingPoint aWorkingPoint) = 0;
    virtual void ApplyPosition(const TCoordinatePoint &aPerformPoint, double aValueX, double aValueY) = 0;
    virtual void ApplyScale(const TCoordinatePoint &aPerformPoint, double aScaleX, double aScaleY) = 0;
    virtual void ApplyRotation(const TCoordinatePoint &aPerformPoint, double aAngle) = 0;
    virtual void ApplySkew2(const TCoordinatePoint &aPerformPoint, double aAngleX, double aAngleY) = 0;

protected:
    ~ITransformTarget() = default;
};

class TFrameTransform : public QWidget {
    Q_OBJECT
public:
    explicit TFrameTransform(QWidget *aParent);

    // The selection to show; nil empties and disables the panel. aColorMode:
    // the window edits colour layers, which the panel does not transform.
    void Refresh(ITransformTarget *aTarget, bool aColorMode);
    void FillFromSelection();
    TWorkingPoint WorkingPoint() const;
    void SetWorkingPoint(TWorkingPoint aValue);

    // The commits run when the focus leaves the matching field. Text that is
    // no number, a size or scale that would make the selection flat, or a
    // skew at or so near a right angle that points would leave a font's
    // coordinates, is refused with a beep and the fields show the selection
    // again.
    void CommitPosition();
    void CommitSize();
    void CommitScale();
    void CommitRotation();
    void CommitSkew();
    // The commit of the field aControl; false when it is none of the panel's.
    bool CommitField(const QWidget *aControl);
    // Shown by its key, the panel takes the keys in its first field that
    // takes values.
    void FocusFirstField();

    QLineEdit *edTransformPosX;
    QLineEdit *edTransformPosY;
    QLineEdit *edTransformSizeH;
    QLineEdit *edTransformSizeV;
    QLineEdit *edTransformScaleH;
    QLineEdit *edTransformScaleV;
    QLineEdit *edTransformRotate;
    QLineEdit *edTransformSkewH;
    QCheckBox *cbTransformLockAspectRatio;
    QWidget *pnlPositionCorners;

private:
    void EnableDetails(bool aEnabled);
    void Coupled(QLineEdit *aChanged);
    void Refuse();
    bool Untouched(const QLineEdit &aField) const;
    // The value aField gives: aShown while it is untouched, else its text's
    // number; nothing for text that is no number.
    std::optional<double> FieldValue(const QLineEdit &aField, double aShown) const;
    void ApplyScaleFactors(double aScaleX, double aScaleY);
    QList<QLineEdit *> Fields() const;

    ITransformTarget *fTarget = nullptr;
    TSelectionMetrics fSelectionMetrics;
    bool fUpdatingUI = false;
    // What each field showed when the panel last filled it.
    QHash<const QLineEdit *, QString> fShownTexts;
    QRadioButton *fCorners[9] = {};
};

} // namespace vt::shell
