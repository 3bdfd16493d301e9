// Subcommands over the variation axes: "axes" dumps each fvar axis with its
// avar value maps and sample conversions as JSON; "avar-roundtrip" rebuilds
// avar from the axis model and copies every other table.
#include "FvarAxes.h"
#include "RawSfnt.h"
#include "VtCommand.h"

#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vt::tool {

namespace {

// Loads a font's raw tables, builds the axis model from them and then either describes that model
// as JSON or turns it back into an avar table. Both commands take an input and an output path and
// begin with the same load. The dump only reads the font, while the round trip replaces one table
// in the loaded copy and saves the whole font under the second path.
constexpr int kSampleSteps = 64;
// Writes the version as 1 and 0, a reserved zero and the axis count, 16 bits each, followed by the
// value maps of each axis. The maps carry no tag, so they must keep the model's axis order.
QByteArray BuildAvar(const TVariationAxes &aAxes)
{
    QByteArray avar;
    QBuffer stream(&avar);
    stream.open(QIODevice::WriteOnly);
    fdt::WriteUInt16(stream, 1);
    fdt::WriteUInt16(stream, 0);
    fdt::WriteUInt16(stream, 0);
    fdt::WriteUInt16(stream, quint16(aAxes.Count()));
    for (const auto &axis : aAxes)
        axis->SaveValueMapsToStream(stream);
    return avar;
}

QJsonObject AxisToJson(const TVariationAxis &aAxis)
{
    QJsonArray maps;
    for (const TAxisValueMap &m : aAxis.AxisValueMaps)
        maps.append(QJsonArray{m.fromCoordinate, m.toCoordinate});
    QJsonArray samples;
    // Both ends are included, so 64 steps give 65 samples.
    for (int k = 0; k <= kSampleSteps; ++k) {
        // Multiplies before dividing, in floating point. For an axis from 100 to 900, k = 32 gives
        // 100 + 800 * 32 / 64 = 500, and k = 64 gives 900.
        const double user = aAxis.minValue + (aAxis.maxValue - aAxis.minValue) * k / kSampleSteps;
        samples.append(QJsonArray{user, aAxis.UserToNormalized(user)});
    }
    return QJsonObject{
        {QStringLiteral("tag"), QString::fromLatin1(aAxis.AxisTag.Bytes())},
        {QStringLiteral("min"), aAxis.minValue},
        {QStringLiteral("default"), aAxis.defaultValue},
        {QStringLiteral("max"), aAxis.maxValue},
        {QStringLiteral("maps"), maps},
        {QStringLiteral("samples"), samples},
    };
}

void RunAxes(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const TRawSfnt font = TRawSfnt::Load(aArguments.Positional()[0]);
    TVariationAxes axes;
    LoadAxes(font, axes);
    QJsonArray list;
    for (const auto &axis : axes)
        list.append(AxisToJson(*axis));
    WriteWholeFile(aArguments.Positional()[1],
                   QJsonDocument(QJsonObject{{QStringLiteral("axes"), list}}).toJson(QJsonDocument::Compact));
}

void RunAvarRoundtrip(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    TRawSfnt font = TRawSfnt::Load(aArguments.Positional()[0]);
    TVariationAxes axes;
    LoadAxes(font, axes);
    // LoadAxes has to come first: the model takes its value maps from the table that is replaced
    // here.
    font.SetTable("avar", BuildAvar(axes));
    font.Save(aArguments.Positional()[1]);
}

const VtCommandRegistrar axesCommand({
    QStringLiteral("axes"),
    QStringLiteral("IN.ttf OUT.json"),
    QStringLiteral("fvar axes with their avar value maps and 65 user-to-normalized samples each, as JSON"),
    {},
    RunAxes,
});

const VtCommandRegistrar avarRoundtripCommand({
    QStringLiteral("avar-roundtrip"),
    QStringLiteral("IN.ttf OUT.ttf"),
    QStringLiteral("reads fvar and avar into the axis model and writes avar 1.0 back from it; other tables copied"),
    {},
    RunAvarRoundtrip,
});

} // namespace

} // namespace vt::tool
