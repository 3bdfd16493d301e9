// The variation importer on Inter (fonts-inter-variable) against fontTools:
// the fvar axes and named instances, the STAT axis values, and the masters,
// which sit at the distinct locations of the gvar regions (peaks and bounds,
// neutralized where an axis does not extend that way) plus the default.
#include "sfnt/variations/VarImporter.h"

#include "GlyfCodec.h"

#include "document/FontContainer.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/StatAxisValues.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "support/TestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>

using namespace vt;

namespace {

// The script takes the font path as its only argument and prints one JSON object. Locations start
// with the all-zero default; every gvar region then adds its lower bound, peak and upper bound (k
// = 0, 1, 2), so a region of 0, 1, 1 gives 0 and 16384. Where an axis does not extend to the side
// of r, r becomes 0. Scaling by 16384 turns the fractions into whole numbers, which compare
// exactly.
const char *const kOracle = R"(
import json, sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
fvar = font["fvar"]
axes = [[a.axisTag, a.minValue, a.defaultValue, a.maxValue] for a in fvar.axes]
instances = [[i.subfamilyNameID, [i.coordinates[a[0]] for a in axes]] for i in fvar.instances]
locations = {tuple([0] * len(axes))}
for variations in font["gvar"].variations.values():
    for v in variations:
        for k in range(3):
            location = []
            for tag, lo, default, hi in axes:
                r = v.axes.get(tag, (0, 0, 0))[k]
                if (r < 0 and lo == default) or (r > 0 and hi == default):
                    r = 0
                location.append(round(r * 16384))
            locations.add(tuple(location))
values = [v for v in font["STAT"].table.AxisValueArray.AxisValue if 1 <= v.Format <= 4]
print(json.dumps({"axes": axes, "instances": instances, "masters": sorted(locations),
                  "statValues": len(values)}))
)";

// Joins a location into one text, so that 0 and 16384 become "0,16384" and whole lists can be
// sorted and compared. The values must be whole numbers, since toInt gives 0 for a fraction.
QString Location(const QJsonArray &aValues)
{
    QStringList parts;
    for (const QJsonValue &value : aValues)
        parts.append(QString::number(value.toInt()));
    return parts.join(QLatin1Char(','));
}

TEST(VarImporterOracle, InterAxesInstancesAndMastersMatchFontTools)
{
    const QString path = test::systemFont(QStringLiteral("truetype/inter-vf/Inter-roman.var.ttf"));
    const QJsonObject expected =
        QJsonDocument::fromJson(test::runOraclePython(kOracle, {path})).object();
    // Output that does not parse gives an empty object; stopping here keeps later lookups from
    // comparing against missing keys.
    ASSERT_FALSE(expected.isEmpty());

    const tool::TRawSfnt sfnt = tool::TRawSfnt::Load(path);
    TFontContainer font;
    // The glyphs must exist before gvar is loaded, because the importer checks gvar's glyph count
    // against the font.
    tool::DecodeGlyf(sfnt, tool::TGlyphNameFile(), font);
    // Instances the container held before (its default one) are not fvar's.
    const int earlier = font.VarInstances().Count();
    // The fvar table goes first: the other tables refer to axes by position and are checked
    // against the axes it created.
    TVarImporter importer(font);
    importer.LoadFromStreamFvar(sfnt.Table("fvar"));
    importer.LoadFromStreamGvar(sfnt.Table("gvar"));
    if (sfnt.Has("avar"))
        importer.LoadFromStreamAvar(sfnt.Table("avar"));
    importer.LoadFromStreamSTAT(sfnt.Table("STAT"));

    const TVariationAxes &axes = font.VariationAxes();
    const QJsonArray expectedAxes = expected[QStringLiteral("axes")].toArray();
    // Counts used axes only, since STAT may add axes that fvar lacks. The size check also guards
    // the indexing below.
    ASSERT_EQ(axes.Used(), expectedAxes.size());
    for (int i = 0; i < axes.Used(); ++i) {
        const QJsonArray axis = expectedAxes[i].toArray();
        EXPECT_EQ(TagToString(axes[i]->AxisTag), axis[0].toString());
        EXPECT_DOUBLE_EQ(axes[i]->minValue, axis[1].toDouble());
        EXPECT_DOUBLE_EQ(axes[i]->defaultValue, axis[2].toDouble());
        EXPECT_DOUBLE_EQ(axes[i]->maxValue, axis[3].toDouble());
    }
    const QJsonArray expectedInstances = expected[QStringLiteral("instances")].toArray();
    // The fvar instances follow the earlier ones, so instance i of the oracle sits at index
    // earlier + i.
    ASSERT_EQ(font.VarInstances().Count() - earlier, expectedInstances.size());
    for (int i = 0; i < expectedInstances.size(); ++i) {
        const TVarInstance &instance = *font.VarInstances()[earlier + i];
        const QJsonArray pair = expectedInstances[i].toArray();
        EXPECT_EQ(instance.SubfamilyNameID, pair[0].toInt()) << i;
        const QJsonArray coordinates = pair[1].toArray();
        ASSERT_EQ(instance.Coordinates().Count(), coordinates.size());
        for (int a = 0; a < coordinates.size(); ++a)
            EXPECT_NEAR(instance.Coordinates()[a], coordinates[a].toDouble(), 1e-3) << i;
    }
    EXPECT_EQ(font.StyleAttributes().StatAxisValues.Count(), expected[QStringLiteral("statValues")].toInt());

    // Masters are made only after every table has been loaded, because their locations come from
    // the gvar regions.
    importer.InstantiateMasters();
    QStringList masters;
    for (const auto &master : font.FontMasters()) {
        QJsonArray location;
        // Back to the oracle's whole-number scale: 0.5 becomes 8192. Rounding, not truncating,
        // keeps a value slightly below its step from dropping to the one under it.
        for (double value : master->Tuple())
            location.append(int(std::lround(value * 16384)));
        masters.append(Location(location));
    }
    // This is a text order, in which "16384" comes before "8192", so the script's numeric order
    // cannot be used and both lists are sorted the same way here.
    masters.sort();
    QStringList expectedMasters;
    for (const QJsonValue &location : expected[QStringLiteral("masters")].toArray())
        expectedMasters.append(Location(location.toArray()));
    expectedMasters.sort();
    // Lists are compared rather than sets, so a master made twice at one location fails too.
    EXPECT_EQ(masters, expectedMasters);
    EXPECT_TRUE(importer.Warnings().isEmpty()) << importer.Warnings().join('\n').toStdString();
}

} // namespace
