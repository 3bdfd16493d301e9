/*
 * Writes one master of a font as a UFO 3 folder. ExportToFolder stages a hidden folder, and
 * ExportToStagedFolder fills it from a private copy of the font, which makeWorkingCopy cuts down
 * to the chosen master; fFont and fMaster point into that copy. The steps run in a fixed order,
 * because the late ones destroy what the early ones need: glyph files and lib.plist come first,
 * then the plain groups are collected, then the skipped glyphs leave the copy, and the feature
 * file and kerning are written from what remains. fAbort is looked at between steps, and an
 * aborted export is not published.
 */
#include "formats/ufo/UFOExporter.h"

#include "document/FontContainer.h"
#include "document/FontSilentUpdate.h"
#include "document/GlyphContainer.h"
#include "document/UniVarSequences.h"
#include "featurecode/decompiler.h"
#include "formats/ufo/StagedFolder.h"
#include "formats/ufo/UFOFontInfo.h"
#include "layout/AnchorClasses.h"
#include "layout/Anchors.h"
#include "layout/GPOSPair.h"
#include "layout/GlyphAnchors.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/VarAnchorLayers.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/SourcePointOrder.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationMetrics.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vt {

namespace {

const QString kCreator = QStringLiteral("com.karvello.veltrane");
// The x advance bit of a GPOS value format. kerningLookup compares the whole format with it for
// equality, so a subtable that also moves a glyph fails the test.
constexpr quint16 kXAdvance = 0x0004;
// The feature set's lookup factory's mark attachment kinds.
constexpr int kMarkToBase = 3;
// The three kinds are passed back to CreateLookup in splitMarkLookups, so they must stay equal to
// the numbers the factory knows.
constexpr int kMarkToMark = 4;
constexpr int kMarkToLigature = 6;

// aBody must be one complete plist value, a dict or an array, with its texts already escaped; the
// lines are joined by SaveLinesUTF8 later.
QStringList plistFile(const QStringList &aBody)
{
    QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                      QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"),
                      QStringLiteral("<plist version=\"1.0\">")};
    lines += aBody;
    lines.append(QStringLiteral("</plist>"));
    return lines;
}

// Puts the tags around the entries without moving them: callers indent their lines by two spaces
// beforehand, or pass the finished dict through AddLines to go one level deeper.
QStringList dict(const QStringList &aEntries)
{
    return QStringList{QStringLiteral("<dict>")} + aEntries + QStringList{QStringLiteral("</dict>")};
}

// The text goes in as it is, so callers escape whatever may hold markup. Both values are filled in
// by a single arg call, so a "%1" inside the text is not taken for a place marker.
QString element(const QString &aName, const QString &aText)
{
    return QStringLiteral("<%1>%2</%1>").arg(aName, aText);
}

// An array of strings indented by aIndent.
QStringList stringArray(const QStringList &aTexts, int aIndent)
{
    // The array tags stand at aIndent and the strings two spaces further in. An empty list still
    // gives the two array tags, which is a valid plist value.
    const QString indent(aIndent, u' ');
    QStringList lines{indent + QStringLiteral("<array>")};
    for (const QString &text : aTexts)
        lines.append(indent + QStringLiteral("  ") + element(QStringLiteral("string"), EscapeXml(text)));
    lines.append(indent + QStringLiteral("</array>"));
    return lines;
}

// Lines moved right by two spaces: one level deeper in a dict.
QStringList indented(const QStringList &aLines)
{
    QStringList lines;
    lines.reserve(aLines.size());
    for (const QString &line : aLines)
        lines.append(QStringLiteral("  ") + line);
    return lines;
}

// Each bit number of the mask as an integer element, ascending.
QStringList bitIntegers(quint32 aMask, const QString &aIndent)
{
    // A mask of 0x000A gives the integers 1 and 3. The shift is done on an unsigned 1, so that bit
    // 31 can be tested as well.
    QStringList lines;
    for (int b = 0; b < 32; ++b)
        if (aMask & (1u << b))
            lines.append(aIndent + element(QStringLiteral("integer"), QString::number(b)));
    return lines;
}

// The style-map style of a subfamily name: only the four standard ones map.
QString styleMapStyle(const QString &aSubfamily)
{
    // The comparison is exact, so "bold", "Light" or an empty name all end as "regular".
    if (aSubfamily == QLatin1String("Italic"))
        return QStringLiteral("italic");
    if (aSubfamily == QLatin1String("Bold"))
        return QStringLiteral("bold");
    if (aSubfamily == QLatin1String("Bold Italic"))
        return QStringLiteral("bold italic");
    return QStringLiteral("regular");
}

// Tools that build UFOs read a name ending in "_<number>" as the anchor of a
// ligature component (and refuse it on a mark): a class named so, as the
// classes of fonts read from binaries are, keeps its number behind a dot.
QString anchorClassName(const QString &aName)
{
    // "top_12" has its last underscore at 3 and digits alone behind it, so it becomes "top.12".
    // writeGlyph applies this before it adds its own ligature suffix, which has to keep its
    // underscore.
    const qsizetype separator = aName.lastIndexOf(u'_');
    // Without an underscore, or with nothing behind the last one ("top_"), there is no number to
    // protect the name from.
    if (separator < 0 || separator + 1 == aName.size())
        return aName;
    // One character that is no digit keeps the name whole: "top_a1" stays as it is.
    for (qsizetype i = separator + 1; i < aName.size(); ++i)
        if (!aName[i].isDigit())
            return aName;
    // The last underscore alone is replaced: "a_1_2" becomes "a_1.2".
    return aName.left(separator) + u'.' + aName.mid(separator + 1);
}

// The pairs without a value of their own in the master: made the default
// master, it would take one interpolated from the other masters, where the
// source does not kern the pair at all.
void dropPairsTheMasterLacks(TFontContainer &aFont, const TFontMaster *aMaster)
{
    aFont.GetFeatureSet().Lookups().ForEachSubTable([&](TAbstractFeatureSetLookupSub &aSub) {
        auto *pairs = dynamic_cast<TGPOSPairLookupSub *>(&aSub);
        if (!pairs)
            return;
        TGPOSPairList &items = pairs->Items();
        // Backwards, because a deletion shifts the items behind it; the indices still to be
        // visited stay valid.
        for (int i = items.Count() - 1; i >= 0; --i) {
            const TGPOSPair *pair = items.Items(i);
            // A value on either side keeps the pair. writeKerning must therefore still expect
            // pairs whose first side has none in this master.
            if (!pair->LayersFirst().FindByLayer(aMaster) && !pair->LayersSecond().FindByLayer(aMaster))
                items.Delete(i);
        }
    });
}

} // namespace

// Quotes are escaped as well as angle brackets, so the result fits both between tags and inside
// the quoted attributes writeGlyph builds.
QString EscapeXml(const QString &aText)
{
    QString escaped;
    escaped.reserve(aText.size());
    // The loop sees UTF-16 units. A character beyond U+FFFF arrives as two surrogates, and both
    // pass through the default case unchanged.
    for (const QChar c : aText) {
        // XML has no way to write the other control characters, not even as
        // references: one NUL (a vendor ID padded with them, say) would make
        // the whole file unreadable. They carry nothing in a text, so they go.
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            continue;
        // XML 1.0 excludes these two code points from documents, like the control characters
        // above.
        if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            continue;
        switch (c.unicode()) {
        case u'"': escaped += QStringLiteral("&quot;"); break;
        case u'&': escaped += QStringLiteral("&amp;"); break;
        case u'\'': escaped += QStringLiteral("&apos;"); break;
        case u'<': escaped += QStringLiteral("&lt;"); break;
        case u'>': escaped += QStringLiteral("&gt;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

// An empty text adds no entry at all. writeFontInfo leans on this and passes optional names
// without testing them.
void TUFOFontInfoList::AddText(const QString &aKey, const QString &aText)
{
    if (!aText.isEmpty())
        fEntries.append({aKey, {QStringLiteral("  ") + element(QStringLiteral("string"), EscapeXml(aText))}});
}

void TUFOFontInfoList::AddInteger(const QString &aKey, qint64 aValue)
{
    // The casts keep the low 32 bits and read them as signed, so 4294967295 is written as -1 and
    // the number always fits a 32-bit integer.
    fEntries.append({aKey, {QStringLiteral("  ") + element(QStringLiteral("integer"),
                                                           QString::number(qint32(quint32(quint64(aValue)))))}});
}

void TUFOFontInfoList::AddReal(const QString &aKey, double aValue)
{
    fEntries.append({aKey, {QStringLiteral("  ") + element(QStringLiteral("real"), TUFOExporter::Real(aValue))}});
}

// Bits are numbered through all masks: bit 3 of the second mask is 1 * 32 + 3 = 35. That is how
// the four Unicode range words become one list from 0 to 127. When no bit is set the key is still
// written, with an empty array.
void TUFOFontInfoList::AddBits(const QString &aKey, const QList<quint32> &aMasks)
{
    QList<qint64> bits;
    for (qsizetype m = 0; m < aMasks.size(); ++m)
        for (int b = 0; b < 32; ++b)
            if (aMasks[m] & (1u << b))
                bits.append(m * 32 + b);
    AddIntegers(aKey, bits);
}

// Unlike AddInteger this does not wrap the values to 32 bits.
void TUFOFontInfoList::AddIntegers(const QString &aKey, const QList<qint64> &aValues)
{
    QStringList lines{QStringLiteral("  <array>")};
    for (const qint64 value : aValues)
        lines.append(QStringLiteral("    ") + element(QStringLiteral("integer"), QString::number(value)));
    lines.append(QStringLiteral("  </array>"));
    fEntries.append({aKey, lines});
}

void TUFOFontInfoList::AddStrings(const QString &aKey, const QStringList &aTexts)
{
    fEntries.append({aKey, stringArray(aTexts, 2)});
}

// The lines are expected to start at column 0, as dict() returns them; the shift puts them level
// with the keys of this list.
void TUFOFontInfoList::AddLines(const QString &aKey, const QStringList &aLines)
{
    fEntries.append({aKey, indented(aLines)});
}

// Sorting works on a copy, so the entries keep the order in which they were added. Keys compare by
// their UTF-16 units, independent of the locale, which gives the same file on each system. The
// stable sort leaves equal keys in the order of adding.
QStringList TUFOFontInfoList::DictLines(bool aSorted) const
{
    QList<TUFOFontInfoEntry> entries = fEntries;
    if (aSorted)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const TUFOFontInfoEntry &a, const TUFOFontInfoEntry &b) { return a.Key < b.Key; });
    QStringList lines;
    for (const TUFOFontInfoEntry &entry : entries) {
        lines.append(QStringLiteral("  ") + element(QStringLiteral("key"), EscapeXml(entry.Key)));
        lines += entry.Lines;
    }
    return dict(lines);
}

QString TUFOExporter::Real(double aValue)
{
    return QString::number(aValue, 'g', 15);
}

// Turns a glyph name into a file name without the extension. Different glyph names can still end
// up the same, "a*" and "a?" both giving "a_", which UniqueFileNames sorts out.
QString TUFOExporter::FileNameOfGlyph(const QString &aGlyphName)
{
    // Names some systems keep for devices. They are matched in lower case against the parts
    // between dots, so "con.alt" becomes "_con.alt".
    static const QSet<QString> kReserved{"con", "prn", "aux", "clock$", "nul", "a:-z:", "com1", "lpt1", "lpt2",
                                         "lpt3", "com2", "com3", "com4"};
    static const QString kIllegal = QStringLiteral("\"*+/:<>?[\\]|");
    QString name = aGlyphName.trimmed();
    // A leading dot would hide the file on Unix systems: ".notdef" becomes "_notdef". An empty
    // name fails the test, so the first character exists when it is replaced.
    if (name.startsWith(u'.'))
        name[0] = u'_';
    // This must come before the letters are rewritten below: "CON" is recognised here and becomes
    // "_CON", then "_C_O_N_". After the loop it would read "C_O_N_" and match nothing.
    QStringList parts = name.split(u'.');
    for (QString &part : parts)
        if (kReserved.contains(part.toLower()))
            part.prepend(u'_');
    name = parts.join(u'.');
    QString result;
    // A capital gets an underscore behind it, so that "A" and "a" give "A_" and "a", which stay
    // two files where the file system ignores case. "Aacute" becomes "A_acute".
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || kIllegal.contains(c))
            result += u'_';
        else if (c >= u'A' && c <= u'Z')
            result += QString(c) + u'_';
        else
            result += c;
    }
    // With the five characters of ".glif", which the caller adds, a name has at most 253
    // characters.
    return result.left(248);
}

// The result runs parallel to aGlyphNames: entry i is the file of glyph i, which
// ExportToStagedFolder relies on. The first glyph to claim a name keeps it plain, so the outcome
// depends on the glyph order.
QStringList TUFOExporter::UniqueFileNames(const QStringList &aGlyphNames)
{
    QStringList names;
    QSet<QString> used;
    for (const QString &glyph : aGlyphNames) {
        QString name = FileNameOfGlyph(glyph);
        if (used.contains(name)) {
            // The stem is cut so that the counter fits: 235 characters plus 15 digits plus ".glif"
            // make 255. A second glyph that maps to "a" gets "a000000000000001".
            const QString stem = name.left(235);
            // The counter has no upper bound but ends at the first free number; at most as many
            // tries fail as there are names in use.
            for (int n = 1;; ++n) {
                name = stem + QStringLiteral("%1").arg(n, 15, 10, QLatin1Char('0'));
                if (!used.contains(name))
                    break;
            }
        }
        used.insert(name);
        names.append(name);
    }
    return names;
}

// Without a progress handler the call does nothing, so the export steps can report without asking.
void TUFOExporter::report(const QString &aText, int aPosition)
{
    if (fOnProgress)
        fOnProgress(aText, aPosition);
}

// Prepares everything the writing steps read. They delete pairs, split lookups and drop glyphs, so
// they must work on a copy and leave the caller's font alone.
void TUFOExporter::makeWorkingCopy(TFontContainer &aFont, const QString &aMasterName)
{
    fCopy = std::make_unique<TFontContainer>();
    TFontContainer &copy = *fCopy;
    {
        TFontSilentUpdate update(copy);
        copy.AssignVX14(aFont);
        // The name is looked up in the copy, not in aFont: fMaster must belong to the font that is
        // written, and it is valid as long as fCopy is.
        if (!copy.FontMasters().FindByName(aMasterName, fMaster))
            RaiseError(QStringLiteral("The master \"%s\" is not in the font."), {aMasterName});
        report(QStringLiteral("Preparing glyph names"), 20);
        // Unique names are needed from here on, since contents.plist, the groups and the kerning
        // address glyphs by name; two glyphs of one name would share a key.
        copy.ForceBasicUniqueGlyphNames();
    }
    TFontSilentUpdate update(copy);
    // With a single master there is nothing to interpolate from. With several, this has to happen
    // before ForceDefault, while a missing value can still be told from an interpolated one.
    if (copy.FontMasters().Count() > 1)
        dropPairsTheMasterLacks(copy, fMaster);
    copy.ForceDefault(fMaster);
    copy.ForceSingleInstance();
    // A UFO holds one master: its features name no locations (a designspace
    // document carries the axes).
    copy.ForceGlobalAxes();
}

namespace {

// What a UFO holds besides the font, which the export neither reads nor
// writes: application data and images. Replacing the folder would otherwise
// delete them; they move over to the new folder as the former one had them.
const QStringList kFormerFolders{QStringLiteral("data"), QStringLiteral("images")};

// Copies a folder with all its levels. aShown runs alongside aTo, so that a failure names the path
// under the published folder and not the hidden one.
void copyFolder(const QString &aFrom, const QString &aTo, const QString &aShown)
{
    if (!QDir().mkpath(aTo))
        throw EUFOException(QStringLiteral("Cannot create folder \"%1\". %2").arg(aShown, qt_error_string(errno)));
    // The Hidden and System filters are needed to include dot files and special entries; without
    // NoDotAndDotDot the recursion would enter the folder itself and its parent.
    const QFileInfoList entries =
        QDir(aFrom).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString to = aTo + u'/' + entry.fileName();
        const QString shown = aShown + u'/' + entry.fileName();
        // A link is not descended into, since one that points to a folder above would make the
        // recursion endless.
        if (entry.isDir() && !entry.isSymLink()) {
            copyFolder(entry.filePath(), to, shown);
            continue;
        }
        QFile from(entry.filePath());
        // QFile::copy refuses to overwrite an existing file, so the destination is expected to be
        // a fresh folder.
        if (!from.copy(to))
            throw EUFOException(QStringLiteral("Cannot write file \"%1\". %2").arg(shown, from.errorString()));
    }
}

// Must run before Publish: until then the former UFO still stands at Target, and afterwards it is
// gone. On a first export there is no such folder and nothing is copied.
void keepFormerFolders(const TStagedFolder &aFolder)
{
    for (const QString &name : kFormerFolders) {
        const QFileInfo former(aFolder.Target() + u'/' + name);
        // A folder that already exists in the staged one is left as it is, so content put there
        // during the export wins over the former content.
        if (former.isDir() && !QFileInfo::exists(aFolder.Path() + u'/' + name))
            copyFolder(former.filePath(), aFolder.Path() + u'/' + name, former.filePath());
    }
}

} // namespace

// Leaving without Publish, after an abort or through an exception, lets the destructor of the
// staged folder delete the partial export, and the UFO that stood at the target remains. An abort
// raises no error; the caller has to look at the flag.
void TUFOExporter::ExportToFolder(TFontContainer &aFont, const QString &aMasterName, const QString &aFolder)
{
    TStagedFolder staged(aFolder);
    ExportToStagedFolder(aFont, aMasterName, staged);
    if (!fAbort)
        staged.Publish();
}

// aName is relative to the UFO folder and may lead into "glyphs/", which has to exist by then. The
// file is written to the hidden folder, while messages show the path it will have later.
void TUFOExporter::save(const QStringList &aLines, const QString &aName) const
{
    SaveLinesUTF8(aLines, fFolder + u'/' + aName, fShownFolder + u'/' + aName);
}

// Fills the folder but leaves publishing to the caller, who must check fAbort first: an abort
// returns early and quietly, with a part of the files written.
void TUFOExporter::ExportToStagedFolder(TFontContainer &aFont, const QString &aMasterName, const TStagedFolder &aFolder)
{
    fFolder = aFolder.Path();
    fShownFolder = aFolder.Target();
    report(QStringLiteral("Preparing UFO export"), 1);
    makeWorkingCopy(aFont, aMasterName);
    TFontContainer &font = *fCopy;
    fFont = &font;
    // Both contents.plist and the glyph files go in here, and saving a file does not create its
    // folder.
    if (!QDir(fFolder).mkdir(QStringLiteral("glyphs")))
        RaiseError(QStringLiteral("Cannot create folder \"%s\". %s"),
                   {fShownFolder + QStringLiteral("/glyphs"), qt_error_string(errno)});

    if (fAbort)
        return;
    report(QStringLiteral("Preparing glyph file names"), 22);
    // glyphNames and fileNames are both indexed by glyph index. That holds until dropSkippedGlyphs
    // runs, so nothing after it may use them.
    QStringList glyphNames;
    for (int g = 0; g < font.Count(); ++g)
        glyphNames.append(font[g]->Name());
    const QStringList fileNames = UniqueFileNames(glyphNames);
    // Indices are sorted instead of the names, so that names, files and glyphs can all be reached
    // from one number. The files are written by name, while public.glyphOrder keeps the order of
    // the font.
    QList<int> byName(font.Count());
    std::iota(byName.begin(), byName.end(), 0);
    std::stable_sort(byName.begin(), byName.end(), [&](int a, int b) { return glyphNames[a] < glyphNames[b]; });

    if (fAbort)
        return;
    report(QStringLiteral("Exporting meta info"), 24);
    TUFOFontInfoList meta;
    meta.AddText(QStringLiteral("creator"), kCreator);
    meta.AddInteger(QStringLiteral("formatVersion"), 3);
    // Unsorted, so the creator stays ahead of the format version.
    save(plistFile(meta.DictLines(false)), QStringLiteral("metainfo.plist"));
    if (fAbort)
        return;
    report(QStringLiteral("Exporting font info"), 26);
    writeFontInfo(QStringLiteral("fontinfo.plist"));
    if (fAbort)
        return;
    report(QStringLiteral("Exporting glyph contents"), 28);
    QStringList contents;
    // The file names are stored with their extension here and again in the loop below; the two
    // must agree, since a reader finds the glyph files through this list alone.
    for (const int g : std::as_const(byName)) {
        contents.append(QStringLiteral("  ") + element(QStringLiteral("key"), EscapeXml(glyphNames[g])));
        contents.append(QStringLiteral("  ") + element(QStringLiteral("string"), EscapeXml(fileNames[g] + QStringLiteral(".glif"))));
    }
    save(plistFile(dict(contents)), QStringLiteral("glyphs/contents.plist"));
    for (qsizetype i = 0; i < byName.size(); ++i) {
        if (fAbort)
            return;
        // The outlines take the progress from 35 to 85: glyph 100 of 200 reports 35 + 100 * 50 /
        // 200 = 60. Without glyphs the loop body does not run, so there is no division by zero.
        report(QStringLiteral("Exporting glyph outlines"), 35 + int(std::nearbyint(i * 50.0 / byName.size())));
        const int g = byName[i];
        writeGlyph(QStringLiteral("glyphs/") + fileNames[g] + QStringLiteral(".glif"), *font[g]);
    }
    if (fAbort)
        return;
    report(QStringLiteral("Exporting lib"), 85);
    // Needs the complete glyph set, because it lists the skipped glyphs by name and glyphNames is
    // matched by index.
    writeLib(QStringLiteral("lib.plist"), glyphNames);
    report(QStringLiteral("Exporting layer contents"), 89);
    // An array of pairs, layer name and folder. One pair is enough, as the export writes a single
    // layer per glyph.
    save(plistFile({QStringLiteral("<array>"), QStringLiteral("  <array>"),
                    QStringLiteral("    <string>public.default</string>"),
                    QStringLiteral("    <string>glyphs</string>"), QStringLiteral("  </array>"),
                    QStringLiteral("</array>")}),
         QStringLiteral("layercontents.plist"));
    if (fAbort)
        return;
    report(QStringLiteral("Exporting OpenType features"), 90);
    // The groups are taken as lists of names before the skipped glyphs go, so they still name
    // those glyphs. The feature file and the kerning come after the deletion and do not.
    const TUFOGroups groups = plainGroups();
    dropSkippedGlyphs();
    writeFeatures(QStringLiteral("features.fea"));
    writeKerning(groups);
    keepFormerFolders(aFolder);
}

// writeLib and dropSkippedGlyphs both ask here, so the glyphs listed as skipped are exactly those
// removed before the feature file is written.
bool TUFOExporter::isExported(const TGlyphContainer &aGlyph)
{
    return aGlyph.fExportOptions.Contains(eoAll) || aGlyph.fExportOptions.Contains(eoDesktop);
}

void TUFOExporter::writeLib(const QString &aName, const QStringList &aGlyphNames)
{
    TFontContainer &font = *fFont;
    TUFOFontInfoList lib;
    lib.AddStrings(QStringLiteral("public.glyphOrder"), aGlyphNames);
    const QString dlng = font.fGlobalMetrics.DataDlng().trimmed();
    const QString slng = font.fGlobalMetrics.DataSlng().trimmed();
    // The two language lists are written together or not at all: when either is empty after
    // trimming, the key is left out.
    if (!dlng.isEmpty() && !slng.isEmpty())
        lib.AddLines(QStringLiteral("public.openTypeMeta"),
                     dict(QStringList{QStringLiteral("  <key>dlng</key>")} + stringArray({dlng}, 2)
                          + QStringList{QStringLiteral("  <key>slng</key>")} + stringArray({slng}, 2)));
    QStringList skipped;
    // Counts in step with aGlyphNames, which holds one name per glyph in font order.
    for (int g = 0; g < font.Count(); ++g)
        if (!isExported(*font[g]))
            skipped.append(aGlyphNames[g]);
    if (!skipped.isEmpty())
        lib.AddStrings(QStringLiteral("public.skipExportGlyphs"), skipped);
    if (font.UniVarSequences().Count() > 0)
        lib.AddLines(QStringLiteral("public.unicodeVariationSequences"), variationSequences());
    save(plistFile(lib.DictLines(true)), aName);
}

// Per selector, ascending, the base code points in the font's order.
QStringList TUFOExporter::variationSequences() const
{
    // Upper case, padded to at least four digits: 0x41 gives "0041", 0xFE00 gives "FE00" and
    // 0xE0100 keeps its five digits.
    const auto hex = [](qint64 aCodepoint) { return QString::number(aCodepoint, 16).toUpper().rightJustified(4, u'0'); };
    // The distinct selectors are gathered first, because sequences of one selector need not stand
    // together in the font while a dict may hold its key once.
    QList<qint64> selectors;
    for (const TUniVarSequence &sequence : fFont->UniVarSequences())
        if (!selectors.contains(sequence.Selector))
            selectors.append(sequence.Selector);
    std::sort(selectors.begin(), selectors.end());
    QStringList lines;
    for (const qint64 selector : std::as_const(selectors)) {
        lines.append(QStringLiteral("  ") + element(QStringLiteral("key"), hex(selector)));
        lines.append(QStringLiteral("  <dict>"));
        for (const TUniVarSequence &sequence : fFont->UniVarSequences()) {
            // A sequence without a glyph of its own has no name to write and is left out.
            if (sequence.Selector != selector || !sequence.Glyph)
                continue;
            lines.append(QStringLiteral("    ") + element(QStringLiteral("key"), hex(sequence.Base)));
            lines.append(QStringLiteral("    ") + element(QStringLiteral("string"), EscapeXml(sequence.Glyph->Name())));
        }
        lines.append(QStringLiteral("  </dict>"));
    }
    return dict(lines);
}

// A feature file gives a mark one class per lookup, while subtables of one
// mark attachment lookup may each class it differently (a mark under "top"
// here and "hook" there). Each subtable becomes a lookup of its own, the
// last first and the first last, so that where two of them position the
// same pair the first subtable still decides, as it did in the one lookup.
void TUFOExporter::splitMarkLookups()
{
    // With subtables s0, s1 and s2, the lookup itself keeps s2, the first part behind it takes s1
    // and the second s0. A later lookup overrides an earlier one for the same mark, so s0 has the
    // last word.
    TOpenTypeFeatureSet &set = fFont->GetFeatureSet();
    TFeatureSetLookupList &lookups = set.Lookups();
    for (int l = 0; l < lookups.Count(); ++l) {
        TAbstractFeatureSetLookup *lookup = lookups.Items(l);
        const int kind = lookup->LookupKind();
        const int count = lookup->SubTables().Count();
        // One subtable cannot contradict itself, and the other lookup kinds are left whole.
        if ((kind != kMarkToBase && kind != kMarkToMark && kind != kMarkToLigature) || count < 2)
            continue;
        QList<TAbstractFeatureSetLookup *> parts;
        for (int k = count - 2; k >= 0; --k) {
            // The parts line up directly behind the original, the k-th subtable counted from the
            // end; lookups further down move back but keep their order.
            TAbstractFeatureSetLookup *part = lookups.Insert(l + 1 + int(parts.size()), set.CreateLookup(kind));
            // The part starts as a full clone, so it shares the settings of the lookup, and then
            // loses all subtables but the k-th.
            part->Clone(*lookup);
            // For a lookup "mark" with three subtables the parts are called "mark_2" and "mark_1",
            // and the original stays "mark". Unnamed lookups get no name here.
            if (!lookup->Name().isEmpty())
                part->SetName(QStringLiteral("%1_%2").arg(lookup->Name()).arg(k + 1));
            // From the end, so that the indices below, k among them, stay right while subtables
            // disappear.
            for (int other = count - 1; other >= 0; --other)
                if (other != k)
                    part->SubTables().Delete(other);
            parts.append(part);
        }
        // This waits until all parts are cloned, as they copy their subtables from this lookup.
        // What stays is the last subtable.
        for (int k = count - 2; k >= 0; --k)
            lookup->SubTables().Delete(k);
        // A feature that used the lookup must list the parts too, in the same order; otherwise it
        // would lose all but the last subtable. Features of both lists can refer to it.
        for (TOpenTypeFeatureList *features : {&set.Features(), &set.VarFeatures()})
            for (const auto &feature : *features)
                if (const int at = feature->Lookups().IndexOf(lookup); at >= 0)
                    for (qsizetype p = 0; p < parts.size(); ++p)
                        feature->Lookups().Insert(at + 1 + int(p), parts[p]);
        // Steps over the parts just added, which hold a single subtable and need no splitting.
        l += int(parts.size());
    }
}

// The tools that build a UFO leave out the glyphs public.skipExportGlyphs
// names before they compile the feature file, which then must not name
// them. The glyph files are written by now: the copy can lose them.
void TUFOExporter::dropSkippedGlyphs()
{
    TFontContainer &font = *fFont;
    TFontSilentUpdate update(font);
    int marked = 0;
    // Glyphs are only marked in this loop, so the count and the indices do not change under it.
    for (int g = 0; g < font.Count(); ++g) {
        if (isExported(*font[g]))
            continue;
        font[g]->ChangeStates({gsDeletePending}, {});
        ++marked;
    }
    // Nothing to drop, so the font is not sent through a deletion.
    if (marked == 0)
        return;
    font.PrepareForGlyphDeletion();
    font.DataForUndoStored();
}

// Has to run after dropSkippedGlyphs, and changes the feature set of the working copy as it splits
// the mark lookups.
void TUFOExporter::writeFeatures(const QString &aName)
{
    TOpenTypeFeatureSet &set = fFont->GetFeatureSet();
    set.CleanUp();
    splitMarkLookups();
    const QString text = TOpenTypeDecompiler::DecompileFeatureSet(dcFEA, &set, fFont->DisplayName(),
                                                                  fFont->fGlobalMetrics.NameCopyright().DefaultName());
    // Brings CR LF and plain LF to one form before splitting, so no entry ends in a stray CR;
    // SaveLinesUTF8 then puts CR LF between all lines.
    save(text.split(QStringLiteral("\r\n")).join(u'\n').split(u'\n'), aName);
}

// The values come from four places: font-wide metrics, the default instance for names and style
// classes, and the two metric sets of the exported master. The order of the calls has no effect on
// the file, as the keys are sorted at the end.
void TUFOExporter::writeFontInfo(const QString &aName)
{
    TFontContainer &font = *fFont;
    const TGlobalMetrics &g = font.fGlobalMetrics;
    const TVarInstance &instance = font.GetDefaultVarInstance();
    const TVariationMetrics &m = fMaster->Metrics();
    const TMetricsExtended &ex = fMaster->MetricsEx();
    TUFOFontInfoList info;
    auto key = [](TKeyFontInfo aKey) { return KeyFontInfoText(aKey); };
    const QString family = g.FontName().DefaultName();
    const QString style = instance.StyleName().DefaultName();
    info.AddText(key(kfi_familyName), family);
    info.AddText(key(kfi_openTypeNamePreferredFamilyName), instance.NameTypographicFamily().DefaultName());
    info.AddText(key(kfi_styleName), style);
    info.AddText(key(kfi_openTypeNamePreferredSubfamilyName), instance.NameTypographicSubfamily().DefaultName());
    info.AddText(key(kfi_styleMapFamilyName), instance.NameFontFamily().DefaultName());
    info.AddText(key(kfi_styleMapStyleName), styleMapStyle(instance.NameFontSubfamily().DefaultName()));
    info.AddInteger(key(kfi_versionMajor), g.FontRevision().Major);
    // UFO's minor version is decimal: revision 2.004 is minor 4.
    info.AddInteger(key(kfi_versionMinor), FixedRecMinorDecimals(g.FontRevision()));
    info.AddText(key(kfi_copyright), g.NameCopyright().DefaultName());
    info.AddText(key(kfi_trademark), g.NameTrademark().DefaultName());
    info.AddInteger(key(kfi_unitsPerEm), g.UnitsPerEm());
    info.AddInteger(key(kfi_descender), m.TypoDescender());
    info.AddInteger(key(kfi_ascender), m.TypoAscender());
    info.AddInteger(key(kfi_xHeight), m.xHeight());
    info.AddInteger(key(kfi_capHeight), m.CapHeight());
    info.AddReal(key(kfi_italicAngle), ex.ItalicAngle());
    info.AddText(key(kfi_note), fMaster->Note());
    // The creation time counts seconds from the start of 1904 in UTC, as in the head table: 86400
    // is written as "1904/01/02 00:00:00".
    const QDateTime created = QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC).addSecs(g.Created());
    info.AddText(key(kfi_openTypeHeadCreated), created.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    info.AddInteger(key(kfi_openTypeHeadLowestRecPPEM), g.LowestRecPPEM());
    // Limits the list to bits 0 to 15, the width of the field in the font.
    info.AddBits(key(kfi_openTypeHeadFlags), {quint32(g.Flags() & 0xFFFF)});
    info.AddInteger(key(kfi_openTypeHheaAscender), ex.Ascender());
    info.AddInteger(key(kfi_openTypeHheaDescender), ex.Descender());
    info.AddInteger(key(kfi_openTypeHheaLineGap), ex.LineGap());
    info.AddInteger(key(kfi_openTypeHheaCaretSlopeRise), m.CaretSlopeRise());
    info.AddInteger(key(kfi_openTypeHheaCaretSlopeRun), m.CaretSlopeRun());
    info.AddInteger(key(kfi_openTypeHheaCaretOffset), m.CaretOffset());
    info.AddText(key(kfi_openTypeNameDesigner), g.NameDesigner().DefaultName());
    info.AddText(key(kfi_openTypeNameDesignerURL), g.NameDesignerURL().DefaultName());
    info.AddText(key(kfi_openTypeNameManufacturer), g.NameVendor().DefaultName());
    info.AddText(key(kfi_openTypeNameManufacturerURL), g.NameVendorURL().DefaultName());
    info.AddText(key(kfi_openTypeNameLicense), g.NameLicense().DefaultName());
    info.AddText(key(kfi_openTypeNameLicenseURL), g.NameLicenseURL().DefaultName());
    info.AddText(key(kfi_openTypeNameVersion), instance.NameVersion().DefaultName());
    info.AddText(key(kfi_openTypeNameUniqueID), instance.NameUniqueFontID().DefaultName());
    info.AddText(key(kfi_openTypeNameDescription), g.NameDescription().DefaultName());
    info.AddText(key(kfi_openTypeNameCompatibleFullName), instance.NameCompatibleFull().DefaultName());
    info.AddText(key(kfi_openTypeNameSampleText), g.NameSample().DefaultName());
    info.AddText(key(kfi_openTypeNameWWSFamilyName), instance.NameWWSFamily().DefaultName());
    info.AddText(key(kfi_openTypeNameWWSSubfamilyName), instance.NameWWSSubfamily().DefaultName());
    info.AddInteger(key(kfi_openTypeOS2WidthClass), instance.WidthClass());
    info.AddInteger(key(kfi_openTypeOS2WeightClass), instance.WeightClass());
    // UFO 3 leaves the style bits 0, 5 and 6 to styleMapStyleName.
    info.AddBits(key(kfi_openTypeOS2Selection), {quint32(instance.Selection() & 0xFFFF & ~0x61)});
    // The vendor ID without the NULs or spaces that pad it to four bytes.
    info.AddText(key(kfi_openTypeOS2VendorID), QString::fromLatin1(g.VendID().Bytes()).remove(QChar(0)).trimmed());
    // The ten digits have no keys of their own, so their position in the array is what identifies
    // them.
    const TPanose &p = instance.Panose();
    info.AddIntegers(key(kfi_openTypeOS2Panose), {p.FamilyType, p.SerifStyle, p.Weight, p.Proportion, p.Contrast,
                                                  p.StrokeVariation, p.ArmStyle, p.Letterform, p.Midline, p.XHeight});
    // The high byte is the class and the low byte the subclass: 2049 is written as 8 and 1.
    info.AddIntegers(key(kfi_openTypeOS2FamilyClass), {instance.FamilyClass() / 256, instance.FamilyClass() % 256});
    // The four words must be passed in this order, since AddBits numbers the second from 32, the
    // third from 64 and the fourth from 96.
    info.AddBits(key(kfi_openTypeOS2UnicodeRanges),
                 {g.UnicodeRange1(), g.UnicodeRange2(), g.UnicodeRange3(), g.UnicodeRange4()});
    info.AddBits(key(kfi_openTypeOS2CodePageRanges), {g.CodePageRange1(), g.CodePageRange2()});
    info.AddInteger(key(kfi_openTypeOS2TypoAscender), m.TypoAscender());
    info.AddInteger(key(kfi_openTypeOS2TypoDescender), m.TypoDescender());
    info.AddInteger(key(kfi_openTypeOS2TypoLineGap), m.TypoLineGap());
    info.AddInteger(key(kfi_openTypeOS2WinAscent), m.WinAscent());
    // The master holds this depth with the opposite sign: a stored -200 is written as 200, the
    // form the OS/2 table uses for a depth below the baseline.
    info.AddInteger(key(kfi_openTypeOS2WinDescent), -m.WinDescent());
    // Installable embedding has no bit set. AddBits then writes an empty array, so the key is
    // still present and states it.
    info.AddBits(key(kfi_openTypeOS2Type), {quint32(g.FontEmbedding() & 0xFFFF)});
    info.AddInteger(key(kfi_openTypeOS2SubscriptXSize), m.SubscriptXSize());
    info.AddInteger(key(kfi_openTypeOS2SubscriptYSize), m.SubscriptYSize());
    info.AddInteger(key(kfi_openTypeOS2SubscriptXOffset), m.SubscriptXOffset());
    info.AddInteger(key(kfi_openTypeOS2SubscriptYOffset), m.SubscriptYOffset());
    info.AddInteger(key(kfi_openTypeOS2SuperscriptXSize), m.SuperscriptXSize());
    info.AddInteger(key(kfi_openTypeOS2SuperscriptYSize), m.SuperscriptYSize());
    info.AddInteger(key(kfi_openTypeOS2SuperscriptXOffset), m.SuperscriptXOffset());
    info.AddInteger(key(kfi_openTypeOS2SuperscriptYOffset), m.SuperscriptYOffset());
    info.AddInteger(key(kfi_openTypeOS2StrikeoutSize), m.StrikeoutSize());
    info.AddInteger(key(kfi_openTypeOS2StrikeoutPosition), m.StrikeoutPosition());
    // The vhea keys would declare vertical metrics, so they are written just for fonts that
    // include them.
    if (font.IncludesVertical()) {
        info.AddInteger(key(kfi_openTypeVheaVertTypoAscender), m.VertTypoAscender());
        info.AddInteger(key(kfi_openTypeVheaVertTypoDescender), m.VertTypoDescender());
        info.AddInteger(key(kfi_openTypeVheaVertTypoLineGap), m.VertTypoLineGap());
        info.AddInteger(key(kfi_openTypeVheaCaretSlopeRise), m.VertCaretSlopeRise());
        info.AddInteger(key(kfi_openTypeVheaCaretSlopeRun), m.VertCaretSlopeRun());
        info.AddInteger(key(kfi_openTypeVheaCaretOffset), m.VertCaretOffset());
    }
    if (!font.GaspRanges().empty())
        info.AddLines(key(kfi_openTypeGaspRangeRecords), gaspRecords());
    // An empty result means there are no names in other languages, and the key is left out instead
    // of holding an empty array.
    if (const QStringList records = nameRecords(); !records.isEmpty())
        info.AddLines(key(kfi_openTypeNameRecords), records);
    info.AddText(key(kfi_postscriptFontName), instance.NamePostScript().DefaultName());
    info.AddInteger(key(kfi_postscriptUnderlineThickness), m.UnderlineThickness());
    info.AddInteger(key(kfi_postscriptUnderlinePosition), m.UnderlinePosition());
    save(plistFile(info.DictLines(true)), aName);
}

// The ranges as the exported master's gasp values give them.
QStringList TUFOExporter::gaspRecords() const
{
    // ProcessMetrics adapts the ranges to one master, so it is run on a copy and the font keeps
    // its own values.
    TGaspRanges ranges;
    ranges.Assign(fFont->GaspRanges());
    ranges.ProcessMetrics(fMaster->Metrics());
    QStringList lines{QStringLiteral("<array>")};
    for (const TGaspRange &range : ranges) {
        lines += {QStringLiteral("  <dict>"), QStringLiteral("    <key>rangeGaspBehavior</key>"),
                  QStringLiteral("    <array>")};
        // The behaviour is a set of flags and is written as bit numbers: 10 becomes 1 and 3.
        lines += bitIntegers(quint32(range.RangeGaspBehavior), QStringLiteral("      "));
        lines += {QStringLiteral("    </array>"), QStringLiteral("    <key>rangeMaxPPEM</key>"),
                  QStringLiteral("    ") + element(QStringLiteral("integer"), QString::number(range.RangeMaxPPEM)),
                  QStringLiteral("  </dict>")};
    }
    lines.append(QStringLiteral("</array>"));
    return lines;
}

// The names of IDs 0 to 25 in languages other than the default one; the
// default-language names are the keys of their own.
QStringList TUFOExporter::nameRecords() const
{
    QStringList records;
    for (qint32 nameID = 0; nameID <= 25; ++nameID) {
        // There may be no list for an ID; the loop condition below tests the pointer before it
        // counts.
        const TSingleNameList *names = fFont->GetSingleNameListByNameID(nameID);
        for (int i = 0; names && i < names->Count(); ++i) {
            const TSingleName *name = names->Item(i);
            // writeFontInfo writes these under separate keys, so a record here would state the
            // name twice.
            if (name->IsDefault())
                continue;
            const auto integer = [](const char *aKey, qint64 aValue) {
                return QStringList{QStringLiteral("    <key>%1</key>").arg(QLatin1String(aKey)),
                                   QStringLiteral("    ") + element(QStringLiteral("integer"), QString::number(aValue))};
            };
            records.append(QStringLiteral("  <dict>"));
            records += integer("nameID", nameID);
            // Platform 3 with encoding 1 is Windows with Unicode BMP text; the language ID below
            // is read in terms of that platform.
            records += integer("platformID", 3);
            records += integer("encodingID", 1);
            records += integer("languageID", name->Language);
            records += {QStringLiteral("    <key>string</key>"),
                        QStringLiteral("    ") + element(QStringLiteral("string"), EscapeXml(name->Value)),
                        QStringLiteral("  </dict>")};
        }
    }
    if (records.isEmpty())
        return records;
    return QStringList{QStringLiteral("<array>")} + records + QStringList{QStringLiteral("</array>")};
}

// Writes one .glif file: advance, code points, anchors, outline and lib, as the glyph stands at
// fMaster. aName already contains the folder and the extension.
void TUFOExporter::writeGlyph(const QString &aName, TGlyphContainer &aGlyph)
{
    QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                      QStringLiteral("<glyph name=\"%1\" format=\"2\">").arg(EscapeXml(aGlyph.Name()))};
    // A glyph without a layer of its own at the master is written as it
    // stands there, interpolated: an empty glyph would break the family.
    const std::unique_ptr<TLayerInstance> instance = aGlyph.Layers().InstanceNeededEx(*fMaster);
    // Without an instance the layer is null. The file is then still written, with a width of 0 and
    // no outline, because contents.plist already names it.
    const TGlyphLayerNew *layer = instance ? instance->Layer() : nullptr;
    const int width = layer ? int(std::nearbyint(layer->Metrics().AdvanceWidth())) : 0;
    // A height read from a source goes back with it, vertical metrics or not.
    const int height = layer ? int(std::nearbyint(layer->Metrics().AdvanceHeight())) : 0;
    lines.append(height != 0 ? QStringLiteral("  <advance width=\"%1\" height=\"%2\"/>").arg(width).arg(height)
                             : QStringLiteral("  <advance width=\"%1\"/>").arg(width));
    // A glyph may have several code points or none; the order of the elements is that of the
    // glyph's own list.
    for (const qint32 codepoint : aGlyph.CodePoints())
        lines.append(QStringLiteral("  <unicode hex=\"%1\"/>")
                         .arg(QString::number(codepoint, 16).toUpper().rightJustified(4, u'0')));
    TVarAnchorSetList *sets = nullptr;
    const int index = aGlyph.GetGlyphIndex();
    // Anchors are found by glyph index, which is why glyphs must not be deleted before they are
    // written.
    if (fFont->GetFeatureSet().Anchors().FindByGlyph(index, sets)) {
        const bool ligature = aGlyph.OTTypeUsed() == gotLigature;
        for (int s = 0; s < sets->Count(); ++s) {
            const TVarAnchorSet *set = sets->Items(s);
            if (set->AnchorClass()->IsCursive())
                continue;
            const QString anchorClass = anchorClassName(set->AnchorClass()->Name());
            // A ligature of n components has n - 1 carets: a set may hold
            // fewer anchors than the glyph has components.
            const TVarAnchorLayerPrimary *anchors = set->AnchorsLayers().FindByLayer(fMaster);
            // anchors is null when the set has nothing at this master, and the loop then does not
            // start. c is the component number, counted from 0.
            for (int c = 0; anchors && c < set->UsedAnchorCount(); ++c) {
                const TOTGPOSAnchor *anchor = anchors->Anchors().FindAnchor(c);
                if (!IsValidAnchor(anchor))
                    continue;
                // Marks and ligature components as the reader takes them back.
                QString name = set->Mark() ? u'_' + anchorClass : anchorClass;
                // The suffix counts components from 1: class "top" on the second component gives
                // "top_ligComponent_2". Marks keep the underscore prefix alone.
                if (ligature && !set->Mark())
                    name = QStringLiteral("%1_ligComponent_%2").arg(anchorClass).arg(c + 1);
                // The name is filled in last, so that a percent sign with a digit in it cannot be
                // mistaken for the place of a coordinate.
                lines.append(QStringLiteral("  <anchor x=\"%1\" y=\"%2\" name=\"%3\"/>")
                                 .arg(anchor->XCoord())
                                 .arg(anchor->YCoord())
                                 .arg(EscapeXml(name)));
            }
        }
    }
    const TOutlineElements *elements = layer ? &layer->Outline()->Elements() : nullptr;
    // A glyph without elements, such as a space, gets no outline element.
    if (elements && elements->Count() > 0) {
        lines.append(QStringLiteral("  <outline>"));
        for (int e = 0; e < elements->Count(); ++e) {
            if (const TOutlinePath *path = (*elements)[e]->AsPath()) {
                const TContour &contour = path->Contour();
                const bool cubic = contour.BezierCurve() == bcCubicCFF;
                // UFO tools take quadratic contours in the direction of cubic ones.
                const std::vector<int> order = SourcePointOrder(contour, TContourStart::FirstOnCurve);
                // order lists point indices in the sequence to be written, so neighbours must be
                // looked up through it and not by the point's index in the contour.
                const int count = int(order.size());
                lines.append(QStringLiteral("    <contour>"));
                for (int p = 0; p < count; ++p) {
                    const TTrueTypePoint *point = contour[order[std::size_t(p)]];
                    QString type;
                    // The type tells how the segment ending at a point is drawn, so it depends on
                    // the point before: on-curve means a line, off-curve a curve. For the first
                    // point of a closed contour the index wraps to the last one. In a closed
                    // quadratic on, off, on, the third point is a "qcurve" and the first a "line".
                    // Off-curve points carry no type, and an open contour begins with "move".
                    if (p == 0 && !contour.Closed() && point->OnCurve)
                        type = QStringLiteral(" type=\"move\"");
                    else if (point->OnCurve)
                        type = contour[order[std::size_t((p + count - 1) % count)]]->OnCurve
                                   ? QStringLiteral(" type=\"line\"")
                                   : cubic ? QStringLiteral(" type=\"curve\"") : QStringLiteral(" type=\"qcurve\"");
                    // Coordinates are rounded to whole units. Going through an integer also avoids
                    // "-0" for a value such as -0.3 and exponents for large ones.
                    lines.append(QStringLiteral("      <point x=\"%1\" y=\"%2\"%3/>")
                                     .arg(qint64(std::nearbyint(point->Coordinate.X)))
                                     .arg(qint64(std::nearbyint(point->Coordinate.Y)))
                                     .arg(type));
                }
                lines.append(QStringLiteral("    </contour>"));
            } else if (const TOutlineComponent *component = (*elements)[e]->AsComponent()) {
                const TCompositeMember &m = component->Component();
                QString attributes;
                // A value within 1e-7 of its default is left out, as a reader assumes the identity
                // matrix for missing attributes: a component that is merely shifted gets its
                // offsets alone.
                auto add = [&](const char *aName, double aValue, double aDefault) {
                    if (std::abs(aValue - aDefault) > 1e-7)
                        attributes += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(aName), Real(aValue));
                };
                add("xScale", m.xScale, 1);
                add("xyScale", m.scale01, 0);
                add("yxScale", m.scale10, 0);
                add("yScale", m.yScale, 1);
                // Rounded before the test, so an offset of 0.4 counts as 0 and is not written.
                if (const qint64 dx = qint64(std::nearbyint(m.offsetX)); dx != 0)
                    attributes += QStringLiteral(" xOffset=\"%1\"").arg(dx);
                if (const qint64 dy = qint64(std::nearbyint(m.offsetY)); dy != 0)
                    attributes += QStringLiteral(" yOffset=\"%1\"").arg(dy);
                lines.append(QStringLiteral("    <component base=\"%1\"%2/>").arg(EscapeXml(m.GlyphName()), attributes));
            }
        }
        lines.append(QStringLiteral("  </outline>"));
    }
    if (layer)
        lines += glyphLib(aGlyph, *layer);
    lines.append(QStringLiteral("</glyph>"));
    save(lines, aName);
}

// The layer's colour tag (else the glyph's) and its vertical origin.
QStringList TUFOExporter::glyphLib(const TGlyphContainer &aGlyph, const TGlyphLayerNew &aLayer) const
{
    QStringList entries;
    // The glyph's tag is a fallback: a layer tag that exists but is not available does not block
    // it.
    const TTagObject *tag = aLayer.HasTag() && aLayer.TagObject().Available() ? &aLayer.TagObject()
                            : aGlyph.HasTag() && aGlyph.TagObject().Available() ? &aGlyph.TagObject()
                                                                               : nullptr;
    if (tag) {
        // The number holds alpha in its top byte, then red, green and blue, while the text wants
        // red, green, blue, alpha from 0 to 1. 0x33FF0000 becomes "1,0,0,0.2".
        const TAlphaColor color = tag->TagColor();
        const auto part = [](quint32 aByte) { return Real(aByte / 255.0); };
        entries += {QStringLiteral("    <key>public.markColor</key>"),
                    QStringLiteral("      ") + element(QStringLiteral("string"),
                                                       QStringList{part((color >> 16) & 0xFF), part((color >> 8) & 0xFF),
                                                                   part(color & 0xFF), part(color >> 24)}
                                                           .join(u','))};
    }
    const double origin = aLayer.Metrics().VerticalOffset();
    // A missing key stands for no offset, so values that are practically 0 are not written, nor
    // are they for fonts without vertical metrics.
    if (fFont->IncludesVertical() && std::abs(origin) > 1e-4) {
        // An origin of 880 is written as an integer and 880.5 as a real; the tolerance keeps
        // rounding noise from turning a whole number into a real.
        const double whole = std::nearbyint(origin);
        entries += {QStringLiteral("    <key>public.verticalOrigin</key>"),
                    QStringLiteral("      ") + (std::abs(origin - whole) <= 1e-7
                                                    ? element(QStringLiteral("integer"), QString::number(qint64(whole)))
                                                    : element(QStringLiteral("real"), Real(origin)))};
    }
    // No empty lib element is written when there is neither a colour nor an origin.
    if (entries.isEmpty())
        return entries;
    return QStringList{QStringLiteral("  <lib>"), QStringLiteral("    <dict>")} + entries
           + QStringList{QStringLiteral("    </dict>"), QStringLiteral("  </lib>")};
}

// The one pair lookup whose every subtable holds x advances of the first
// glyph alone: what kerning files can say. nil when the font has none.
const TGPOSPairLookup *TUFOExporter::kerningLookup() const
{
    const TGPOSPairLookup *kerning = nullptr;
    for (const auto &lookup : fFont->GetFeatureSet().Lookups()) {
        if (const auto *pairs = dynamic_cast<const TGPOSPairLookup *>(lookup.get())) {
            // With two pair lookups both could apply to one pair, and their sum or order cannot be
            // expressed by a single value per pair.
            if (kerning)
                return nullptr;
            kerning = pairs;
        }
    }
    if (!kerning)
        return nullptr;
    for (const auto &sub : kerning->SubTables()) {
        const auto *pairs = static_cast<const TGPOSPairLookupSub *>(sub.get());
        // One subtable that uses another value, or touches the second glyph, rules out the whole
        // lookup; writeKerning then writes no kerning.plist.
        if (pairs->GetValueFormatsLeft() != kXAdvance || pairs->GetValueFormatsRight() != 0)
            return nullptr;
    }
    return kerning;
}

// Named classes no lookup uses: the groups a source kept beside its kerning
// (and classes a feature file defined without using them). The feature file
// leaves them out, so they are written as groups.
TUFOGroups TUFOExporter::plainGroups() const
{
    TOpenTypeFeatureSet &set = fFont->GetFeatureSet();
    // RefCount is read below, so the counters have to be brought up to date first.
    set.UpdateReferenceCounters();
    TUFOGroups groups;
    for (const auto &glyphClass : set.GlyphClasses()) {
        // Single classes and unnamed ones have no group name to be written under, and a class in
        // use is left to the feature file or the kerning.
        if (glyphClass->IsSingleClass() || glyphClass->Name().isEmpty() || glyphClass->RefCount() > 0)
            continue;
        QStringList glyphs;
        for (const int glyph : glyphClass->Glyphs())
            glyphs.append((*fFont)[glyph]->Name());
        groups.append({glyphClass->Name(), glyphs});
    }
    return groups;
}

namespace {

// Classes named as the kerning groups of a source read without the prefix.
QString plainGroupName(const QString &aName)
{
    // "kern1.O" becomes "public.kern1.O"; a name that already has the prefix does not start with
    // "kern1." and stays as it is.
    if (aName.startsWith(QLatin1String("kern1.")) || aName.startsWith(QLatin1String("kern2.")))
        return QStringLiteral("public.") + aName;
    return aName;
}

QStringList groupLines(const QString &aName, const QStringList &aGlyphs)
{
    QStringList lines{QStringLiteral("  ") + element(QStringLiteral("key"), EscapeXml(aName)), QStringLiteral("  <array>")};
    for (const QString &glyph : aGlyphs)
        lines.append(QStringLiteral("    ") + element(QStringLiteral("string"), EscapeXml(glyph)));
    lines.append(QStringLiteral("  </array>"));
    return lines;
}

} // namespace

// Writes groups.plist and kerning.plist. Both must spell a side the same way, which is why
// sideName serves both, and why the groups come from the classes the pairs really use.
void TUFOExporter::writeKerning(const TUFOGroups &aPlainGroups)
{
    const TGPOSPairLookup *kerning = kerningLookup();
    // Without a lookup that fits there is no kerning.plist, and groups.plist appears only if a
    // plain group exists.
    if (!kerning) {
        QStringList groups;
        for (const auto &[name, glyphs] : aPlainGroups)
            groups += groupLines(plainGroupName(name), glyphs);
        if (!groups.isEmpty())
            save(plistFile(dict(groups)), QStringLiteral("groups.plist"));
        return;
    }
    // Classes are collected in the order in which the subtables first use them. That order later
    // decides which group keeps a shared glyph.
    QList<TGlyphClass *> firsts, seconds;
    for (const auto &sub : kerning->SubTables()) {
        const auto *pairs = static_cast<const TGPOSPairLookupSub *>(sub.get());
        for (int p = 0; p < pairs->Items().Count(); ++p) {
            TGPOSPair *pair = pairs->Items().Items(p);
            if (!firsts.contains(pair->ClassFirst()))
                firsts.append(pair->ClassFirst());
            if (!seconds.contains(pair->ClassSecond()))
                seconds.append(pair->ClassSecond());
        }
    }
    // A one-glyph side is the glyph's name: as a group of its own the glyph
    // would stand in two groups of a side when a class holds it too.
    auto oneGlyph = [](const TGlyphClass *aClass) { return aClass->GlyphCount() == 1; };
    // For the first side, a one-glyph class gives the glyph name, while "public.kern1.O",
    // "kern1.O" and "O" all give "public.kern1.O". Two classes can therefore arrive at the same
    // key, which the pair loop below has to allow for.
    auto sideName = [&](TGlyphClass *aClass, const QString &aPrefix, const QString &aShort) {
        if (oneGlyph(aClass))
            return (*fFont)[aClass->Glyphs().first()]->Name();
        const QString name = aClass->Name();
        if (name.startsWith(aPrefix))
            return name;
        return name.startsWith(aShort) ? QStringLiteral("public.") + name : aPrefix + name;
    };
    const QString first1 = QStringLiteral("public.kern1."), first2 = QStringLiteral("public.kern2.");
    QStringList groups;
    // A glyph stands in one kerning group of a side at most (the UFO rule):
    // where two classes of a side share a glyph, the first keeps it, as the
    // first subtable decides for it in the lookup.
    QSet<QString> grouped1, grouped2, sideClasses;
    // The two sides use separate sets, since a glyph may well stand in one first group and one
    // second group at the same time.
    auto addGroups = [&](const QList<TGlyphClass *> &aClasses, const QString &aPrefix, const QString &aShort,
                         QSet<QString> &aGrouped) {
        for (TGlyphClass *c : aClasses) {
            // Recorded before the one-glyph test, so that a class written as a bare glyph name
            // does not return as a plain group.
            sideClasses.insert(c->Name());
            if (oneGlyph(c))
                continue;
            QStringList glyphs;
            for (const int glyph : c->Glyphs()) {
                const QString name = (*fFont)[glyph]->Name();
                // If "O" holds O and Q, and a later "Round" holds Q and C, the group of "Round" is
                // written with C alone.
                if (!aGrouped.contains(name))
                    glyphs.append(name);
                aGrouped.insert(name);
            }
            groups += groupLines(sideName(c, aPrefix, aShort), glyphs);
        }
    };
    addGroups(firsts, first1, QStringLiteral("kern1."), grouped1);
    addGroups(seconds, first2, QStringLiteral("kern2."), grouped2);
    // A plain group that is a kerning side was written as one; one named as a
    // kerning group keeps only glyphs no side's group holds, by the same rule.
    for (const auto &[name, glyphs] : aPlainGroups) {
        if (sideClasses.contains(name))
            continue;
        const QString written = plainGroupName(name);
        // Null for a group without a kerning name. The rule of one group per side does not concern
        // it, so it keeps all its glyphs.
        QSet<QString> *grouped = written.startsWith(first1) ? &grouped1 : written.startsWith(first2) ? &grouped2 : nullptr;
        QStringList kept;
        for (const QString &glyph : glyphs)
            if (!grouped || !grouped->contains(glyph))
                kept.append(glyph);
        // A kerning group left without glyphs would say nothing and is dropped; an ordinary group
        // is written even when it is empty.
        if (grouped && kept.isEmpty())
            continue;
        groups += groupLines(written, kept);
    }
    save(plistFile(dict(groups)), QStringLiteral("groups.plist"));
    // Sides that name the same glyph or group are one key; of two values of
    // one pair the first is kept, as the lookup applies the first.
    QStringList firstKeys;
    // A hash has no order of its own, so firstKeys remembers the sequence in which the first sides
    // are written.
    QHash<QString, QStringList> entriesByFirst;
    QSet<std::pair<QString, QString>> written;
    for (TGlyphClass *c : std::as_const(firsts)) {
        const QString firstKey = sideName(c, first1, QStringLiteral("kern1."));
        // Subtables are visited in lookup order, so the value met first is the one the lookup
        // would apply.
        for (const auto &sub : kerning->SubTables()) {
            const auto *pairs = static_cast<const TGPOSPairLookupSub *>(sub.get());
            for (int p = 0; p < pairs->Items().Count(); ++p) {
                TGPOSPair *pair = pairs->Items().Items(p);
                if (pair->ClassFirst() != c)
                    continue;
                const TGPOSValueLayerMasterPrimary *value = pair->LayersFirst().FindByLayer(fMaster);
                const QString secondKey = sideName(pair->ClassSecond(), first2, QStringLiteral("kern2."));
                // The value is missing when the pair has one on its second side alone. The pair
                // must not be marked as written in that case, so that a later one with a value can
                // still supply it.
                if (!value || written.contains({firstKey, secondKey}))
                    continue;
                written.insert({firstKey, secondKey});
                // A first side enters the list with its first real pair, so no side is written
                // with an empty dict, and two classes with the same key share one dict.
                if (!entriesByFirst.contains(firstKey))
                    firstKeys.append(firstKey);
                entriesByFirst[firstKey] += {QStringLiteral("    ") + element(QStringLiteral("key"), EscapeXml(secondKey)),
                                       QStringLiteral("    ") + element(QStringLiteral("integer"),
                                                                        QString::number(value->Value().XAdvance()))};
            }
        }
    }
    QStringList kerningLines;
    for (const QString &firstKey : std::as_const(firstKeys)) {
        kerningLines.append(QStringLiteral("  ") + element(QStringLiteral("key"), EscapeXml(firstKey)));
        kerningLines.append(QStringLiteral("  <dict>"));
        kerningLines += entriesByFirst.value(firstKey);
        kerningLines.append(QStringLiteral("  </dict>"));
    }
    save(plistFile(dict(kerningLines)), QStringLiteral("kerning.plist"));
}

} // namespace vt
