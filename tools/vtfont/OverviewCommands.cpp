// "categories", "rows" and "search": the font overview's category tree,
// a category's result set in its groups, and a listed glyph search, read
// from a font as the overview shows them after a full recalculation;
// "overview": the glyph grid and the category panel drawn offscreen.
#include "ImportedFont.h"
#include "VtCommand.h"

#include "document/CharacterList.h"
#include "framework/ValueFormat.h"
#include "gui/overview/CategoryFactory.h"
#include "gui/overview/FrameCategory.h"
#include "gui/overview/GlyphListView.h"
#include "gui/overview/GlyphListViewPainter.h"
#include "gui/overview/ResultSet.h"
#include "gui/overview/Search.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/Themes.h"
#include "model/vocabulary/dmGlobalNon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace vt::tool {

namespace {

// Shared by applyNotation, which reads the option, and by the command registrations at the end,
// which have to list the same name.
const QString kNotation = QStringLiteral("--notation");

// Sets the display mode through a global call, so it holds for whatever is formatted afterwards.
// The commands call it before they open the font: a bad value then fails before the import, and
// names and captions are built in the chosen mode. Without the option the mode is 1.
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
    // QJsonDocument takes only an array or an object at its top level, hence the two branches. Any
    // other kind of value would go through toObject() and print as {}.
    const QByteArray json = aValue.isArray() ? QJsonDocument(aValue.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(aValue.toObject()).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
    std::fputc('\n', stdout);
}

// The font with its categories counted by a full pass.
struct TOverview {
    // The order of these members matters: they are destroyed in reverse, so the categories go
    // before the font they were counted on, and the reference data goes last.
    TdmGlobalNon referenceData;
    std::unique_ptr<TImportedFont> imported;
    std::unique_ptr<TCategoryManager> categories;

    // Fills the reference data, imports the font and builds the tree, but counts nothing yet. A
    // caller that reads counts or progress has to call recalculate() first.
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
        // The children get the path and depth passed in, unchanged. For a virtual node below
        // "Glyphs", that is "Glyphs" and 1, so its child "Composite" is visited as
        // "Glyphs/Composite" at depth 1, and the virtual node itself is never passed to aVisit.
        if (child->Properties().Contains(cfVirtual)) {
            walkNodes(*child, aPath, aDepth, aVisit);
            continue;
        }
        const QString path = aPath.isEmpty() ? child->Name() : aPath + QLatin1Char('/') + child->Name();
        // The parent is visited before its children. This pre-order, together with the depth, is
        // what lets a reader of the flat list from runCategories rebuild the tree.
        aVisit(*child, path, aDepth);
        walkNodes(*child, path, aDepth + 1, aVisit);
    }
}

// One row as the "rows" command prints it. The kind depends on the row data alone: with a
// character container it is a character, otherwise a glyph. Both kinds carry the same keys.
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
    // The walk below only reads Count() and DisplayProgress(), so the recount has to come before
    // it.
    overview.recalculate();
    QJsonArray nodes;
    walkNodes(overview.categories->RootItem(), QString(), 0,
              [&nodes](TAbstractCategory &aCategory, const QString &aPath, int aDepth) {
                  // Categories that are not visible or not executable are listed too, with their
                  // flags saying so. The "tree" of the overview command differs here: shownNodes
                  // leaves out what the panel doesn't show.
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
    // Value() of a missing option arrives here as an empty text and means no grouping. The
    // overview command wants another default, so it checks HasValue first and doesn't call this
    // function without the option.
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

// The category at a path such as "Glyphs/Composite"; raises when there is none.
TAbstractCategory &categoryAt(TOverview &aOverview, const QString &aPath)
{
    // Compares whole paths built from Name(), not DisplayName(), and case counts. Since walkNodes
    // skips virtual categories, they can't be addressed and must not appear in the path. The
    // result points into the tree of aOverview and is valid only as long as that lives.
    TAbstractCategory *found = nullptr;
    walkNodes(aOverview.categories->RootItem(), QString(), 0,
              [&found, &aPath](TAbstractCategory &aCategory, const QString &aNodePath, int) {
                  // The walk can't be stopped early, so the check on found keeps the first match
                  // in pre-order if two nodes share a path.
                  if (!found && aNodePath == aPath)
                      found = &aCategory;
              });
    if (!found)
        throw VtError(QStringLiteral("no category \"%1\"").arg(aPath));
    return *found;
}

void runRows(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    applyNotation(aArguments);
    // Parsed before the font is opened, so that a wrong group name fails without waiting for the
    // import and the recount.
    const TGroupColumn column = groupColumn(aArguments.Value(QStringLiteral("--group")));
    TOverview overview(aArguments.Positional()[0]);
    overview.recalculate();
    TResultSet resultSet(true);
    // Execute fills the result set, and the grouping below is built on it, so the two steps can't
    // change places.
    categoryAt(overview, aArguments.Positional()[1]).Execute(resultSet, overview.font());
    TGroupedVirtualResultSet grouped(resultSet);
    grouped.GroupBy(column);
    QJsonArray groups;
    for (int i = 0; i < grouped.Count(); ++i) {
        QJsonArray rows;
        for (const TRow *row : grouped.Item(i).Rows())
            rows.append(rowJson(*row));
        groups.append(QJsonObject{{"caption", grouped.GetGroupCaption(i)}, {"rows", rows}});
    }
    // The outer caption belongs to the category's whole result; each group has a caption of its
    // own beside its rows.
    print(QJsonObject{{"caption", resultSet.Caption()}, {"groups", groups}});
}

// Reads a comma-separated option into a set. The default counts only when the option is missing; a
// given list replaces it and doesn't add to it. So "--fields name,index" searches just those two
// fields. Empty items are skipped, which means that "--fields ," yields an empty set and not the
// default. An unknown word raises an error.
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
    // The words accepted by --fields. A new field has to be added here, in the default set below,
    // which holds all six, and in the usage text of the command.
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
    // No recount of the tree here: the search category gets the font and the query directly
    // through SetQuery, and no other category is read for results.
    TOverview overview(aArguments.Positional()[0]);
    TSearchCategory *search = nullptr;
    for (const auto &category : overview.categories->RootItem().SubCategories())
        if (!search)
            search = dynamic_cast<TSearchCategory *>(category.get());
    search->SetQuery(overview.font(), aArguments.Positional()[1], fields, flags);
    // Filled by Execute for the query set just above, so SetQuery has to come first.
    TResultSet resultSet(true);
    search->Execute(resultSet, overview.font());
    QJsonArray rows;
    for (const TRow *row : resultSet.Rows()) {
        const TAbstractRowData &data = *row->RowData();
        // The same test as in rowJson, with a shorter output: only character rows have a code
        // point here.
        if (data.CharacterContainer())
            rows.append(
                QJsonObject{{"kind", "character"}, {"glyph", row->GlyphIndex()}, {"codePoint", data.CodePoint()}});
        else
            rows.append(QJsonObject{{"kind", "glyph"}, {"glyph", row->GlyphIndex()}});
    }
    print(QJsonObject{{"caption", resultSet.Caption()}, {"count", search->Count()}, {"rows", rows}});
}

// Picks one value by its exact name from a table; a missing option gives the default. The error
// text is put together from the same table, so it can't fall out of step with the accepted names:
// a wrong --sort answers "--sort takes index|codepoint|name|width|lsb|rsb".
template <typename T>
T namedValue(const VtArguments &aArguments, const QString &aOption, const QList<std::pair<QString, T>> &aNames,
             T aDefault)
{
    if (!aArguments.HasValue(aOption))
        return aDefault;
    const QString value = aArguments.Value(aOption);
    for (const auto &[name, item] : aNames)
        if (name == value)
            return item;
    QStringList names;
    for (const auto &pair : aNames)
        names << pair.first;
    throw VtError(QStringLiteral("%1 takes %2").arg(aOption, names.join(QLatin1Char('|'))));
}

double positiveNumber(const VtArguments &aArguments, const QString &aOption, double aDefault)
{
    if (!aArguments.HasValue(aOption))
        return aDefault;
    bool ok = false;
    const double value = aArguments.Value(aOption).toDouble(&ok);
    if (!ok || value <= 0)
        throw VtError(QStringLiteral("%1 needs a positive number").arg(aOption));
    return value;
}

// "3,5,10-20": glyph indexes in the order given, ranges expanded.
QList<int> glyphIndexList(const QString &aText)
{
    // The order is kept because runOverview gives the focus to the first listed glyph it finds.
    // "7,3-5" gives 7, 3, 4, 5. An empty text gives an empty list, which means that nothing is
    // selected.
    QList<int> result;
    for (const QString &part : aText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.split(QLatin1Char('-'));
        bool firstOk = false;
        bool lastOk = false;
        const int first = ends.front().trimmed().toInt(&firstOk);
        // lastOk is set only when there are two ends, so the check below looks at it only in that
        // case. A negative number such as "-3" splits into an empty text and "3"; the empty first
        // end doesn't parse and raises the error.
        const int last = ends.size() == 2 ? ends.back().trimmed().toInt(&lastOk) : first;
        if (!firstOk || (ends.size() == 2 && !lastOk) || ends.size() > 2 || first < 0 || last < first)
            throw VtError(QStringLiteral("--select: \"%1\" is no glyph index or range").arg(part));
        for (int i = first; i <= last; ++i)
            result << i;
    }
    return result;
}

QSize widgetSize(const VtArguments &aArguments)
{
    if (!aArguments.HasValue(QStringLiteral("--size")))
        return {800, 600};
    const QStringList parts = aArguments.Value(QStringLiteral("--size")).split(QLatin1Char('x'));
    bool widthOk = false;
    bool heightOk = false;
    // Without an "x" the text is one part, and front() and back() are the same: "800" would pass
    // as 800 by 800. The check on the number of parts below refuses that, as well as "800x600x2".
    const QSize size(parts.front().toInt(&widthOk), parts.back().toInt(&heightOk));
    if (parts.size() != 2 || !widthOk || !heightOk || size.width() <= 0 || size.height() <= 0)
        throw VtError(QStringLiteral("--size takes WIDTHxHEIGHT"));
    return size;
}

// Binary PPM of the widget as it paints.
void grabToPpm(QWidget &aWidget, const QString &aFileName)
{
    // RGB888 stores red, green and blue as one byte each, in the order in which a binary PPM with
    // maximum value 255 wants them.
    const QImage image = aWidget.grab().toImage().convertToFormat(QImage::Format_RGB888);
    QByteArray bytes = QStringLiteral("P6\n%1 %2\n255\n").arg(image.width()).arg(image.height()).toLatin1();
    // Rows are copied one by one because QImage pads each scan line to a multiple of four bytes
    // and PPM has no padding. At a width of 250 a row has 750 bytes of pixels but takes 752 in the
    // image; copying the whole buffer would slant the picture.
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(image.constScanLine(y)), qsizetype(image.width()) * 3);
    QFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw VtError(QStringLiteral("cannot write %1").arg(aFileName));
}

// The widget laid out at its size without appearing anywhere.
void prepare(QWidget &aWidget, const QSize &aSize)
{
    // The attribute has to be set before show(). Showing the widget is still needed to have it
    // laid out, and processEvents delivers the events queued by that before the caller grabs the
    // picture or reads cell positions.
    aWidget.setAttribute(Qt::WA_DontShowOnScreen);
    aWidget.resize(aSize);
    aWidget.show();
    QCoreApplication::processEvents();
}

QJsonArray glyphGroups(const TGlyphListView &aView)
{
    QJsonArray groups;
    for (int g = 0; g < aView.GroupCount(); ++g) {
        const TGlyphListGroup &group = *aView.Group(g);
        QJsonArray cells;
        for (int i = 0; i < group.ItemCount(); ++i) {
            const TGlyphListItem *item = group.Item(i);
            // Moves the rectangle from the scrolled content to the coordinates of the whole
            // widget, so that it matches the pixels in overview.ppm. With the viewport at (1, 1)
            // and a vertical offset of 300, a cell at y 700 is reported at y 401. Cells scrolled
            // out of sight are listed too, with positions outside the picture.
            const QRect rect = aView.GetItemRect(item).translated(aView.viewport()->pos()).translated(0, -aView.VerticalOffset());
            cells.append(QJsonObject{
                {"glyph", item->Data()->GlyphIndex()},
                {"codePoint", item->Data()->RowData()->CodePoint()},
                {"caption", aView.GetCaptionText(item)},
                {"selected", item->Selected()},
                {"rect", QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()}},
            });
        }
        groups.append(QJsonObject{{"caption", group.Caption()}, {"cells", cells}});
    }
    return groups;
}

// The panel's nodes in pre-order as a flat list, read from the tree's model and its selection. A
// node that isn't shown is skipped together with everything below it, since the walk doesn't go
// into it.
QJsonArray shownNodes(const TFrameCategory &aPanel)
{
    QJsonArray nodes;
    const QAbstractItemModel &model = *aPanel.Tree().model();
    // A std::function and not auto, because the lambda calls itself by name.
    const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &aParent) {
        for (int row = 0; row < model.rowCount(aParent); ++row) {
            const QModelIndex node = model.index(row, 0, aParent);
            if (!aPanel.IsNodeShown(node))
                continue;
            const TAbstractCategory *category = TFrameCategory::CategoryOf(node);
            nodes.append(QJsonObject{
                {"caption", category->DisplayName()},
                {"progress", category->DisplayProgress()},
                {"expanded", aPanel.Tree().isExpanded(node)},
                {"selected", aPanel.Tree().selectionModel()->isSelected(node)},
            });
            walk(node);
        }
    };
    // An invalid index stands for the root of a Qt item model, so the walk starts at the top-level
    // nodes.
    walk(QModelIndex());
    return nodes;
}

// Draws both pictures and then prints the data that describes them. Options are checked and the
// output folder is made before the font is imported, so mistakes there show up early. The category
// path can only be checked once the tree exists.
void runOverview(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    applyNotation(aArguments);
    const QList<std::pair<QString, TSortColumn>> sortNames{
        {"index", scGlyphIndex},   {"codepoint", scCodePoint},  {"name", scGlyphName},
        {"width", scAdvanceWidth}, {"lsb", scLeftSideBearing}, {"rsb", scRightSideBearing}};
    const QList<std::pair<QString, TGlyphCaptionType>> captionNames{
        {"name", gctGlyphName},        {"index", gctGlyphIndex},     {"codepoint", gctCodePoint},
        {"unicodename", gctUnicodeName}, {"character", gctCharacter}};
    const TSortColumn sortColumn = namedValue(aArguments, QStringLiteral("--sort"), sortNames, scGlyphIndex);
    const TGlyphCaptionType captionType =
        namedValue(aArguments, QStringLiteral("--caption"), captionNames, gctGlyphName);
    // A missing --group means the default grouping here, while groupColumn would turn the empty
    // text into no grouping as in the "rows" command.
    const TGroupColumn group = aArguments.HasValue(QStringLiteral("--group"))
                                   ? groupColumn(aArguments.Value(QStringLiteral("--group")))
                                   : gcDefaultGroup;
    const int zoom = int(positiveNumber(aArguments, QStringLiteral("--zoom"), 48));
    const double grid = positiveNumber(aArguments, QStringLiteral("--grid"), 1.0);
    const QList<int> selection = glyphIndexList(aArguments.Value(QStringLiteral("--select")));
    const QSize size = widgetSize(aArguments);
    const QDir folder(aArguments.Positional()[1]);
    // mkpath makes missing parent folders as well and also succeeds when the folder already
    // exists.
    if (!QDir().mkpath(folder.path()))
        throw VtError(QStringLiteral("cannot make %1").arg(folder.path()));

    // The look and a fresh settings object are put in place before any widget is created. Of the
    // settings only OverviewColCat is filled, from --collapsed.
    shell::ApplyLook(shell::TLook::lkLight, QString(), QPalette());
    shell::TAppSettings settings;
    settings.OverviewColCat = aArguments.Value(QStringLiteral("--collapsed"));
    shell::SetAppSettings(&settings);
    // The settings live on this stack frame but are registered by address, so the pointer has to
    // be taken back on every way out, including an exception from categoryAt. Declared after
    // settings, this guard runs before they are destroyed; declared before the widgets, it runs
    // after those are gone.
    struct TWithdrawSettings {
        ~TWithdrawSettings() { shell::SetAppSettings(nullptr); }
    } withdraw;

    // Declared before the view and the panel so that the font outlives both; the view is given its
    // address.
    TOverview overview(aArguments.Positional()[0]);
    overview.recalculate();
    // Held by a unique_ptr because the view takes it over in SetResultSet. It must not be used
    // here after that.
    auto resultSet = std::make_unique<TResultSet>(true);
    categoryAt(overview, aArguments.Value(QStringLiteral("--category")).isEmpty()
                             ? QStringLiteral("Glyphs")
                             : aArguments.Value(QStringLiteral("--category")))
        .Execute(*resultSet, overview.font());

    TGlyphListView view;
    // Zoom, captions, sorting and grouping are set first and the result set last, all within one
    // update, so the cells are built with the final choices.
    view.BeginUpdate();
    view.AssignFont(&overview.font());
    view.SetShowSamples(false);
    view.SetGridZoomFactor(grid);
    view.SetFontZoomFactor(zoom);
    view.SetCaptionType(captionType);
    view.Sorter().SetSortColumn(sortColumn);
    view.Sorter().SetItemSortDirection(aArguments.HasFlag(QStringLiteral("--descending")) ? sdDescending : sdAscending);
    view.Sorter().SetGroupColumn(group);
    view.SetResultSet(std::move(resultSet));
    view.EndUpdate();
    prepare(view, size);
    TGlyphListItem *focus = nullptr;
    view.BeginSelectionChange();
    // Every item is set, to true or to false, so nothing outside --select stays selected. Indexes
    // without a cell in this category are passed over without an error.
    for (TGlyphListItem *item : view.Items())
        view.SetSelected(item, selection.contains(item->Data()->GlyphIndex()));
    view.EndSelectionChange();
    // The focus follows the order of --select and not that of the grid: with "7,3" glyph 7 gets it
    // even if 3 stands earlier, and 3 gets it only if 7 has no cell. If a glyph has several cells,
    // the first one is taken. With no match the focus and the anchor are set to null.
    for (int index : selection) {
        for (TGlyphListItem *item : view.Items())
            if (!focus && item->Data()->GlyphIndex() == index)
                focus = item;
    }
    view.SetFocusedItem(focus);
    view.SetAnchorItem(focus);
    grabToPpm(view, folder.filePath(QStringLiteral("overview.ppm")));

    // The panel is initialized and recounted by itself on the same font; the tree in overview
    // served only to find the category. The panel's size is fixed, and --size applies to the grid
    // alone.
    TFrameCategory panel;
    panel.Initialize();
    panel.RecalculateCategories(overview.font(), true);
    prepare(panel, QSize(250, 600));
    grabToPpm(panel, folder.filePath(QStringLiteral("categories.ppm")));

    // Printed last, so an error in making either picture leaves standard output empty. The cell
    // sizes and rectangles are read after prepare() has laid the widgets out.
    print(QJsonObject{
        {"cellWidth", view.CellWidth()},
        {"cellHeight", view.CellHeight()},
        {"captionHeight", view.Painter().GetCaptionHeight()},
        {"groups", glyphGroups(view)},
        {"tree", shownNodes(panel)},
    });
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

// The list after the help text names the options that carry a value. --descending is a plain flag
// read with HasFlag and is therefore not in it; an option read with Value or HasValue has to be
// added there and to the usage text.
const VtCommandRegistrar overviewCommand({
    QStringLiteral("overview"),
    QStringLiteral("FONT[#N] OUTDIR [--category PATH] [--size WxH] [--zoom FZ] [--grid G] "
                   "[--sort index|codepoint|name|width|lsb|rsb] [--descending] [--group none|default|width|lsb|rsb] "
                   "[--caption name|index|codepoint|unicodename|character] [--select LIST] [--collapsed TEXT] "
                   "[--notation 0|1|2|3]"),
    QStringLiteral("draws the glyph grid (OUTDIR/overview.ppm) and the category panel (OUTDIR/categories.ppm) "
                   "offscreen; prints every cell with its rectangle and the panel's shown nodes as JSON"),
    {QStringLiteral("--category"), QStringLiteral("--size"), QStringLiteral("--zoom"), QStringLiteral("--grid"),
     QStringLiteral("--sort"), QStringLiteral("--group"), QStringLiteral("--caption"), QStringLiteral("--select"),
     QStringLiteral("--collapsed"), kNotation},
    runOverview,
});

} // namespace

} // namespace vt::tool
