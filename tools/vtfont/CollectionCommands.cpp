// ttc: lists the fonts of a TrueType/OpenType collection and extracts the
// selected ones as standalone fonts, printing the collection's registry name
// (which joins every font's name, so it is printed once) and one JSON item
// per font.
#include "VtCommand.h"

#include "framework/Exception.h"
#include "sfnt/fonts/TrueTypeCollection.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace vt::tool {

namespace {

// "0,2": the faces to extract; all without a list.
QList<int> parseSelection(const QString &aText, int aCount)
{
    QList<int> faces;
    if (aText.isEmpty()) {
        for (int i = 0; i < aCount; ++i)
            faces << i;
        return faces;
    }
    // Empty parts are dropped, so "0,,2" gives 0 and 2, and "," alone selects nothing. Repeated
    // faces stay in the list, which does no harm because the caller only sets a flag for each.
    for (const QString &part : aText.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int face = part.toInt(&ok);
        // Faces count from 0: with three fonts, 0 to 2 are accepted and 3 is refused.
        if (!ok || face < 0 || face >= aCount)
            throw VtError(QStringLiteral("bad face %1: the collection holds %2").arg(part).arg(aCount));
        faces << face;
    }
    return faces;
}

// Checks the file, reads the font information, marks and extracts the chosen faces, then prints
// the listing. Output comes last, so a failure on the way leaves stdout without a partial listing.
void RunTtc(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const QString path = aArguments.Positional()[0];
    const QString folder = aArguments.Positional()[1];
    // completeBaseName drops only the last suffix: "a.b.ttc" gives the prefix "a.b".
    const QString prefix = aArguments.HasValue(QStringLiteral("--prefix")) ? aArguments.Value(QStringLiteral("--prefix"))
                                                                           : QFileInfo(path).completeBaseName();
    int numFonts = 0;
    if (!TTrueTypeCollection::IsValidTrueTypeCollection(path, numFonts))
        throw VtError(QStringLiteral("%1 is no font collection").arg(path));
    // Comes after the collection check, so a wrong input file does not leave a new folder behind.
    // mkpath creates missing parents and also succeeds when the folder exists.
    if (!QDir().mkpath(folder))
        throw VtError(QStringLiteral("cannot create %1").arg(folder));
    TTrueTypeCollection collection;
    QJsonArray items;
    try {
        // Has to precede parseSelection, which needs the number of faces in the list this call
        // fills.
        collection.ExtractFontInfoFromFile(path);
        const QList<int> selected = parseSelection(aArguments.Value(QStringLiteral("--select")),
                                                   collection.TheGeneralFontInfoList.Count());
        for (int face : selected)
            collection.TheGeneralFontInfoList.GetGeneralFontInfo(face)->Selected = true;
        collection.SaveExtractedTrueTypeFontsToFileFromFile(path, folder, prefix);
    } catch (const Exception &error) {
        // Passes the library's message on as a VtError, the type this command uses for its own
        // failures.
        throw VtError(error.Message());
    }
    // Lists unselected faces too, with a null file, so "index" always equals the position in the
    // array.
    for (int i = 0; i < collection.TheGeneralFontInfoList.Count(); ++i) {
        const TGeneralFontInfoItem &item = *collection.TheGeneralFontInfoList.GetGeneralFontInfo(i);
        items.append(QJsonObject{
            {"index", i},
            {"kind", item.FVFontType == fdtTrueTypeCollectionTT ? QStringLiteral("TrueType") : QStringLiteral("CFF")},
            {"fullName", item.FullFontName()},
            {"file", item.Selected ? QJsonValue(TTrueTypeCollection::ExtractedFileName(folder, prefix, i, collection.HasCFFOutlines(i)))
                                   : QJsonValue(QJsonValue::Null)},
        });
    }
    // The joined name is read from the first face; the count check keeps an empty list from being
    // indexed.
    const QString registryName = collection.TheGeneralFontInfoList.Count() > 0
                                     ? collection.TheGeneralFontInfoList.GetGeneralFontInfo(0)->FontNameForRegistry()
                                     : QString();
    const QJsonObject listing{{"registryName", registryName}, {"faces", items}};
    // Compact form keeps the listing on one line. QJsonObject sorts its keys, so "faces" is
    // printed before "registryName".
    const QByteArray json = QJsonDocument(listing).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
    std::fputc('\n', stdout);
}

const VtCommandRegistrar ttcCommand({
    QStringLiteral("ttc"),
    QStringLiteral("FILE OUTDIR [--prefix P] [--select i,j]"),
    QStringLiteral("list a font collection's faces and extract the selected ones (default all) as OUTDIR/P<index>.ttf (.otf for CFF fonts); prints {\"registryName\", \"faces\": [{index, kind, fullName, file}]}"),
    {QStringLiteral("--prefix"), QStringLiteral("--select")},
    RunTtc,
});

} // namespace

} // namespace vt::tool
