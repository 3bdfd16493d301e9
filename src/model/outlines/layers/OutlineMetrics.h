// TOutlineMetrics: the advances of a glyph layer and, per metric (LSB, RSB,
// AW, TSB, BSB, AH), an optional expression with the target it comes from.
// Side bearings are not stored: they follow from the outline's boxes and the
// stored offsets and advances, so setting a side bearing moves the outline or
// changes an advance. The horizontal offset stays 0: operations that would
// move the origin move the outline instead.
//
// Sources: OutlineMetrics.cpp (values and setters), OutlineMetrics.streams.cpp
// (project and universal forms), OutlineMetrics.expressions.cpp (linked
// metrics and the expression callback).
#pragma once

#include "model/outlines/BasicExpression.h"
#include "model/outlines/layers/MetricExpressions.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include "framework/utils.exceptions.h"

#include <QIODevice>
#include <QString>

#include <array>
#include <functional>

namespace vt {

class TBaseGlyphLayer;
class TOutlineBase;

class TOutlineMetrics : public TObjectEx {
public:
    explicit TOutlineMetrics(TBaseGlyphLayer *aParent);
    ~TOutlineMetrics() override;

    std::function<void()> OnChange;
    TBaseGlyphLayer *Parent() const { return fParent; }
    void Changed();

    // Stored values.
    double HorizontalOffset() const { return fHorizontalOffset; }
    double AdvanceWidth() const { return fAdvanceWidth; }
    double VerticalOffset() const { return fVerticalOffset; }
    double AdvanceHeight() const { return fAdvanceHeight; }
    double HorDiff() const { return fHorDiff; }

    // Derived values.
    double ValueLSB() const;
    double ValueRSB() const;
    double ValueLSBSlanted() const;
    double ValueRSBSlanted() const;
    double ValueTSB() const;
    double ValueBSB() const;
    double ValueAW() const { return fAdvanceWidth; }
    double ValueAH() const { return fAdvanceHeight; }
    int IntValueLSB() const;
    int IntValueRSB() const;
    int IntValueLSBSlanted() const;
    int IntValueRSBSlanted() const;
    int IntValueTSB() const;
    int IntValueBSB() const;
    int IntValueAW() const;
    int IntValueAH() const;
    int IntValueHmxtLSB() const;
    int IntValueHmxtRSB() const;
    int IntValueHmxtTSB() const;
    int IntValueHmxtBSB() const;
    int PosLSB() const;
    int PosRSB() const;
    int PosTSB() const;
    int PosBSB() const;

    // Targets and expressions, by metric.
    TExpressionTarget Target(TExpressionDestination aMetric) const { return fTargets[aMetric]; }
    // etReset is stored as etValue; a real change fires OnChange.
    void SetTarget(TExpressionDestination aMetric, TExpressionTarget aTarget);
    QString Expression(TExpressionDestination aMetric) const { return fExpressions[aMetric]; }
    // Trimmed of spaces and control characters; a real change fires OnChange.
    void SetExpression(TExpressionDestination aMetric, const QString &aExpression);
    // The outcome of the last UpdateLinkedMetrics; true until then.
    bool ExpressionValid(TExpressionDestination aMetric) const { return fExpressionValid[aMetric]; }
    // The expression in effect: the glyph's, the layer's or none.
    QString ExpressionInEffect(TExpressionDestination aMetric) const;
    bool ExpressionValidLSB() const { return fExpressionValid[edLSB]; }
    bool ExpressionValidRSB() const { return fExpressionValid[edRSB]; }
    bool ExpressionValidAW() const { return fExpressionValid[edAW]; }
    bool UseBaseLeft() const;
    bool UseBaseRight() const;
    bool UseBaseWidth() const;

    // Life.
    void Clear();
    void ClearExpressions();
    void ClearInvalidExpressions();
    // Offsets, advances, targets and expressions.
    void Assign(const TOutlineMetrics &aSource);
    bool EqualHorizontal(const TOutlineMetrics &aOther) const;
    bool EqualHorizontalSlanted(const TOutlineMetrics &aOther) const;

    // Setters; a negative advance becomes 0.
    void InitAW(double aAW);
    void InitAH(double aAH);
    void SetVerticalOffset(double aValue);
    void ApplyHorizontalOffset(double aValue);
    void InitMetrics(double aLSB, double aAW, bool aPropagate);
    void InitMetricsVX13(double aLSB, double aAW);
    void FixLSB();
    void InitHmtxMetrics(double aLSB, double aAW);
    void InitSB(int aLSB, int aRSB);
    void InitVerticalMetrics(double aTSB, double aAH);
    void InitVerticalMetricsOffset(double aOffset, double aAH);
    void InitVerticalMetricsOrigin(double aVertOrigin, double aVertWidth) { InitVerticalMetricsOffset(aVertOrigin, aVertWidth); }
    void SetLSBValueVX14(double aLSB);
    void SetRSBValueVX14(int aRSB);
    void SetTSBValueVX14(int aTSB);
    void SetBSBValueVX14(int aBSB);
    // Deltas of variation data: the outline moves by aDeltaHorOffset, the
    // other three values grow by theirs; no change event.
    void VFInc(double aDeltaHorOffset, double aDeltaHorAdvWth, double aDeltaVerOffset, double aDeltaVerAdvHgt);

    // Evaluates the six expressions in effect in their fixed order and applies
    // the valid results.
    void UpdateLinkedMetrics();
    void ExpressionCallback(TBasicExpression &aSender, TExpressionDestination aDestination, const QString &aFunction,
                            const QStringList &aParams, bool &aValid, double &aValue);

    // Project form: four floats, then (version above 5) six expressions and
    // six targets.
    void SaveToStreamVX14(QIODevice &aStream) const;
    void LoadFromStreamVX14(QIODevice &aStream, int aVersion);
    // Six doubles (the derived values), then expressions and targets.
    void SaveToUniversalStream(QIODevice &aStream) const;
    void LoadFromUniversalStream(QIODevice &aStream, double aScale, TGlyphPropertyFlags aGlyphPropertyFlags,
                                 TMetricsPropertyFlags aMetricsPropertyFlags);

private:
    TOutlineBase *outline() const;
    TDoubleRect inkBox() const;
    TDoubleRect pointBox() const;
    TDoubleRect slantedBox() const;
    void moveCompositeMembers(double aDx);
    void saveExpressions(QIODevice &aStream) const;
    void loadExpressions(QIODevice &aStream, TMetricExpressions::TTexts &aExpressions,
                         std::array<TExpressionTarget, 6> &aTargets) const;
    bool answerSelf(TExpressionDestination aDestination, double &aValue) const;
    bool answerComponent(TExpressionDestination aDestination, const QString &aFunction, class TBaseGlyphLayer &aLayer,
                         const QString &aGlyphName, double aScale, double &aValue) const;
    bool answerSnap(TExpressionDestination aDestination, const QStringList &aParams, const class TBaseLayer *aLocation,
                    double &aValue) const;

    TBaseGlyphLayer *fParent;
    double fHorizontalOffset = 0;
    double fAdvanceWidth = 0;
    double fVerticalOffset = 0;
    double fAdvanceHeight = 0;
    std::array<TExpressionTarget, 6> fTargets{etValue, etValue, etValue, etValue, etValue, etValue};
    TMetricExpressions fExpressions;
    std::array<bool, 6> fExpressionValid{true, true, true, true, true, true};
    double fLegacyVX13LSB = 0;
    double fHorDiff = 0;
};

} // namespace vt
