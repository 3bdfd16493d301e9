// "categories", "rows" and "search": the font overview's category tree,
// a category's result set in its groups, and a listed glyph search, read
// from a font as the overview shows them after a full recalculation.
#include "ImportedFont.h"
#include "VtCommand.h"

#include "document/CharacterList.h"
#include "framework/ValueFormat.h"
#include "gui/overview/CategoryFactory.h"
#include "gui/overview/ResultSet.h"
#include "gui/overview/Search.h"
#include "model/vocabulary/dmGlobalNon.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace vt::tool {

namespace {

const QString kNotation = QStringLiteral("--notation");

void applyNotation(const VtArguments &aArguments)
{
    int notation = 1;
    if (aArguments.HasValue(kNotation)) {
        bool ok = false;
        notation = aArguments.Value(kNotation).toInt(&ok);
        if (!ok || notation < 0 || notation > 3)
            throw VtError(QStringLiteral("--notation takes 0, 1, 2 or 3"));
    }
    SetDisplayMode(uint8_t(notation));
}

void print(const QJsonValue &aValue)
{
    const QByteArray json = aValue.isArray() ? QJsonDocument(aValue.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(aValue.toObject()).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
    std::fputc('\n', stdout);
}

// The font with its categories counted by a full pass.
struct TOverview {
    TdmGlobalNon referenceData;
    std::unique_ptr<TImportedFont> imported;
    std::unique_ptr<TCategoryManager> categories;

    explicit TOverview(const QString &aFont)
    {
        referenceData.InitFontData();
        imported = ImportFontFile(aFont, ProgramFixGlyphNames());
        categories = BuildCategoryTree();
    }
    TFontContainer &font() { return imported->font; }
    void recalculate() { categories->RecalculateCategories(font(), true); }
};

// Every node as the panel has it: a virtual category has none, its
// children sit at its parent's level.
void walkNodes(const TAbstractCategory &aCategory, const QString &aPath, int aDepth,
               const std::function<void(TAbstractCategory &, const QString &, int)> &aVisit)
{
    for (const auto &child : aCategory.SubCategories()) {
        if (child->Properties().Contains(cfVirtual)) {
            walkNodes(*child, aPath, aDepth, aVisit);
            continue;
        }
        const QString path = aPath.isEmpty() ? child->Name() : aPath + QLatin1Char('/') + child->Name();
        aVisit(*child, path, aDepth);
        walkNodes(*child, path, aDepth + 1, aVisit);
    }
}

QJsonObject rowJson(const TRow &aRow)
{
    const TAbstractRowData &data = *aRow.RowData();
    const bool character = data.CharacterContainer() != nullptr;
    return {
        {"kind", character ? "character" : "glyph"},
        {"glyph", aRow.GlyphIndex()},
        {"id", aRow.Id()},
        {"codePoint", data.CodePoint()},
        {"codePoints", data.CodePointsAsString()},
        {"name", aRow.Name()},
        {"width", aRow.Width()},
        {"lsb", aRow.LSB()},
        {"rsb", aRow.RSB()},
    };
}

void runCategories(const VtArguments &aArguments)
{
    aArguments.RequirePositional(1);
    applyNotation(aArguments);
    TOverview overview(aArguments.Positional()[0]);
    overview.recalculate();
    QJsonArray nodes;
    walkNodes(overview.categories->RootItem(), QString(), 0,
              [&nodes](TAbstractCategory &aCategory, const QString &aPath, int aDepth) {
                  nodes.append(QJsonObject{
                      {"path", aPath},
                      {"depth", aDepth},
                      {"name", aCategory.Name()},
                      {"displayName", aCategory.DisplayName()},
                      {"visible", aCategory.Visible()},
                      {"executable", aCategory.Properties().Contains(cfExecutable)},
                      {"count", aCategory.Count()},
                      {"progress", aCategory.DisplayProgress()},
                  });
              });
    print(nodes);
}

TGroupColumn groupColumn(const QString &aName)
{
    if (aName.isEmpty() || aName == QStringLiteral("none"))
        return gcNone;
    if (aName == QStringLiteral("default"))
        return gcDefaultGroup;
    if (aName == QStringLiteral("width"))
        return gcAdvanceWidth;
    if (aName == QStringLiteral("lsb"))
        return gcLeftSideBearing;
    if (aName == QStringLiteral("rsb"))
        return gcRightSideBearing;
    throw VtError(QStringLiteral("--group takes none, default, width, lsb or rsb"));
}

void runRows(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    applyNotation(aArguments);
    const TGroupColumn column = groupColumn(aArguments.Value(QStringLiteral("--group")));
    TOverview overview(aArguments.Positional()[0]);
    overview.recalculate();
    const QString wanted = aArguments.Positional()[1];
    TAbstractCategory *found = nullptr;
    walkNodes(overview.categories->RootItem(), QString(), 0,
              [&found, &wanted](TAbstractCategory &aCategory, const QString &aPath, int) {
                  if (!found && aPath == wanted)
                      found = &aCategory;
              });
    if (!found)
        throw VtError(QStringLiteral("no category \"%1\"").arg(wanted));
    TResultSet resultSet(true);
    found->Execute(resultSet, overview.font());
    TGroupedVirtualResultSet grouped(resultSet);
    grouped.GroupBy(column);
    QJsonArray groups;
    for (int i = 0; i < grouped.Count(); ++i) {
        QJsonArray rows;
        for (const TRow *row : grouped.Item(i).Rows())
            rows.append(rowJson(*row));
        groups.append(QJsonObject{{"caption", grouped.GetGroupCaption(i)}, {"rows", rows}});
    }
    print(QJsonObject{{"caption", resultSet.Caption()}, {"groups", groups}});
}

template <typename TSet, typename TValue>
TSet parseList(const VtArguments &aArguments, const QString &aOption, const QList<std::pair<QString, TValue>> &aNames,
               TSet aDefault)
{
    if (!aArguments.HasValue(aOption))
        return aDefault;
    TSet result;
    for (const QString &item : aArguments.Value(aOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto it = std::find_if(aNames.begin(), aNames.end(), [&item](const auto &p) { return p.first == item; });
        if (it == aNames.end())
            throw VtError(QStringLiteral("%1: unknown item \"%2\"").arg(aOption, item));
        result.Include(it->second);
    }
    return result;
}

void runSearch(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    applyNotation(aArguments);
    const QList<std::pair<QString, TSearchField>> fieldNames{
        {"anchor", sfiAnchor},       {"name", sfiGlyphName},
        {"unicode", sfiUnicode},     {"unicodename", sfiPostcriptName},
        {"character", sfiCharacter}, {"index", sfiGlyphIndex}};
    const QList<std::pair<QString, TSearchFlag>> flagNames{
        {"case", sflCaseSensitive}, {"whole", sflWholeWords}, {"begins", sflBeginsWith}, {"ends", sflEndsWith}};
    const TSearchFields fields =
        parseList(aArguments, QStringLiteral("--fields"), fieldNames,
                  TSearchFields{sfiAnchor, sfiGlyphName, sfiUnicode, sfiPostcriptName, sfiCharacter, sfiGlyphIndex});
    const TSearchFlags flags = parseList(aArguments, QStringLiteral("--flags"), flagNames, TSearchFlags{});
    TOverview overview(aArguments.Positional()[0]);
    TSearchCategory *search = nullptr;
    for (const auto &category : overview.categories->RootItem().SubCategories())
        if (!search)
            search = dynamic_cast<TSearchCategory *>(category.get());
    search->SetQuery(overview.font(), aArguments.Positional()[1], fields, flags);
    TResultSet resultSet(true);
    search->Execute(resultSet, overview.font());
    QJsonArray rows;
    for (const TRow *row : resultSet.Rows()) {
        const TAbstractRowData &data = *row->RowData();
        if (data.CharacterContainer())
            rows.append(
                QJsonObject{{"kind", "character"}, {"glyph", row->GlyphIndex()}, {"codePoint", data.CodePoint()}});
        else
            rows.append(QJsonObject{{"kind", "glyph"}, {"glyph", row->GlyphIndex()}});
    }
    print(QJsonObject{{"caption", resultSet.Caption()}, {"count", search->Count()}, {"rows", rows}});
}

const VtCommandRegistrar categoriesCommand({
    QStringLiteral("categories"),
    QStringLiteral("FONT[#N] [--notation 0|1|2|3]"),
    QStringLiteral("the overview's category tree after a full recount, every node in pre-order, as JSON"),
    {kNotation},
    runCategories,
});

const VtCommandRegistrar rowsCommand({
    QStringLiteral("rows"),
    QStringLiteral("FONT[#N] PATH [--group none|default|width|lsb|rsb] [--notation 0|1|2|3]"),
    QStringLiteral("the rows of the overview category at PATH (\"Glyphs/Composite\"), grouped, as JSON"),
    {QStringLiteral("--group"), kNotation},
    runRows,
});

const VtCommandRegistrar searchCommand({
    QStringLiteral("search"),
    QStringLiteral("FONT[#N] QUERY [--fields anchor,name,unicode,unicodename,character,index] "
                   "[--flags case,whole,begins,ends] [--notation 0|1|2|3]"),
    QStringLiteral("the overview's \"Search\" category for QUERY, listed, as JSON"),
    {QStringLiteral("--fields"), QStringLiteral("--flags"), kNotation},
    runSearch,
});

} // namespace

} // namespace vt::tool
