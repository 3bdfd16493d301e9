// The steps of a transformation program: one operation each (move, rotate,
// scale, change the metrics, apply an effect, or choose the glyphs the
// following steps work on). A step acts on the layers of one glyph through
// Perform; the glyph-range, insert, complete and comment steps have no action
// of their own, the worker carries them out. Each step knows its element name
// and its parameters, so that the program file, the wizard and the tool read
// and write every step the same way (TTransformParam).
#pragma once

#include "framework/Exception.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QList>
#include <QString>

#include <memory>

namespace vt {

class TBaseLayer;
class TFontContainer;
class TGlyphContainer;
class TGlyphLayerMaster;
class TMetricsInstance;
struct TCM;

// An unknown parameter element, or a value that does not convert.
VT_DECLARE_EXCEPTION(ETransformScriptError, Exception);

enum TFeature : quint8 {
    fNone,
    fGlyphOverrideRangeByCodepoints,
    fGlyphOverrideRangeByGlyphNames,
    fGlyphInsertGlyphs,
    fGlyphInsertCharacters,
    fGlyphCompleteComposites,
    fGlyphDecomposeComposites,
    fOutlinePosition,
    fOutlineMove,
    fOutlineRotate,
    fOutlineScale,
    fOutlineMirror,
    fOutlineSkew,
    fOutlineOnOffCurve,
    fOutlineOptimize,
    fOutlineFixContourDirection,
    fOutlineRound,
    fOutlineJoinContours,
    fMetricsLeftSideBearing,
    fMetricsWidth,
    fMetricsBearings,
    fMetricsCenterGlyph,
    fEffectsItalic,
    fEffectsBold,
    fEffectsThin,
    fEffectsHollow,
    fEffectsInverse,
    fEffectsRandomPointMovement,
    fEffectsRandomOnOffCurve,
    fOtherComments,
};
inline constexpr int kFeatureCount = fOtherComments + 1;

// The localized caption of a kind, and of a group 1..5 (empty outside).
QString FeatureCaption(TFeature aFeature);
int FeatureGroup(TFeature aFeature);
QString FeatureGroupCaption(int aGroup);
// The element name of a kind; fNone when no kind has the name (compared
// ignoring case).
QString FeatureElementName(TFeature aFeature);
TFeature FeatureByElementName(const QString &aName);
void RegisterTransformSnippets();

// The generator random point movement draws from: 0 .. aRange - 1 (0 for a
// range of 0 or less). Shared by the whole program; seeded for repeatable runs.
int TransformRandom(int aRange);
void SetTransformRandomSeed(quint32 aSeed);

// One parameter of a step: its element name, its value form in the file and
// the field that holds it.
enum class TParamForm { pfInteger, pfReal4, pfReal2, pfBoolean, pfPercentText, pfXmlText };

struct TTransformParam {
    QString fName;
    TParamForm fForm;
    void *fField;

    int &Int() const { return *static_cast<int *>(fField); }
    double &Real() const { return *static_cast<double *>(fField); }
    bool &Bool() const { return *static_cast<bool *>(fField); }
    QString &Text() const { return *static_cast<QString *>(fField); }
};

class TBaseTransformFeature {
public:
    virtual ~TBaseTransformFeature();
    TBaseTransformFeature(const TBaseTransformFeature &) = delete;
    TBaseTransformFeature &operator=(const TBaseTransformFeature &) = delete;

    TFeature Feature() const { return fFeature; }
    QString Caption() const { return FeatureCaption(fFeature); }
    QString GetName() const { return FeatureElementName(fFeature); }

    // The parameters in their written order.
    virtual QList<TTransformParam> Params() { return {}; }
    QList<TTransformParam> Params() const { return const_cast<TBaseTransformFeature *>(this)->Params(); }
    // One parameter element: its name compared ignoring case, its text
    // converted; an unknown name raises "Unknown attribute <%s> at <%s>".
    virtual void ReadXMLProperty(const QString &aName, const QString &aText);
    // The parameter lines, each "      <Name>value</Name>" and CR LF.
    void AddToXMLString(QString &aText) const;

    virtual QString ToFullString() const = 0;
    // At most 200 characters: the script list's text.
    QString ToShortString() const { return ToFullString().left(200); }

    // Every master layer of the glyph.
    void Perform(TFontContainer &aFont, int aGlyphIndex);
    // The glyph's layers that aTarget chooses; aLayer serves stActiveLayer.
    void Perform(TFontContainer &aFont, int aGlyphIndex, TSelectionTarget aTarget, const TBaseLayer *aLayer);

protected:
    explicit TBaseTransformFeature(TFeature aFeature) : fFeature(aFeature) {}

    // Acts on fGlyphLayer; fMetricsInstance holds the font metrics there.
    virtual void DoPerform() {}
    void PerformOnLayer(TFontContainer &aFont, TGlyphContainer &aGlyph, TGlyphLayerMaster &aLayer);

    // Values taken from the layer as it is now, rounded halves to even.
    int LSB() const;
    int RSB() const;
    int AW() const;
    TDoubleRect InkBox() const;
    // The outline moves horizontally, with the glyph's anchors on the layer,
    // so that its left bearing is aLeft.
    void MoveToLeftBearing(int aLeft);
    // That, and the advance becomes aLeft + ink width + aRight, never below 0.
    void SetSideBearings(int aLeft, int aRight);
    // Every element and the glyph's anchors on the layer.
    void TransformAll(const TCM &aMatrix);
    // Every point of every path contour; components and anchors stay.
    void TransformPaths(const TCM &aMatrix);

    TFeature fFeature;
    TFontContainer *fFontContainer = nullptr;
    TGlyphContainer *fGlyph = nullptr;
    TGlyphLayerMaster *fGlyphLayer = nullptr;
    TMetricsInstance *fMetricsInstance = nullptr;
};

// A new step of the kind with its defaults; nil for fNone.
std::unique_ptr<TBaseTransformFeature> CreateTransformFeature(TFeature aFeature);

// Rounded to the nearest whole number, halves to the even neighbour.
int RoundHalfEven(double aValue);

// --- Steps with a reference point ---

class TTransformFeatureAround : public TBaseTransformFeature {
public:
    int AroundType = 0;
    int AroundXPos = 0;
    int AroundYPos = 0;
    int AroundCornerValue = ckLeftTop;

    TCornerKind AroundCorner() const { return TCornerKind(AroundCornerValue); }
    QString AroundString() const;
    QList<TTransformParam> Params() override;

protected:
    using TBaseTransformFeature::TBaseTransformFeature;
    // Types 0 to 2; any other type gives the centre of bearings.
    TCoordinatePoint ReferencePoint() const;
};

class TTransformFeatureOutlineRotate : public TTransformFeatureAround {
public:
    TTransformFeatureOutlineRotate();
    double Angle = 10.0;
    QList<TTransformParam> Params() override;
    void ReadXMLProperty(const QString &aName, const QString &aText) override;
    QString ToFullString() const override;

protected:
    void DoPerform() override;
};

class TTransformFeatureOutlineScale : public TTransformFeatureAround {
public:
    TTransformFeatureOutlineScale();
    double Horizontal = 100.0;
    double Vertical = 100.0;
    bool PreserveBearings = false;
    QList<TTransformParam> Params() override;
    QString ToFullString() const override;

protected:
    void DoPerform() override;
};

class TTransformFeatureOutlineSkew : public TTransformFeatureAround {
public:
    TTransformFeatureOutlineSkew();
    double Horizontal = 20.0;
    double Vertical = 0.0;
    // What the wizard stores: above 180 less 360, then clamped to -75..75.
    void SetHorizontal(double aValue) { Horizontal = ClampedAngle(aValue); }
    void SetVertical(double aValue) { Vertical = ClampedAngle(aValue); }
    static double ClampedAngle(double aValue);
    QList<TTransformParam> Params() override;
    void ReadXMLProperty(const QString &aName, const QString &aText) override;
    QString ToFullString() const override;

protected:
    void DoPerform() override;
};

// --- Steps without parameters ---

class TTransformFeatureNoSettings : public TBaseTransformFeature {
public:
    explicit TTransformFeatureNoSettings(TFeature aFeature) : TBaseTransformFeature(aFeature) {}
    QString ToFullString() const override { return Caption(); }

protected:
    void DoPerform() override;
};

// --- Thickness effects ---

class TTransformFeatureEffectsThickness : public TBaseTransformFeature {
public:
    int Horizontal = 0;
    int Vertical = 0;
    bool PreserveBearings = false;
    QList<TTransformParam> Params() override;
    QString ToFullString() const override;

protected:
    TTransformFeatureEffectsThickness(TFeature aFeature, int aHorizontal, int aVertical);
    void DoPerform() override;
};

class TTransformFeatureEffectsBold : public TTransformFeatureEffectsThickness {
public:
    TTransformFeatureEffectsBold() : TTransformFeatureEffectsThickness(fEffectsBold, 25, 20) {}
    bool UpdateMetrics = false;
    QList<TTransformParam> Params() override;
    QString ToFullString() const override;
};

class TTransformFeatureEffectsThin : public TTransformFeatureEffectsThickness {
public:
    TTransformFeatureEffectsThin() : TTransformFeatureEffectsThickness(fEffectsThin, 10, 10) {}
};

class TTransformFeatureEffectsHollow : public TTransformFeatureEffectsThickness {
public:
    TTransformFeatureEffectsHollow() : TTransformFeatureEffectsThickness(fEffectsHollow, 30, 30) {}
};

// --- Steps with parameters of their own ---

class TTransformFeatureOutlinePosition : public TBaseTransformFeature {
public:
    TTransformFeatureOutlinePosition() : TBaseTransformFeature(fOutlinePosition) {}
    int Coverage = 0;
    int Horizontal = 0;
    int Vertical = 0;
    int AroundCornerValue = ckLeftTop;
    TCornerKind AroundCorner() const { return TCornerKind(AroundCornerValue); }
    QString AroundString() const;
    TCoverageKind CoverageKind() const;
    QList<TTransformParam> Params() override;
    QString ToFullString() const override;

protected:
    void DoPerform() override;
};

class TTransformFeatureOutlineMove : public TBaseTransformFeature {
public:
    TTransformFeatureOutlineMove() : TBaseTransformFeature(fOutlineMove) {}
    int Horizontal = 0;
    int Vertical = 0;
    QList<TTransformParam> Params() override;
    QString ToFullString() const override;

protected:
    void DoPerform() override;
};

class TTransformFeatureOutlineMirror : public TBaseTransformFeature {
public:
    TTransformFeatureOutlineMirror() : TBaseTransformFeature(fOutlineMirror) {}
    bool Horizontal = true;
    bool Vertical = false;
    bool PreserveBearings = false;
    QList<TTransformParam> Params() override;
    QString ToFullString() const override;

protected:
    void DoPerform() override;
};

class TTransformFeatureOutlineOnOffCurve : public TBaseTransformFeature {
public:
    TTransformFeatureOutlineOnOffCurve() : TBaseTransformFeature(fOutlineOnOffCurve) {}
    bool OnCurve = false;
    QList<TTransformParam> Params() override;
    QString ToFullString() const override;

protected:
    void DoPerform() override;
};

class TTransformFeatureMetricsWidth : public TBaseTransformFeature {
public:
    TTransformFeatureMetricsWidth() : TBaseTransformFeature(fMetricsWidth) {}
    int WidthType = 0;
    double Width = 1500.0;
    int Adjust = 0;
    QList<TTransformParam> Params() override;
    QString ToFullString() const override;

protected:
    void DoPerform() override;
};

class TTransformFeatureMetricsBearings : public TBaseTransformFeature {
public:
    TTransformFeatureMetricsBearings() : TBaseTransformFeature(fMetricsBearings) {}
    int LeftSideValue = 0;
    int LeftSideType = 0;
    int RightSideValue = 0;
    int RightSideType = 0;
    QList<TTransformParam> Params() override;
    QString ToFullString() const override;

protected:
    void DoPerform() override;
};

class TTransformFeatureEffectsItalic : public TBaseTransformFeature {
public:
    TTransformFeatureEffectsItalic() : TBaseTransformFeature(fEffectsItalic) {}
    double Angle = 12.0;
    bool UpdateMetrics = false;
    bool PreserveBearings = false;
    QList<TTransformParam> Params() override;
    QString ToFullString() const override;

protected:
    void DoPerform() override;
};

class TTransformFeatureEffectsRandomMovePoints : public TBaseTransformFeature {
public:
    TTransformFeatureEffectsRandomMovePoints() : TBaseTransformFeature(fEffectsRandomPointMovement) {}
    int MoveType = 0;
    int MaxHorizontal = 100;
    int MaxVertical = 100;
    QList<TTransformParam> Params() override;
    QString ToFullString() const override;

protected:
    void DoPerform() override;
};

// Override range by code points and insert characters (a character
// selection text); override range by glyph names and insert glyphs (glyph
// names or definitions with ranges).
class TTransformFeatureGlyphText : public TBaseTransformFeature {
public:
    explicit TTransformFeatureGlyphText(TFeature aFeature);
    QString Text;
    // Insert glyphs: ranges expand; insert characters: the new glyphs become
    // the range.
    bool Flag = false;
    QList<TTransformParam> Params() override;
    QString ToFullString() const override { return Caption() + u' ' + Text; }
};

class TTransformFeatureGlyphOverrideRangeByCodepoints : public TTransformFeatureGlyphText {
public:
    TTransformFeatureGlyphOverrideRangeByCodepoints() : TTransformFeatureGlyphText(fGlyphOverrideRangeByCodepoints) {}
};

class TTransformFeatureGlyphOverrideRangeByGlyphNames : public TTransformFeatureGlyphText {
public:
    TTransformFeatureGlyphOverrideRangeByGlyphNames() : TTransformFeatureGlyphText(fGlyphOverrideRangeByGlyphNames) {}
};

class TTransformFeatureGlyphInsertGlyphs : public TTransformFeatureGlyphText {
public:
    TTransformFeatureGlyphInsertGlyphs() : TTransformFeatureGlyphText(fGlyphInsertGlyphs) { Flag = true; }
};

class TTransformFeatureGlyphInsertCharacters : public TTransformFeatureGlyphText {
public:
    TTransformFeatureGlyphInsertCharacters() : TTransformFeatureGlyphText(fGlyphInsertCharacters) {}
};

class TTransformFeatureGlyphCompleteComposites : public TBaseTransformFeature {
public:
    TTransformFeatureGlyphCompleteComposites() : TBaseTransformFeature(fGlyphCompleteComposites) {}
    int Mechanism = 3;
    QList<TTransformParam> Params() override;
    QString ToFullString() const override;
};

class TTransformFeatureOtherComments : public TBaseTransformFeature {
public:
    TTransformFeatureOtherComments();
    QString Content;
    QList<TTransformParam> Params() override;
    QString ToFullString() const override;
};

} // namespace vt
