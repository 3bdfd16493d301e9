// "explore FONT SEARCH [--origins]": where a glyph (by its post name) or a
// glyph class ("@" and its name) is used in the font's layout tables, as the
// lookup explorer shows it: a node a line, two spaces per depth, its display
// text. --origins ends each lookup's line with a tab, the table and the
// lookup's index in that table's LookupList, for tools/oracle/otl_explore.py.
#include "LayoutTables.h"
#include "RawSfnt.h"
#include "ShapingFont.h"
#include "VtCommand.h"

#include "document/FontContainer.h"
#include "layout/LayoutExplorer.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QHash>
#include <QTextStream>

namespace vt::tool {

namespace {

using TOrigins = QHash<const TAbstractFeatureSetLookup *, QString>;

void AddOrigins(const TOpenTypeFeatureSetReader *aReader, const char *aTable, TOrigins &aOrigins)
{
    if (!aReader)
        return;
    const TReaderLookupList &entries = aReader->LookupList();
    for (int i = 0; i < entries.Count(); ++i)
        if (const TAbstractFeatureSetLookup *lookup = entries.Items(i).Lookup())
            aOrigins.insert(lookup, QStringLiteral("%1 %2").arg(QLatin1String(aTable)).arg(i));
}

void Print(QTextStream &aOut, const TOTLFExplorerBase &aNode, int aDepth, const TOrigins *aOrigins)
{
    aOut << QString(aDepth * 2, QLatin1Char(' ')) << aNode.DisplayName();
    if (const auto *lookup = dynamic_cast<const TOTLFExplorerLookup *>(&aNode); lookup && aOrigins)
        aOut << '\t' << aOrigins->value(lookup->Lookup());
    aOut << '\n';
    for (int i = 0; i < aNode.ChildCount(); ++i)
        Print(aOut, *aNode.Child(i), aDepth + 1, aOrigins);
}

void RunExplore(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const TRawSfnt sfnt = TRawSfnt::Load(aArguments.Positional()[0]);
    TFontContainer font;
    LoadNamedGlyphs(sfnt, font);
    const TLayoutTableReaders readers = LoadLayoutTables(sfnt, font.GetFeatureSet());
    TOrigins origins;
    AddOrigins(readers.gsub.get(), "GSUB", origins);
    AddOrigins(readers.gpos.get(), "GPOS", origins);

    TOTLFExplorerRoot root(&font, &font.GetFeatureSet());
    root.SetSearchString(aArguments.Positional()[1]);
    root.Update();
    QTextStream out(stdout);
    for (int i = 0; i < root.ChildCount(); ++i)
        Print(out, *root.Child(i), 0, aArguments.HasFlag(QStringLiteral("--origins")) ? &origins : nullptr);
}

const VtCommandRegistrar exploreCommand({
    QStringLiteral("explore"),
    QStringLiteral("FONT SEARCH [--origins]"),
    QStringLiteral("the lookup explorer's tree for a glyph name or \"@\" and a class name: a node a line, two "
                   "spaces per depth; --origins adds each lookup's table and index"),
    {},
    RunExplore,
});

} // namespace

} // namespace vt::tool
