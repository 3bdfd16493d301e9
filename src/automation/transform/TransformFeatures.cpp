/*
 * Implements the steps of a glyph transformation script: their names and captions, their
 * parameters as XML text, and the work they do on a glyph layer. CreateTransformFeature makes the
 * object for a kind, ReadXMLProperty fills its fields through the pointers that Params returns,
 * and AddToXMLString writes them back. Perform chooses the layers of a glyph, and PerformOnLayer
 * sets the current font, glyph, layer and metrics before it calls DoPerform. Helpers such as LSB,
 * InkBox, SetSideBearings and TransformAll work on that current state, so they need PerformOnLayer
 * to have set it. The random generator keeps one seed for the whole program.
 */
#include "automation/transform/TransformFeatures.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "framework/ValueFormat.h"
#include "framework/localization/LanguageManager.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMasters.h"
#include "model/variations/MetricsInstance.h"
#include "model/vocabulary/FontDataTypes.matrix.h"

#include <array>
#include <cmath>

namespace vt {

namespace {

// fElement is the name in the script and is compared without regard to case; fGroup counts from 1,
// with 0 for no group.
struct TFeatureInfo {
    const char *fElement;
    int fGroup;
    TSnippetRec fCaption;
};

// By TFeature value; fNone has neither name nor caption.
const std::array<TFeatureInfo, kFeatureCount> &featureTable()
{
    // Rows are found by indexing with the TFeature value, so their order has to follow the
    // enumeration. A surplus row fails to compile, but a missing one does not: the rows after the
    // gap would shift and the last would be left zeroed.
    static const std::array<TFeatureInfo, kFeatureCount> table{{
        {"", 0, {}},
        {"GlyphOverrideRange", 1, {"Transform.Glyph.OverrideRangeByCodepoints", "Override Range by Codepoints"}},
        {"GlyphOverrideRangeGN", 1, {"Transform.Glyph.OverrideRangeByGlyphNames", "Override Range by Glyph Names"}},
        {"GlyphInsertGlyphs", 1, {"Transform.Glyph.InsertGlyphs", "Insert Glyphs"}},
        {"GlyphInsertCharacters", 1, {"Transform.Glyph.InsertCharacters", "Insert Characters"}},
        {"GlyphCompleteComposites", 1, {"Transform.Glyph.CompleteComposites", "Complete Composites"}},
        {"GlyphDecompose", 1, {"Transform.Glyph.DecomposeComposites", "Decompose Composites"}},
        {"OutlinePosition", 2, {"Transform.Outlines.Position", "Position"}},
        {"OutlineMove", 2, {"Transform.Outlines.Move", "Move"}},
        {"OutlineRotate", 2, {"Transform.Outlines.Rotate", "Rotate"}},
        {"OutlineScale", 2, {"Transform.Outlines.Scale", "Scale"}},
        {"OutlineMirror", 2, {"Transform.Outlines.Mirror", "Mirror"}},
        {"OutlineSkew", 2, {"Transform.Outlines.Skew", "Skew"}},
        {"OutlineOnOffCurve", 2, {"Transform.Outlines.OnOffCurve", "On/Off Curve"}},
        {"OutlineOptimize", 2, {"Transform.Outlines.Optimize", "Optimize"}},
        {"OutlineFixContourDirection", 2, {"Transform.Outlines.FixContourDirection", "Fix Contour Direction"}},
        {"OutlineRound", 2, {"Transform.Outlines.Round", "Round X/Y Coordinates"}},
        {"OutlineJoinContours", 2, {"Transform.Outlines.JoinContours", "Join Contours"}},
        {"MetricsLeftSideBearing", 3, {"Transform.Metrics.LeftSideBearing", "Left Side Bearing"}},
        {"MetricsWidth", 3, {"Transform.Metrics.Width", "Width"}},
        {"MetricsBearings", 3, {"Transform.Metrics.Bearings", "Bearings"}},
        {"MetricsCenterGlyph", 3, {"Transform.Metrics.CenterGlyph", "Center Glyph"}},
        {"EffectsItalic", 4, {"Transform.Effects.Italic", "Italic"}},
        {"EffectsBold", 4, {"Transform.Effects.Bold", "Bold"}},
        {"EffectsThin", 4, {"Transform.Effects.Thin", "Thin"}},
        {"EffectsHollow", 4, {"Transform.Effects.Hollow", "Hollow"}},
        {"EffectsInverse", 4, {"Transform.Effects.Inverse", "Inverse"}},
        {"EffectsRandomMovePoints", 4, {"Transform.Effects.RandomPointMovement", "Random Point Movement"}},
        {"EffectsRandomOnOffCurve", 4, {"Transform.Effects.RandomOnOffCurve", "Random On/Off Curve"}},
        {"OtherComments", 5, {"Transform.Other.Comments", "Comments"}},
    }};
    return table;
}

const std::array<TSnippetRec, 5> &groupCaptions()
{
    // Stands in the order of the group numbers; FeatureGroupCaption subtracts 1 to get the index.
    static const std::array<TSnippetRec, 5> groups{{
        {"Transform.Glyph", "Characters and Glyphs"},
        {"Transform.Outlines", "Outlines"},
        {"Transform.Metrics", "Metrics"},
        {"Transform.Effects", "Effects"},
        {"Transform.Other", "Other"},
    }};
    return groups;
}

bool validFeature(TFeature aFeature)
{
    return aFeature > fNone && aFeature < kFeatureCount;
}

// The state of the shared generator: a linear congruential sequence, so that
// a seeded run moves the same points the same way on every platform.
quint32 gRandomSeed = 0;

// (a, b, c, d, e, f): x' = a·x + b·y + c, y' = d·x + e·y + f.
TCM affine(double a, double b, double c, double d, double e, double f)
{
    TCM m;
    m[0] = a;
    m[1] = b;
    m[2] = c;
    m[3] = d;
    m[4] = e;
    m[5] = f;
    return m;
}

TCM translation(double aDx, double aDy)
{
    return affine(1, 0, aDx, 0, 1, aDy);
}

TCM scaleAbout(double aSx, double aSy, const TCoordinatePoint &aPoint)
{
    // The offset p - p * s keeps the reference point in place. With a factor of 2 about X = 100
    // the offset is -100, so 100 stays at 100 and 150 goes to 200.
    return affine(aSx, 0, aPoint.X - aPoint.X * aSx, 0, aSy, aPoint.Y - aPoint.Y * aSy);
}

int toInteger(const QString &aText)
{
    // The whole trimmed text has to be a decimal integer: " 12 " gives 12, while an empty text or
    // "12.5" throws.
    bool ok = false;
    const int value = aText.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(aText));
    return value;
}

QString percentEscaped(const QString &aText)
{
    QString text = aText;
    // Done first, so that a CR belonging to a line break is not escaped; only a CR standing alone
    // becomes a sequence. formattedValue turns the remaining LF into CR LF afterwards.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString result;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\r': result += QStringLiteral("%#xD;"); break;
        // The percent sign needs a sequence of its own, or text that happens to contain "%lt;"
        // would come back as "<". It is written as "%pc;lt;", and percentUnescaped restores the
        // original because it does not look at its own output again.
        case '%': result += QStringLiteral("%pc;"); break;
        case '&': result += QStringLiteral("%amp;"); break;
        case '<': result += QStringLiteral("%lt;"); break;
        case '>': result += QStringLiteral("%gt;"); break;
        default: result += c;
        }
    }
    return result;
}

QString percentUnescaped(const QString &aText)
{
    static const QList<std::pair<QString, QString>> sequences{
        {QStringLiteral("%pc;"), QStringLiteral("%")},  {QStringLiteral("%amp;"), QStringLiteral("&")},
        {QStringLiteral("%lt;"), QStringLiteral("<")},  {QStringLiteral("%gt;"), QStringLiteral(">")},
        {QStringLiteral("%#xD;"), QStringLiteral("\r")},
    };
    QString result;
    // Holds the text from the last percent sign on until a semicolon decides whether it is a known
    // sequence; empty means plain copying.
    QString pending;
    for (QChar c : aText) {
        // A second percent sign shows that the first began no sequence, so the collected text goes
        // out unchanged: "50% %lt;" becomes "50% <".
        if (c == u'%') {
            result += pending;
            pending = c;
        } else if (!pending.isEmpty()) {
            pending += c;
            if (c == u';') {
                // An unknown sequence stays as it was written, percent sign and semicolon
                // included.
                QString replaced = pending;
                for (const auto &[sequence, character] : sequences)
                    if (pending == sequence)
                        replaced = character;
                result += replaced;
                pending.clear();
            }
        } else {
            result += c;
        }
    }
    // Text that ends inside a possible sequence is kept, so "100%" survives.
    result += pending;
    // A file of an older writer escaped the CR of each line break and wrote
    // the break as well: one break, not an empty line, was meant.
    result.replace(QStringLiteral("\r\r\n"), QStringLiteral("\r\n"));
    return result;
}

QString xmlEscaped(const QString &aText)
{
    // Building a new string character by character keeps the ampersand of an entity just written
    // from being escaped again.
    QString result;
    for (QChar c : aText) {
        switch (c.unicode()) {
        case '"': result += QStringLiteral("&quot;"); break;
        case '&': result += QStringLiteral("&amp;"); break;
        case '\'': result += QStringLiteral("&apos;"); break;
        case '<': result += QStringLiteral("&lt;"); break;
        case '>': result += QStringLiteral("&gt;"); break;
        default: result += c;
        }
    }
    return result;
}

// Every line break of a value as the file writes it: CR LF.
QString fileLineBreaks(QString aText)
{
    // Existing CR LF pairs are reduced first; otherwise the second replacement would turn them
    // into CR CR LF.
    aText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    aText.replace(u'\n', QStringLiteral("\r\n"));
    return aText;
}

QString formattedValue(const TTransformParam &aParam)
{
    switch (aParam.fForm) {
    case TParamForm::pfInteger: return QString::number(aParam.Int());
    // QString::number ignores the user's locale, so the file has a decimal point everywhere: 12.5
    // is written as 12.5000 here and as 12.50 in the form below.
    case TParamForm::pfReal4: return QString::number(aParam.Real(), 'f', 4);
    case TParamForm::pfReal2: return QString::number(aParam.Real(), 'f', 2);
    case TParamForm::pfBoolean: return aParam.Bool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case TParamForm::pfPercentText: return fileLineBreaks(percentEscaped(aParam.Text()));
    case TParamForm::pfXmlText: return fileLineBreaks(xmlEscaped(aParam.Text()));
    }
    return QString();
}

// Writes through the reference the parameter holds, and so into the field of the step itself. A
// malformed integer throws, but a boolean does not: whatever differs from TRUE, such as "1",
// counts as false. Percent text is decoded here, XML text is stored as it comes.
void storeValue(const TTransformParam &aParam, const QString &aText)
{
    switch (aParam.fForm) {
    case TParamForm::pfInteger: aParam.Int() = toInteger(aText); break;
    case TParamForm::pfReal4:
    case TParamForm::pfReal2: aParam.Real() = StrToFloatInvariant(aText); break;
    case TParamForm::pfBoolean: aParam.Bool() = aText.compare(u"TRUE", Qt::CaseInsensitive) == 0; break;
    case TParamForm::pfPercentText: aParam.Text() = percentUnescaped(aText); break;
    case TParamForm::pfXmlText: aParam.Text() = aText; break;
    }
}

// "LT", "T", "RT", "L", "M", "R", "LB", "B" or "RB"; empty for another value.
QString cornerCode(int aCorner)
{
    static const std::array<const char *, 9> corners{"LT", "T", "RT", "L", "M", "R", "LB", "B", "RB"};
    // The codes run row by row from the top left, so 4 is "M" and 8 is "RB".
    return aCorner >= 0 && aCorner < 9 ? QString::fromLatin1(corners[std::size_t(aCorner)]) : QString();
}

QString realText(const char *aFormat, double aValue)
{
    return QString::asprintf(aFormat, aValue);
}

} // namespace

// --- Kinds, captions and names ---

QString FeatureCaption(TFeature aFeature)
{
    return validFeature(aFeature) ? SnippetText(featureTable()[aFeature].fCaption) : QString();
}

int FeatureGroup(TFeature aFeature)
{
    return validFeature(aFeature) ? featureTable()[aFeature].fGroup : 0;
}

QString FeatureGroupCaption(int aGroup)
{
    // The range test also catches the 0 that FeatureGroup returns for an invalid kind.
    return aGroup >= 1 && aGroup <= 5 ? SnippetText(groupCaptions()[std::size_t(aGroup - 1)]) : QString();
}

QString FeatureElementName(TFeature aFeature)
{
    return validFeature(aFeature) ? QString::fromLatin1(featureTable()[aFeature].fElement) : QString();
}

TFeature FeatureByElementName(const QString &aName)
{
    // Starts after fNone, whose element name is empty and would match an empty aName.
    for (int f = fNone + 1; f < kFeatureCount; ++f)
        if (aName.compare(QLatin1String(featureTable()[f].fElement), Qt::CaseInsensitive) == 0)
            return TFeature(f);
    return fNone;
}

void RegisterTransformSnippets()
{
    for (int f = fNone + 1; f < kFeatureCount; ++f)
        RegisterSnippet(featureTable()[f].fCaption);
    for (const TSnippetRec &group : groupCaptions())
        RegisterSnippet(group);
}

int TransformRandom(int aRange)
{
    // Unsigned arithmetic wraps at 32 bits, which is the modulus of the sequence. The state moves
    // on even when aRange is zero or negative, so such a call still shifts the numbers that
    // follow.
    gRandomSeed = gRandomSeed * 134775813u + 1u;
    // Scales the state to 0 through aRange - 1 by taking the upper half of a 64-bit product. From
    // seed 0 with a range of 100 the states are 1 and 134775814, and the results 0 and 3.
    return aRange <= 0 ? 0 : int((quint64(gRandomSeed) * quint64(aRange)) >> 32);
}

void SetTransformRandomSeed(quint32 aSeed)
{
    // The same seed repeats the same numbers only if the calls after it come in the same order
    // with the same count.
    gRandomSeed = aSeed;
}

int RoundHalfEven(double aValue)
{
    // Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4
    // and -2.5 gives -2. A changed floating-point rounding mode would change this too.
    return int(std::nearbyint(aValue));
}

std::unique_ptr<TBaseTransformFeature> CreateTransformFeature(TFeature aFeature)
{
    switch (aFeature) {
    case fNone: return nullptr;
    case fGlyphOverrideRangeByCodepoints: return std::make_unique<TTransformFeatureGlyphOverrideRangeByCodepoints>();
    case fGlyphOverrideRangeByGlyphNames: return std::make_unique<TTransformFeatureGlyphOverrideRangeByGlyphNames>();
    case fGlyphInsertGlyphs: return std::make_unique<TTransformFeatureGlyphInsertGlyphs>();
    case fGlyphInsertCharacters: return std::make_unique<TTransformFeatureGlyphInsertCharacters>();
    case fGlyphCompleteComposites: return std::make_unique<TTransformFeatureGlyphCompleteComposites>();
    case fOutlinePosition: return std::make_unique<TTransformFeatureOutlinePosition>();
    case fOutlineMove: return std::make_unique<TTransformFeatureOutlineMove>();
    case fOutlineRotate: return std::make_unique<TTransformFeatureOutlineRotate>();
    case fOutlineScale: return std::make_unique<TTransformFeatureOutlineScale>();
    case fOutlineMirror: return std::make_unique<TTransformFeatureOutlineMirror>();
    case fOutlineSkew: return std::make_unique<TTransformFeatureOutlineSkew>();
    case fOutlineOnOffCurve: return std::make_unique<TTransformFeatureOutlineOnOffCurve>();
    case fMetricsWidth: return std::make_unique<TTransformFeatureMetricsWidth>();
    case fMetricsBearings: return std::make_unique<TTransformFeatureMetricsBearings>();
    case fEffectsItalic: return std::make_unique<TTransformFeatureEffectsItalic>();
    case fEffectsBold: return std::make_unique<TTransformFeatureEffectsBold>();
    case fEffectsThin: return std::make_unique<TTransformFeatureEffectsThin>();
    case fEffectsHollow: return std::make_unique<TTransformFeatureEffectsHollow>();
    case fEffectsRandomPointMovement: return std::make_unique<TTransformFeatureEffectsRandomMovePoints>();
    case fOtherComments: return std::make_unique<TTransformFeatureOtherComments>();
    // These kinds have no fields to store and share one class, which keeps the kind and branches
    // on it in DoPerform.
    case fGlyphDecomposeComposites:
    case fOutlineOptimize:
    case fOutlineFixContourDirection:
    case fOutlineRound:
    case fOutlineJoinContours:
    case fMetricsLeftSideBearing:
    case fMetricsCenterGlyph:
    case fEffectsInverse:
    case fEffectsRandomOnOffCurve: return std::make_unique<TTransformFeatureNoSettings>(aFeature);
    }
    return nullptr;
}

// --- The base ---

TBaseTransformFeature::~TBaseTransformFeature() = default;

void TBaseTransformFeature::ReadXMLProperty(const QString &aName, const QString &aText)
{
    // The first parameter whose name matches wins. Steps that still accept names from older
    // scripts test those in their own override and pass the rest on to this method, where an
    // unknown name is an error.
    for (const TTransformParam &param : Params())
        if (aName.compare(param.fName, Qt::CaseInsensitive) == 0) {
            storeValue(param, aText);
            return;
        }
    throw ETransformScriptError(QStringLiteral("Unknown attribute <%1> at <%2>").arg(aName, GetName()));
}

void TBaseTransformFeature::AddToXMLString(QString &aText) const
{
    // The order of Params is the order in the file. The two-argument form of arg fills both places
    // in one pass, so a "%1" inside a value is not taken for a placeholder.
    for (const TTransformParam &param : Params())
        aText += QStringLiteral("      <%1>%2</%1>\r\n").arg(param.fName, formattedValue(param));
}

void TBaseTransformFeature::Perform(TFontContainer &aFont, int aGlyphIndex)
{
    Perform(aFont, aGlyphIndex, stAllLayers, nullptr);
}

void TBaseTransformFeature::Perform(TFontContainer &aFont, int aGlyphIndex, TSelectionTarget aTarget,
                                    const TBaseLayer *aLayer)
{
    TGlyphContainer &glyph = *aFont.Items(aGlyphIndex);
    // The layers are gathered before the first one is changed, so the choice does not shift while
    // the step runs. A target without a case, or an active layer the glyph does not have, leaves
    // the list empty and nothing happens.
    QList<TGlyphLayerMaster *> layers;
    const TGlyphLayers &all = glyph.Layers();
    switch (aTarget) {
    case stActiveLayer:
        if (TGlyphLayerMaster *layer = all.FindByLayer(aLayer))
            layers << layer;
        break;
    case stAllLayers:
    case stVisibleLayers:
        for (int i = 0; i < all.Count(); ++i)
            if (aTarget == stAllLayers || all.Items(i)->Master()->Visible())
                layers << all.Items(i);
        break;
    default: break;
    }
    for (TGlyphLayerMaster *layer : layers)
        PerformOnLayer(aFont, glyph, *layer);
}

// Sets up the state DoPerform and its helpers read, runs the step and cleans up. The hinting data
// goes first, because it was made for the outline as it was before the step.
void TBaseTransformFeature::PerformOnLayer(TFontContainer &aFont, TGlyphContainer &aGlyph, TGlyphLayerMaster &aLayer)
{
    fFontContainer = &aFont;
    fGlyph = &aGlyph;
    fGlyphLayer = &aLayer;
    aLayer.Outline()->RemoveHintingData();
    // This local pointer owns the metrics; fMetricsInstance only borrows them and is valid just
    // during DoPerform.
    const std::unique_ptr<TMetricsInstance> metrics = aFont.FontMasters().MetricsNeeded(*aLayer.GetBaseLayer());
    fMetricsInstance = metrics.get();
    try {
        DoPerform();
    } catch (...) {
        // The metrics are destroyed while the exception leaves this function, so the borrowed
        // pointer has to be reset on this path as well.
        fMetricsInstance = nullptr;
        throw;
    }
    fMetricsInstance = nullptr;
    aLayer.ClearSelections();
}

int TBaseTransformFeature::LSB() const
{
    // Whole units, like the script's integer parameters; steps that restore or exchange bearings
    // therefore work with rounded values.
    return RoundHalfEven(fGlyphLayer->Metrics().ValueLSB());
}

int TBaseTransformFeature::RSB() const
{
    return RoundHalfEven(fGlyphLayer->Metrics().ValueRSB());
}

int TBaseTransformFeature::AW() const
{
    return RoundHalfEven(fGlyphLayer->Metrics().ValueAW());
}

TDoubleRect TBaseTransformFeature::InkBox() const
{
    return fGlyphLayer->Outline()->BoundingBoxInk();
}

void TBaseTransformFeature::MoveToLeftBearing(int aLeft)
{
    // Uses the exact bearing rather than the rounded LSB(): from 49.6 to 50 the outline moves by
    // 0.4, where the rounded value would give no move at all.
    const double move = aLeft - fGlyphLayer->Metrics().ValueLSB();
    if (move != 0)
        TransformAll(translation(move, 0));
}

void TBaseTransformFeature::SetSideBearings(int aLeft, int aRight)
{
    MoveToLeftBearing(aLeft);
    const TDoubleRect ink = InkBox();
    // The advance width follows from the ink: a left bearing of 50, ink 400 wide and a right
    // bearing of 60 give 510. The left side has to be set first, as the width is counted from
    // there.
    fGlyphLayer->Metrics().InitAW(aLeft + (ink.Right - ink.Left) + aRight);
}

void TBaseTransformFeature::TransformAll(const TCM &aMatrix)
{
    fGlyphLayer->Outline()->TransMatrix(aMatrix);
    // The anchors of this glyph and layer get the same matrix, so they keep their place relative
    // to the outline.
    fFontContainer->GetFeatureSet().Anchors().TransMatrix(fGlyph->GetGlyphIndex(), fGlyphLayer->GetBaseLayer(),
                                                          aMatrix);
    fFontContainer->AnchorsChanged();
}

// Unlike TransformAll this changes only elements that are paths; other elements and the anchors
// stay where they are. Rotating and skewing use it.
void TBaseTransformFeature::TransformPaths(const TCM &aMatrix)
{
    TOutlineElements &elements = fGlyphLayer->Outline()->Elements();
    for (int i = 0; i < elements.Count(); ++i)
        if (TOutlinePath *path = elements[i]->AsPath())
            path->Contour().TransMatrix(aMatrix);
    // The contours were changed directly, past the outline, so it is told once after the loop.
    fGlyphLayer->Outline()->Changed();
}

// --- Reference point ---

QString TTransformFeatureAround::AroundString() const
{
    // Scaling also knows type 3, one corner per contour; like other values without a case it adds
    // no text.
    switch (AroundType) {
    case 0: return QStringLiteral("Center");
    case 1: return cornerCode(AroundCornerValue);
    case 2: return QStringLiteral("(%1, %2)").arg(AroundXPos).arg(AroundYPos);
    default: return QString();
    }
}

QList<TTransformParam> TTransformFeatureAround::Params()
{
    // The entries point at this object's fields, so the list must not outlive it. Derived steps
    // append their own parameters to these four.
    return {{QStringLiteral("AroundType"), TParamForm::pfInteger, &AroundType},
            {QStringLiteral("AroundCorner"), TParamForm::pfInteger, &AroundCornerValue},
            {QStringLiteral("AroundXPos"), TParamForm::pfInteger, &AroundXPos},
            {QStringLiteral("AroundYPos"), TParamForm::pfInteger, &AroundYPos}};
}

TCoordinatePoint TTransformFeatureAround::ReferencePoint() const
{
    switch (AroundType) {
    // The corner comes from the ink box at the time of the call, so a step has to ask for it
    // before it changes the outline.
    case 1: return CornerPointOfDoubleRect(InkBox(), AroundCorner());
    case 2: return {double(AroundXPos), double(AroundYPos)};
    default: {
        const TVariationMetrics &metrics = fMetricsInstance->Metrics();
        return {(LSB() + RSB()) / 2.0, (metrics.WinAscent() + metrics.WinDescent()) / 2.0};
    }
    }
}

// --- Rotate ---

TTransformFeatureOutlineRotate::TTransformFeatureOutlineRotate() : TTransformFeatureAround(fOutlineRotate) {}

QList<TTransformParam> TTransformFeatureOutlineRotate::Params()
{
    // Only the current name is listed, so files are written with "Angle2", while the override
    // below still reads "Angle".
    return TTransformFeatureAround::Params() << TTransformParam{QStringLiteral("Angle2"), TParamForm::pfReal4, &Angle};
}

void TTransformFeatureOutlineRotate::ReadXMLProperty(const QString &aName, const QString &aText)
{
    // Older scripts hold hundredths of a degree.
    if (aName.compare(u"Angle", Qt::CaseInsensitive) == 0)
        Angle = toInteger(aText) / 100.0;
    else
        TTransformFeatureAround::ReadXMLProperty(aName, aText);
}

QString TTransformFeatureOutlineRotate::ToFullString() const
{
    // Shows the stored angle with its sign turned, the same sign DoPerform calculates with.
    return Caption() + realText(" %.2f deg. ", -Angle) + AroundString();
}

void TTransformFeatureOutlineRotate::DoPerform()
{
    const TCoordinatePoint p = ReferencePoint();
    const double theta = -Angle * M_PI / 180;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // The two offsets keep the reference point fixed. An Angle of 90 gives a cosine of 0 and a
    // sine of -1, so about the origin the point (100, 0) goes to (0, -100): positive angles turn
    // clockwise with y pointing up.
    TransformPaths(affine(c, -s, p.X - p.X * c + p.Y * s, s, c, p.Y - p.X * s - p.Y * c));
}

// --- Scale ---

TTransformFeatureOutlineScale::TTransformFeatureOutlineScale() : TTransformFeatureAround(fOutlineScale) {}

QList<TTransformParam> TTransformFeatureOutlineScale::Params()
{
    return TTransformFeatureAround::Params()
           << TTransformParam{QStringLiteral("Horizontal"), TParamForm::pfReal4, &Horizontal}
           << TTransformParam{QStringLiteral("Vertical"), TParamForm::pfReal4, &Vertical}
           << TTransformParam{QStringLiteral("PreserveBearings"), TParamForm::pfBoolean, &PreserveBearings};
}

QString TTransformFeatureOutlineScale::ToFullString() const
{
    return Caption() + QString::asprintf(" (%.2f, %.2f) ", Horizontal, Vertical) + AroundString()
           + (PreserveBearings ? QStringLiteral(" preserve bearings") : QString());
}

void TTransformFeatureOutlineScale::DoPerform()
{
    // The parameters are percentages, so 100 leaves that axis as it is.
    const double sx = Horizontal / 100;
    const double sy = Vertical / 100;
    // Read before the outline is scaled, since the bearings measured afterwards would already
    // include the change.
    int left = LSB();
    int right = RSB();
    // Types 0 to 2 scale the whole outline about one point; type 3 scales contour by contour about
    // the chosen corner. Another type scales nothing, though the bearings are still set below.
    if (AroundType >= 0 && AroundType <= 2)
        fGlyphLayer->Outline()->TransMatrix(scaleAbout(sx, sy, ReferencePoint()));
    else if (AroundType == 3)
        fGlyphLayer->Outline()->DoTransformScalePerContour(sx, sy, AroundCorner());
    // Bearings grow with the horizontal factor unless they are to be preserved: at 125 percent a
    // left bearing of 50 becomes 62.5 and is rounded to 62.
    if (!PreserveBearings) {
        right = RoundHalfEven(right * sx);
        left = RoundHalfEven(sx * left);
    }
    SetSideBearings(left, right);
}

// --- Skew ---

TTransformFeatureOutlineSkew::TTransformFeatureOutlineSkew() : TTransformFeatureAround(fOutlineSkew) {}

double TTransformFeatureOutlineSkew::ClampedAngle(double aValue)
{
    // Angles above 180 are read as negative turns before the limit applies: 350 becomes -10, 200
    // becomes -160 and then -75.
    return std::clamp(aValue > 180 ? aValue - 360 : aValue, -75.0, 75.0);
}

QList<TTransformParam> TTransformFeatureOutlineSkew::Params()
{
    // The names ending in 3 hold degrees; the names without a number and those ending in 2 are
    // left to the override below, so the units cannot be mixed up.
    return TTransformFeatureAround::Params()
           << TTransformParam{QStringLiteral("Horizontal3"), TParamForm::pfReal4, &Horizontal}
           << TTransformParam{QStringLiteral("Vertical3"), TParamForm::pfReal4, &Vertical};
}

void TTransformFeatureOutlineSkew::ReadXMLProperty(const QString &aName, const QString &aText)
{
    // Older scripts hold the tangent: times 100 as an integer, or as a real.
    const auto degrees = [](double aTangent) { return std::atan(aTangent) * 180 / M_PI; };
    // A "Horizontal" of 100 is the tangent 1 and so 45 degrees; "Horizontal2" holds 1.0 for the
    // same angle.
    if (aName.compare(u"Horizontal", Qt::CaseInsensitive) == 0)
        Horizontal = degrees(toInteger(aText) / 100.0);
    else if (aName.compare(u"Vertical", Qt::CaseInsensitive) == 0)
        Vertical = degrees(toInteger(aText) / 100.0);
    else if (aName.compare(u"Horizontal2", Qt::CaseInsensitive) == 0)
        Horizontal = degrees(StrToFloatInvariant(aText));
    else if (aName.compare(u"Vertical2", Qt::CaseInsensitive) == 0)
        Vertical = degrees(StrToFloatInvariant(aText));
    else
        TTransformFeatureAround::ReadXMLProperty(aName, aText);
}

QString TTransformFeatureOutlineSkew::ToFullString() const
{
    return Caption() + QString::asprintf(" (%.2f, %.2f) ", Horizontal, Vertical) + AroundString();
}

void TTransformFeatureOutlineSkew::DoPerform()
{
    // A value read from a script goes into the field without passing ClampedAngle, so the angle is
    // limited here again. The tangent grows without bound towards 90 degrees; at 80 it is about
    // 5.67.
    const auto applied = [](double aAngle) { return std::clamp(aAngle > 180 ? aAngle - 360 : aAngle, -80.0, 80.0); };
    const double tx = std::tan(applied(Horizontal) * M_PI / 180);
    const double ty = std::tan(-applied(Vertical) * M_PI / 180);
    const TCoordinatePoint p = ReferencePoint();
    // The offsets leave the lines through the reference point in place. With 45 degrees
    // horizontally and p.Y = 100 a point at height 300 moves right by 200 and one at height 100
    // not at all.
    TransformPaths(affine(1, tx, -tx * p.Y, ty, 1, -ty * p.X));
}

// --- Position, move, mirror, on/off curve ---

QString TTransformFeatureOutlinePosition::AroundString() const
{
    return cornerCode(AroundCornerValue);
}

TCoverageKind TTransformFeatureOutlinePosition::CoverageKind() const
{
    switch (Coverage) {
    case 0: return ckBoth;
    case 1: return ckHorizontal;
    case 2: return ckVertical;
    // An unknown coverage becomes ckNone, with which DoPerform moves nothing and ToFullString
    // stays empty.
    default: return ckNone;
    }
}

QList<TTransformParam> TTransformFeatureOutlinePosition::Params()
{
    return {{QStringLiteral("Coverage"), TParamForm::pfInteger, &Coverage},
            {QStringLiteral("Horizontal"), TParamForm::pfInteger, &Horizontal},
            {QStringLiteral("Vertical"), TParamForm::pfInteger, &Vertical},
            {QStringLiteral("AroundCorner"), TParamForm::pfInteger, &AroundCornerValue}};
}

QString TTransformFeatureOutlinePosition::ToFullString() const
{
    switch (Coverage) {
    case 0: return QStringLiteral("%1 (%2, %3) %4").arg(Caption()).arg(Horizontal).arg(Vertical).arg(AroundString());
    // The dash stands for the axis this step leaves alone.
    case 1: return QStringLiteral("%1 (%2, -) %3").arg(Caption()).arg(Horizontal).arg(AroundString());
    case 2: return QStringLiteral("%1 (-, %2) %3").arg(Caption()).arg(Vertical).arg(AroundString());
    default: return QString();
    }
}

void TTransformFeatureOutlinePosition::DoPerform()
{
    const TCoordinatePoint p = CornerPointOfDoubleRect(InkBox(), AroundCorner());
    const TCoverageKind kind = CoverageKind();
    // The move is in whole units, so fractions in the outline survive: with the corner at 37.4 and
    // a target of 50 it is 13, and the corner lands at 50.4.
    const int dx = kind == ckHorizontal || kind == ckBoth ? Horizontal - RoundHalfEven(p.X) : 0;
    const int dy = kind == ckVertical || kind == ckBoth ? Vertical - RoundHalfEven(p.Y) : 0;
    if (dx != 0 || dy != 0)
        TransformAll(translation(dx, dy));
}

QList<TTransformParam> TTransformFeatureOutlineMove::Params()
{
    return {{QStringLiteral("Horizontal"), TParamForm::pfInteger, &Horizontal},
            {QStringLiteral("Vertical"), TParamForm::pfInteger, &Vertical}};
}

QString TTransformFeatureOutlineMove::ToFullString() const
{
    return QStringLiteral("%1 (%2, %3)").arg(Caption()).arg(Horizontal).arg(Vertical);
}

void TTransformFeatureOutlineMove::DoPerform()
{
    TransformAll(translation(Horizontal, Vertical));
}

QList<TTransformParam> TTransformFeatureOutlineMirror::Params()
{
    return {{QStringLiteral("Horizontal"), TParamForm::pfBoolean, &Horizontal},
            {QStringLiteral("Vertical"), TParamForm::pfBoolean, &Vertical},
            {QStringLiteral("PreserveBearings"), TParamForm::pfBoolean, &PreserveBearings}};
}

QString TTransformFeatureOutlineMirror::ToFullString() const
{
    QString text = Caption();
    if (Horizontal)
        text += QStringLiteral(" Horizontal");
    if (Vertical)
        text += QStringLiteral(" Vertical");
    if (PreserveBearings)
        text += QStringLiteral(" preserve bearings");
    return text;
}

void TTransformFeatureOutlineMirror::DoPerform()
{
    // Taken before mirroring, because both bearings are needed afterwards, either unchanged or
    // exchanged.
    const int left = LSB();
    const int right = RSB();
    const TDoubleRect ink = InkBox();
    // Mirroring about the middle of the ink leaves the ink box where it was and only turns its
    // content.
    const TCoordinatePoint centre{(ink.Left + ink.Right) / 2, (ink.Top + ink.Bottom) / 2};
    if (Horizontal)
        fGlyphLayer->Outline()->TransMatrix(scaleAbout(-1, Vertical ? -1 : 1, centre));
    else if (Vertical)
        fGlyphLayer->Outline()->TransMatrix(scaleAbout(1, -1, centre));
    // Bearings of 30 and 60 stay so when preserved; otherwise a horizontal mirror exchanges them
    // to 60 and 30. A purely vertical mirror without the option does not set them.
    if (PreserveBearings)
        SetSideBearings(left, right);
    else if (Horizontal)
        SetSideBearings(right, left);
}

QList<TTransformParam> TTransformFeatureOutlineOnOffCurve::Params()
{
    return {{QStringLiteral("OnCurve"), TParamForm::pfBoolean, &OnCurve}};
}

QString TTransformFeatureOutlineOnOffCurve::ToFullString() const
{
    return Caption() + (OnCurve ? QStringLiteral(" (On)") : QStringLiteral(" (Off)"));
}

void TTransformFeatureOutlineOnOffCurve::DoPerform()
{
    TOutlineElements &elements = fGlyphLayer->Outline()->Elements();
    for (int i = 0; i < elements.Count(); ++i) {
        TOutlinePath *path = elements[i]->AsPath();
        // Points are taken off the curve only in quadratic TrueType contours, where a run of
        // off-curve points is valid because on-curve points are implied midway between them. Cubic
        // curves need their control points in pairs. Putting points on the curve works for both.
        if (!path || (!OnCurve && path->Contour().BezierCurve() != bcQuadraticTTF))
            continue;
        TContour &contour = path->Contour();
        for (int p = 0; p < contour.Count(); ++p)
            contour.Items(p)->OnCurve = OnCurve;
    }
    fGlyphLayer->Outline()->Changed();
}

// --- Steps without parameters ---

void TTransformFeatureNoSettings::DoPerform()
{
    TOutlineBase &outline = *fGlyphLayer->Outline();
    switch (fFeature) {
    case fOutlineOptimize: outline.OptimizeContours(1.0); break;
    case fOutlineFixContourDirection: outline.CorrectContourDirections(0); break;
    case fOutlineRound:
        outline.Elements().RoundCoordinates();
        outline.Changed();
        break;
    case fGlyphDecomposeComposites: fGlyphLayer->Decompose(); break;
    case fOutlineJoinContours: {
        // Selects paths by their element index, so other elements, such as components, take no
        // part in the union.
        TElementSelection paths;
        for (int i = 0; i < outline.Elements().Count(); ++i)
            if (outline.Elements()[i]->AsPath())
                paths.AddSelection(i);
        // A union that fails leaves the contours as they were.
        try {
            fGlyphLayer->ContoursOperation(paths, opUnion, 5000);
        } catch (const std::exception &) {
        }
        outline.Changed();
        break;
    }
    case fMetricsCenterGlyph: {
        const int left = LSB();
        const int right = RSB();
        const int centred = (left + right) / 2;
        // The right side takes the remainder of the integer division, so the sum and with it the
        // width is kept: 30 and 61 become 45 and 46.
        SetSideBearings(centred, left + right - centred);
        break;
    }
    case fEffectsInverse: {
        const double x0 = RoundHalfEven(fGlyphLayer->Metrics().HorizontalOffset());
        const double w = AW();
        const TVariationMetrics &metrics = fMetricsInstance->Metrics();
        // The existing contours are reversed before the frame is added, so the frame keeps its own
        // direction. Running opposite to it, the old shapes become holes in the filled frame.
        outline.Elements().ChangeContourDirections();
        TContour &frame = outline.Elements().AddPath(bcQuadraticTTF)->Contour();
        // The frame reaches 2 units past the advance width on both sides, so that neighbouring
        // inverted glyphs overlap instead of showing a gap: with an offset of 0 and a width of 500
        // it runs from -2 to 502. The corners go clockwise from the top left, the direction of a
        // filled TrueType contour.
        frame.AddNewPointDouble(x0 - 2, metrics.WinAscent(), true);
        frame.AddNewPointDouble(x0 + w + 2, metrics.WinAscent(), true);
        frame.AddNewPointDouble(x0 + w + 2, metrics.WinDescent(), true);
        frame.AddNewPointDouble(x0 - 2, metrics.WinDescent(), true);
        outline.Changed();
        break;
    }
    default: break;
    }
}

} // namespace vt
