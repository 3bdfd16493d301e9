// The metric, effect, glyph-range and comment steps.
#include "automation/transform/TransformFeatures.h"

#include "framework/ValueFormat.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/MetricsInstance.h"
#include "model/vocabulary/FontDataTypes.matrix.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace vt {

namespace {

// " update and preserve", " update", " preserve bearings" or nothing.
QString flagEnding(bool aUpdate, bool aPreserve)
{
    // Both flags are tested first, because the combined ending is wording of its own and not the
    // two single endings joined.
    if (aUpdate && aPreserve)
        return QStringLiteral(" update and preserve");
    if (aUpdate)
        return QStringLiteral(" update");
    // With neither flag set the result is empty, so callers can append it unconditionally.
    return aPreserve ? QStringLiteral(" preserve bearings") : QString();
}

} // namespace

// --- Thickness ---

TTransformFeatureEffectsThickness::TTransformFeatureEffectsThickness(TFeature aFeature, int aHorizontal,
                                                                     int aVertical)
    : TBaseTransformFeature(aFeature), Horizontal(aHorizontal), Vertical(aVertical)
{
}

QList<TTransformParam> TTransformFeatureEffectsThickness::Params()
{
    // Each entry points straight at a field of this step, so the list is usable only while the
    // step lives. The form must match the field's C++ type: the accessors of TTransformParam cast
    // the void pointer back without checking it.
    return {{QStringLiteral("Horizontal"), TParamForm::pfInteger, &Horizontal},
            {QStringLiteral("Vertical"), TParamForm::pfInteger, &Vertical},
            {QStringLiteral("PreserveBearings"), TParamForm::pfBoolean, &PreserveBearings}};
}

QString TTransformFeatureEffectsThickness::ToFullString() const
{
    return QStringLiteral("%1 (%2, %3)").arg(Caption()).arg(Horizontal).arg(Vertical)
           + flagEnding(false, PreserveBearings);
}

void TTransformFeatureEffectsThickness::DoPerform()
{
    // The bearings are measured from the layer as it is now, so they have to be read before the
    // outline changes.
    const int left = LSB();
    const int right = RSB();
    TOutlineBase &outline = *fGlyphLayer->Outline();
    switch (fFeature) {
    case fEffectsBold: outline.ChangeThickness(Horizontal, Vertical); break;
    // Thin is the bold operation with negated amounts: the default 10, 10 is stored and shown as
    // positive but applied as -10, -10.
    case fEffectsThin: outline.ChangeThickness(-Horizontal, -Vertical); break;
    default:
        // Reached by the hollow step. It edits the element list directly, so the outline is told
        // of the change afterwards.
        outline.Elements().MakeHollow(Horizontal, Vertical);
        outline.Changed();
        break;
    }
    // This restores the bearings, not the advance, which is rebuilt from them and the new ink
    // width. With bearings 50 and 60, ink growing from 400 to 425 takes the advance from 510 to
    // 535.
    if (PreserveBearings)
        SetSideBearings(left, right);
}

QList<TTransformParam> TTransformFeatureEffectsBold::Params()
{
    // UpdateMetrics goes after the three inherited entries; the list order is the order in which
    // parameters are written.
    return TTransformFeatureEffectsThickness::Params()
           << TTransformParam{QStringLiteral("UpdateMetrics"), TParamForm::pfBoolean, &UpdateMetrics};
}

QString TTransformFeatureEffectsBold::ToFullString() const
{
    // Repeats the inherited text instead of calling it, because the base version always passes
    // false for the update flag.
    return QStringLiteral("%1 (%2, %3)").arg(Caption()).arg(Horizontal).arg(Vertical)
           + flagEnding(UpdateMetrics, PreserveBearings);
}

// --- Width and bearings ---

QList<TTransformParam> TTransformFeatureMetricsWidth::Params()
{
    return {{QStringLiteral("WidthType"), TParamForm::pfInteger, &WidthType},
            {QStringLiteral("Width"), TParamForm::pfReal2, &Width},
            {QStringLiteral("Adjust"), TParamForm::pfInteger, &Adjust}};
}

QString TTransformFeatureMetricsWidth::ToFullString() const
{
    static const std::array<const char *, 4> kinds{"fixed", "increase", "decrease", "perc."};
    static const std::array<const char *, 3> sides{" Both Sides", " Left Side", " Right Side"};
    QString text = Caption();
    // The check guards the array index; an unknown type leaves the value out of the text. Only the
    // percentage shows decimals, two of them, and the number is formatted with the default locale.
    if (WidthType >= 0 && WidthType <= 3)
        text += QStringLiteral(" (%1 %2)")
                    .arg(QString::fromLatin1(kinds[std::size_t(WidthType)]),
                         QLocale().toString(Width, 'f', WidthType == 3 ? 2 : 0));
    if (Adjust >= 0 && Adjust <= 2)
        text += QString::fromLatin1(sides[std::size_t(Adjust)]);
    return text;
}

void TTransformFeatureMetricsWidth::DoPerform()
{
    const int oldWidth = AW();
    const int oldLeft = LSB();
    int width = 0;
    // From an old advance of 1000, type 1 with 50 gives 1050, type 2 with 50 gives 950, and type 3
    // with 110 gives 1100.
    switch (WidthType) {
    case 0: width = RoundHalfEven(Width); break;
    case 1: width = RoundHalfEven(Width) + oldWidth; break;
    case 2: width = oldWidth - RoundHalfEven(Width); break;
    case 3: width = RoundHalfEven(oldWidth * Width / 100); break;
    default: break;
    }
    // The clamp comes before the left bearing is worked out, so the shift below follows the
    // advance that is really stored.
    width = std::max(width, 0);
    int left = 0;
    switch (Adjust) {
    // Half of the difference goes to the left, with halves rounded to even: 5 extra units move the
    // outline by 2 and leave 3 on the right, while 7 move it by 4.
    case 0: left = oldLeft + RoundHalfEven((width - oldWidth) / 2.0); break;
    // The left side takes the whole difference, so the right bearing stays as it was.
    case 1: left = oldLeft + (width - oldWidth); break;
    // The outline stays in place and the right bearing absorbs the difference.
    case 2: left = oldLeft; break;
    // An unknown side leaves the layer untouched: neither the outline nor the advance has been
    // changed yet.
    default: return;
    }
    MoveToLeftBearing(left);
    fGlyphLayer->Metrics().InitAW(width);
}

QList<TTransformParam> TTransformFeatureMetricsBearings::Params()
{
    return {{QStringLiteral("LeftSideValue"), TParamForm::pfInteger, &LeftSideValue},
            {QStringLiteral("LeftSideType"), TParamForm::pfInteger, &LeftSideType},
            {QStringLiteral("RightSideValue"), TParamForm::pfInteger, &RightSideValue},
            {QStringLiteral("RightSideType"), TParamForm::pfInteger, &RightSideType}};
}

QString TTransformFeatureMetricsBearings::ToFullString() const
{
    const auto part = [](const char *aSide, int aType, int aValue) {
        // Type 3 has no meaning here; the null entry keeps the index equal to the type number, and
        // the test below turns it into empty text.
        static const std::array<const char *, 5> kinds{":", " incr:", " decr:", nullptr, " perc:"};
        if (aType < 0 || aType > 4 || !kinds[std::size_t(aType)])
            return QString();
        return QStringLiteral(" %1%2%3").arg(QLatin1String(aSide), QLatin1String(kinds[std::size_t(aType)])).arg(aValue);
    };
    return Caption() + part("LS", LeftSideType, LeftSideValue) + part("RS", RightSideType, RightSideValue);
}

void TTransformFeatureMetricsBearings::DoPerform()
{
    // Uses the same type numbers as ToFullString. Type 3 and unknown types keep the old bearing.
    // For type 4, 50 percent of 25 is 12.5, which rounds to 12.
    const auto changed = [](int aOld, int aType, int aValue) {
        switch (aType) {
        case 0: return aValue;
        case 1: return aOld + aValue;
        case 2: return aOld - aValue;
        case 4: return RoundHalfEven(aOld * double(aValue) / 100);
        default: return aOld;
        }
    };
    // Both new bearings are computed from the unchanged layer before SetSideBearings runs, so
    // neither side's result influences the other.
    SetSideBearings(changed(LSB(), LeftSideType, LeftSideValue), changed(RSB(), RightSideType, RightSideValue));
}

// --- Italic ---

QList<TTransformParam> TTransformFeatureEffectsItalic::Params()
{
    return {{QStringLiteral("Angle"), TParamForm::pfReal4, &Angle},
            {QStringLiteral("UpdateMetrics"), TParamForm::pfBoolean, &UpdateMetrics},
            {QStringLiteral("PreserveBearings"), TParamForm::pfBoolean, &PreserveBearings}};
}

QString TTransformFeatureEffectsItalic::ToFullString() const
{
    return Caption() + QString::asprintf(" %.2f deg.", Angle) + flagEnding(UpdateMetrics, PreserveBearings);
}

void TTransformFeatureEffectsItalic::DoPerform()
{
    const int left = LSB();
    const int right = RSB();
    // Half the cap height is the level at which the slant leaves points in place.
    const int h = fMetricsInstance->Metrics().CapHeight() / 2;
    const double slope = std::tan(Angle * M_PI / 180);
    TCM skew;
    skew[1] = slope;
    // Cancels the slant's horizontal shift at height h. With a cap height of 1400 and 12 degrees,
    // h is 700 and the offset about -148.8, so points above 700 move right and points below it
    // move left.
    skew[2] = -slope * h;
    TransformAll(skew);
    if (PreserveBearings)
        SetSideBearings(left, right);
}

// --- Random point movement ---

QList<TTransformParam> TTransformFeatureEffectsRandomMovePoints::Params()
{
    return {{QStringLiteral("MoveType"), TParamForm::pfInteger, &MoveType},
            {QStringLiteral("MaxHorizontal"), TParamForm::pfInteger, &MaxHorizontal},
            {QStringLiteral("MaxVertical"), TParamForm::pfInteger, &MaxVertical}};
}

QString TTransformFeatureEffectsRandomMovePoints::ToFullString() const
{
    static const std::array<const char *, 3> kinds{"all", "on curve", "off curve"};
    // An unknown type gives an empty text, without even the caption.
    if (MoveType < 0 || MoveType > 2)
        return QString();
    return QStringLiteral("%1 %2 (%3, %4)")
        .arg(Caption(), QLatin1String(kinds[std::size_t(MoveType)]))
        .arg(MaxHorizontal)
        .arg(MaxVertical);
}

void TTransformFeatureEffectsRandomMovePoints::DoPerform()
{
    TOutlineElements &elements = fGlyphLayer->Outline()->Elements();
    for (int i = 0; i < elements.Count(); ++i) {
        // Elements that are not paths give null here and are skipped.
        TOutlinePath *path = elements[i]->AsPath();
        if (!path)
            continue;
        TContour &contour = path->Contour();
        for (int p = 0; p < contour.Count(); ++p) {
            // A reference, so the additions below change the contour's own point.
            TTrueTypePoint &point = *contour.Items(p);
            if (!(MoveType == 0 || (MoveType == 1 && point.OnCurve) || (MoveType == 2 && !point.OnCurve)))
                continue;
            // The draw is shifted by half the range to go both ways: 100 gives 0 to 99, hence -50
            // to 49. Each point draws x first, then y; another order would give different results
            // for the same seed.
            const int dx = TransformRandom(MaxHorizontal) - MaxHorizontal / 2;
            const int dy = TransformRandom(MaxVertical) - MaxVertical / 2;
            point.Coordinate.X += dx;
            point.Coordinate.Y += dy;
        }
    }
    // The coordinates were written directly into the contours, so the outline is notified once,
    // after all elements are done.
    fGlyphLayer->Outline()->Changed();
}

// --- Glyph-level steps and comments ---

TTransformFeatureGlyphText::TTransformFeatureGlyphText(TFeature aFeature) : TBaseTransformFeature(aFeature) {}

QList<TTransformParam> TTransformFeatureGlyphText::Params()
{
    // The same Text and Flag fields appear under different element names depending on the kind.
    // The two range overrides expose no flag; the default branch serves insert characters.
    switch (fFeature) {
    case fGlyphOverrideRangeByCodepoints: return {{QStringLiteral("Characters"), TParamForm::pfPercentText, &Text}};
    case fGlyphOverrideRangeByGlyphNames: return {{QStringLiteral("GlyphNames"), TParamForm::pfPercentText, &Text}};
    case fGlyphInsertGlyphs:
        return {{QStringLiteral("GlyphNames"), TParamForm::pfPercentText, &Text},
                {QStringLiteral("Ranges"), TParamForm::pfBoolean, &Flag}};
    default:
        return {{QStringLiteral("Characters"), TParamForm::pfPercentText, &Text},
                {QStringLiteral("OverrideRange"), TParamForm::pfBoolean, &Flag}};
    }
}

QList<TTransformParam> TTransformFeatureGlyphCompleteComposites::Params()
{
    return {{QStringLiteral("Mechanism"), TParamForm::pfInteger, &Mechanism}};
}

QString TTransformFeatureGlyphCompleteComposites::ToFullString() const
{
    static const std::array<const char *, 4> kinds{"Auto", "Anchor Based", "Anchor Based Reposition",
                                                    "Composite Data"};
    // Guards the index below; an unknown mechanism shows the caption alone. The default of 3 reads
    // "Composite Data".
    if (Mechanism < 0 || Mechanism > 3)
        return Caption();
    return Caption() + QStringLiteral(" - ") + QLatin1String(kinds[std::size_t(Mechanism)]);
}

TTransformFeatureOtherComments::TTransformFeatureOtherComments()
    : TBaseTransformFeature(fOtherComments),
      Content(QStringLiteral("Add comments here. You can use it to add a description, hints or other valuable "
                             "information about the use of the script."))
{
}

QList<TTransformParam> TTransformFeatureOtherComments::Params()
{
    return {{QStringLiteral("Content"), TParamForm::pfXmlText, &Content}};
}

QString TTransformFeatureOtherComments::ToFullString() const
{
    QString text = Content;
    // Blanks and control characters at both ends go.
    qsizetype first = 0;
    qsizetype last = text.size();
    // Content made up only of blanks moves first up to last, so the second loop does not run and
    // the text becomes empty.
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    text = text.mid(first, last - first);
    // Done after trimming and before the cut, so a line break inside the text counts as one of the
    // 40 characters. Only CR LF pairs are replaced.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return Caption() + QStringLiteral(" - ") + text.left(40);
}

} // namespace vt
