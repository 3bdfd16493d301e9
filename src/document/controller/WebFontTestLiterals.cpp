/*
 * Writes a font's used axes and included instances as the object literals of the web-font test
 * page. Both functions take their axes from the same filter, so the tags in an instance are also
 * keys of the axes literal. Axis values go out as stored, while instance coordinates are converted
 * from design to user space.
 */
#include "document/controller/WebFontTestLiterals.h"

#include "document/FontContainer.h"
#include "framework/ValueFormat.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"
#include "sfnt/woff/WebFontDemo.h"

namespace vt {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// The pointers still belong to the font, so the list is good only while its axes stay in place.
QList<const TVariationAxis *> usedAxes(const TFontContainer &aFont)
{
    QList<const TVariationAxis *> axes;
    const TVariationAxes &all = aFont.VariationAxes();
    for (int a = 0; a < all.Count(); ++a)
        if (all.Items(a)->axisUsed)
            axes << all.Items(a);
    return axes;
}

QString number(double aValue)
{
    return FloatToStrInvariant(aValue);
}

} // namespace

QString WebFontAxesLiteral(const TFontContainer &aFont)
{
    const QList<const TVariationAxis *> axes = usedAxes(aFont);
    if (axes.isEmpty())
        return QStringLiteral("{}");
    QStringList lines;
    // The strings go into one arg call, which fills all places in a single pass, so a "%1" inside
    // an axis name stays as text. An axis wght gives a line such as "wght": {name: "Weight",
    // value: 400, min: 100, max: 900}.
    for (const TVariationAxis *axis : axes)
        lines << QStringLiteral("        %1: {name: %2, value: %3, min: %4, max: %5}")
                     .arg(TWebFontDemo::JsonString(TagToString(axis->AxisTag)),
                          TWebFontDemo::JsonString(axis->Names.DefaultName()), number(axis->defaultValue),
                          number(axis->minValue), number(axis->maxValue));
    return u'{' + kLineBreak + lines.join(u',' + kLineBreak) + kLineBreak + QStringLiteral("      }");
}

QString WebFontInstancesLiteral(TFontContainer &aFont)
{
    const QList<const TVariationAxis *> axes = usedAxes(aFont);
    if (axes.isEmpty())
        return QStringLiteral("{}");
    TVarInstances &instances = aFont.VarInstances();
    instances.SortByTags();
    QStringList blocks;
    for (int i = 0; i < instances.Count(); ++i) {
        const TVarInstance *instance = instances.Items(i);
        // When every instance is left out, the result is still a valid, empty object.
        if (!instance->Include())
            continue;
        QStringList coordinates;
        for (const TVariationAxis *axis : axes) {
            // The coordinate is found by the axis's own index, not its place in axes, which skips
            // unused axes. The count check keeps a short coordinate list from being read past its
            // end.
            const int location = axis->LocationIndex();
            const double design =
                location < instance->Coordinates().Count() ? instance->Coordinates().at(location) : axis->defaultValue;
            coordinates << QStringLiteral("          %1: %2")
                               .arg(TWebFontDemo::JsonString(TagToString(axis->AxisTag)),
                                    number(axis->DesignSpaceToUser(design)));
        }
        blocks << QStringLiteral("        %1: {").arg(TWebFontDemo::JsonString(instance->StyleName().DefaultName())) +
                      kLineBreak + coordinates.join(u',' + kLineBreak) + kLineBreak + QStringLiteral("        }");
    }
    return u'{' + kLineBreak + blocks.join(u',' + kLineBreak) + kLineBreak + QStringLiteral("      }");
}

} // namespace vt
