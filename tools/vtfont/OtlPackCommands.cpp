// "otl-pack": stores Coverage and ClassDef tables through the table
// optimizer and writes what it places. IN.json is
//   {"items": [{"coverage": [ids]} or {"classdef": {"1": [ids], ...}}, ...]};
// OUT.bin is a uint16 item count, one Offset16 field per item (counted from
// the start of the file), then the items as the optimizer placed them: in
// order without --compress, packed so that they overlap with it. An offset
// that does not fit its field prints the optimizer's message and writes
// nothing. tools/oracle/otl_pack_oracle.py feeds it the tables of real fonts.
#include "RawSfnt.h"
#include "VtCommand.h"

#include "layout/LayoutSettings.h"
#include "layout/OTClassDef.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/TableOptimizer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <variant>

namespace vt::tool {

namespace {

class TPackSettings : public TLayoutSettings {
public:
    explicit TPackSettings(bool aCompress) : fCompress(aCompress) {}
    bool FontExportCompressOTLF() const override { return fCompress; }

private:
    bool fCompress;
};

// Installs the settings for one run and restores the defaults after it.
class TSettingsScope {
public:
    explicit TSettingsScope(const TLayoutSettings &aSettings) { SetLayoutSettings(&aSettings); }
    ~TSettingsScope() { SetLayoutSettings(nullptr); }
};

GlyphID GlyphIdOf(const QJsonValue &aValue)
{
    const int id = aValue.toInt(-1);
    if (id < 0 || id > 0xFFFF)
        throw VtError(QStringLiteral("glyph id out of range"));
    return GlyphID(id);
}

using TItem = std::variant<std::unique_ptr<TOpenTypeCoverageTable>, std::unique_ptr<TOTClassDef>>;

TItem ItemFromJson(const QJsonObject &aItem)
{
    if (aItem.contains(QStringLiteral("coverage"))) {
        auto coverage = std::make_unique<TOpenTypeCoverageTable>();
        for (const QJsonValue &g : aItem.value(QStringLiteral("coverage")).toArray())
            coverage->Add(GlyphIdOf(g));
        return coverage;
    }
    if (aItem.contains(QStringLiteral("classdef"))) {
        auto classDef = std::make_unique<TOTClassDef>();
        const QJsonObject classes = aItem.value(QStringLiteral("classdef")).toObject();
        for (auto it = classes.begin(); it != classes.end(); ++it) {
            bool ok = false;
            const int classId = it.key().toInt(&ok);
            if (!ok || classId < 1 || classId > 0xFFFF)
                throw VtError(QStringLiteral("class id out of range: %1").arg(it.key()));
            classDef->ForceClass(classId);
            for (const QJsonValue &g : it.value().toArray())
                classDef->AddSingle(classId, GlyphIdOf(g));
        }
        return classDef;
    }
    throw VtError(QStringLiteral("an item is neither a coverage nor a classdef"));
}

void RunOtlPack(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const QJsonDocument document = QJsonDocument::fromJson(ReadWholeFile(aArguments.Positional()[0]));
    const QJsonArray items = document.object().value(QStringLiteral("items")).toArray();
    if (items.size() > 0xFFFF)
        throw VtError(QStringLiteral("too many items"));
    std::vector<TItem> tables;
    for (const QJsonValue &item : items)
        tables.push_back(ItemFromJson(item.toObject()));

    const TPackSettings settings(aArguments.HasFlag(QStringLiteral("--compress")));
    const TSettingsScope scope(settings);
    TByteWriter out;
    TTableOptimizer optimizer(&out, 0);
    out.WriteUInt16(quint16(tables.size()));
    for (TItem &table : tables) {
        const qint64 field = out.Position();
        quint32 placeholder = 0;
        if (auto *coverage = std::get_if<std::unique_ptr<TOpenTypeCoverageTable>>(&table))
            placeholder = optimizer.OptStoreCoverage(out, field, ofuint16, **coverage);
        else
            placeholder = optimizer.OptStoreClassDefinition(out, field, ofuint16, *std::get<1>(table));
        out.WriteUInt16(quint16(placeholder));
    }
    try {
        optimizer.ProcessAll(out);
    } catch (const TableOptimizerOffsetException &error) {
        throw VtError(error.Message());
    }
    WriteWholeFile(aArguments.Positional()[1], out.Data());
}

const VtCommandRegistrar otlPackCommand({
    QStringLiteral("otl-pack"),
    QStringLiteral("IN.json OUT.bin [--compress]"),
    QStringLiteral("stores Coverage/ClassDef items through the table optimizer and writes the placed tables"),
    {},
    RunOtlPack,
});

} // namespace

} // namespace vt::tool
