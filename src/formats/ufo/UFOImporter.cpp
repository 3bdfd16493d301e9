/*
 * Fills a font container from a UFO folder: Import reads metainfo.plist first, because the format
 * version decides how later files are found and read. It then loads glyph outlines, features,
 * anchors and kerning, then the optional background layer, fontinfo.plist and lib.plist. Steps
 * pass data through members: fGlyphMapping pairs glyph names with files, fGlyphAnchors queues
 * anchors until the features are compiled, and fProcessedKeys tells applyMetricDefaults which
 * values the source gave. Structural errors raise, while a cancelled import is noticed through
 * aborted() between steps. Two smaller entry points read one glyph into given outlines or only
 * reorder the glyphs, and clear fFullImport so that libEntry stops after the glyph order.
 */
#include "formats/ufo/UFOImporter.h"

#include "document/FastGlyphNameSearch.h"
#include "document/FontContainer.h"
#include "document/GaspRanges.h"
#include "document/GlyphContainer.h"
#include "document/UniVarSequences.h"
#include "featurecode/compiler.output.h"
#include "featurecode/builder/OpenTypeFeatureBuilder.h"
#include "featurecode/fea/fea.compiler.h"
#include "formats/ufo/UFOGlyphs.h"
#include "layout/AnchorClasses.h"
#include "layout/Anchors.h"
#include "layout/GPOSPair.h"
#include "layout/GlyphAnchors.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace vt {

namespace {

const QString kMissing = QStringLiteral("Required file is missing: ");
constexpr int kGlyphReorderBase = 1008197300;

// Pairs BeginUpdate with EndUpdate by scope, so the container leaves update mode on an early
// return after an abort and when a reader raises. Copying is deleted because a second object would
// call EndUpdate twice for one BeginUpdate.
class TFontUpdateBracket {
public:
    explicit TFontUpdateBracket(TFontContainer &aFont) : fFont(aFont) { fFont.BeginUpdate(); }
    ~TFontUpdateBracket() { fFont.EndUpdate(); }
    TFontUpdateBracket(const TFontUpdateBracket &) = delete;
    TFontUpdateBracket &operator=(const TFontUpdateBracket &) = delete;

private:
    TFontContainer &fFont;
};

// Maps the lower-case style map values of fontinfo to the names stored in the font. The match is
// exact and case-sensitive; anything else gives an empty string, which fontInfoEntry takes as a
// sign to leave the subfamily name alone.
QString styleMapSubfamily(const QString &aValue)
{
    if (aValue == QLatin1String("regular"))
        return QStringLiteral("Regular");
    if (aValue == QLatin1String("italic"))
        return QStringLiteral("Italic");
    if (aValue == QLatin1String("bold"))
        return QStringLiteral("Bold");
    if (aValue == QLatin1String("bold italic"))
        return QStringLiteral("Bold Italic");
    return QString();
}

// Keeps what follows the last separator of either kind, so "glyphs/A_.glif" becomes "A_.glif".
// Without a separator both searches give -1 and mid(0) returns the whole string.
QString fileNamePart(const QString &aPath)
{
    const qsizetype slash = std::max(aPath.lastIndexOf(u'/'), aPath.lastIndexOf(u'\\'));
    return aPath.mid(slash + 1);
}

} // namespace

// TUFOGlyphOutlines receives *this while the importer is still under construction, so its
// constructor must not rely on members initialized after it. No file is touched until one of the
// entry points is called.
TUFOImporter::TUFOImporter(TFontContainer &aFontContainer, const QString &aFolder)
    : fFontContainer(aFontContainer), fGlyphOutlines(std::make_unique<TUFOGlyphOutlines>(*this)), fFolder(aFolder)
{
}

// Defaulted here rather than in the class, because destroying the unique_ptr needs the complete
// type of TUFOGlyphOutlines, which this file includes.
TUFOImporter::~TUFOImporter() = default;

// The curve choice lives in fGlyphOutlines alone, with the importer just forwarding it. After the
// glyph files are read, glyphPass compares it with bcCubicCFF to set fFontWasCFF.
TBezierCurve TUFOImporter::PreferredBezierCurve() const
{
    return fGlyphOutlines->PreferredBezierCurve();
}

void TUFOImporter::SetPreferredBezierCurve(TBezierCurve aCurve)
{
    fGlyphOutlines->SetPreferredBezierCurve(aCurve);
}

// Only queues the anchor, with its name unparsed and its coordinates unrounded. applyAnchors turns
// the queue into anchor classes and positions later, after any features.fea has been compiled into
// the feature set.
void TUFOImporter::AddAnchor(int aGlyphIndex, double aX, double aY, const QString &aName)
{
    fGlyphAnchors.push_back(TUFOGlyphAnchor{aGlyphIndex, aX, aY, aName});
}

// Shared loader for the plist files of the folder. A missing optional file yields a null element,
// which callers must test before walking it. A file that exists but can't be opened or parsed
// raises even when it is optional, so damage is not mistaken for absence. aShownName is used just
// for the messages.
TXmlElement TUFOImporter::loadPlist(const QString &aPath, const QString &aShownName, bool aRequired,
                                    const QString &aRootChild) const
{
    QFile file(aPath);
    if (!file.exists()) {
        if (aRequired)
            RaiseError(kMissing + aShownName);
        return TXmlElement();
    }
    const TXmlElement root = file.open(QIODevice::ReadOnly) ? ReadXmlDocument(file) : TXmlElement();
    if (root.isNull())
        RaiseError(QStringLiteral("Failed to import UFO ") + aShownName);
    if (root.tagName() != QLatin1String("plist"))
        RaiseNotFound(QStringLiteral("plist"));
    // Returns the element below the plist root, a dict or an array as the caller asks, so callers
    // never handle the root themselves.
    return RequiredChild(root, aRootChild);
}

// Runs the whole import in a fixed order, testing aborted() after the longer steps. An abort
// returns without undoing anything, so the container keeps what was read up to then; the update
// bracket is still closed.
void TUFOImporter::Import(bool aAutoNameGlyphs, bool aDesignSpace)
{
    // Opens libEntry to keys beyond the glyph order. Those handlers use fGlobalMetrics, which is
    // set a few lines below, so the flag and the pointer belong together.
    fFullImport = true;
    fAutoNameGlyphs = aAutoNameGlyphs;
    fDesignSpace = aDesignSpace;
    TFontUpdateBracket update(fFontContainer);
    // A new document comes with its default master; a bare container gets one.
    if (!fFontContainer.FontMasters().DefaultMaster())
        fFontContainer.ForceDefaultInstance();
    // Set before forceDefaultInstance, which looks up the instance by this master's coordinates.
    // The metric pointers below are taken from the same master and are used by the fontinfo and
    // lib handlers.
    fMaster = fFontContainer.FontMasters().DefaultMaster();
    forceDefaultInstance();
    fGlobalMetrics = &fFontContainer.fGlobalMetrics;
    fMetrics = &fMaster->Metrics();
    fMetricsEx = &fMaster->MetricsEx();
    readMetaInfo();
    if (aborted())
        return;
    // Only formats after version 2 have their layer folders looked up in layercontents.plist. For
    // versions 1 and 2 the folder members keep the values they already hold.
    if (fUFOVersion > 2) {
        readLayerContents();
        if (aborted())
            return;
    }
    readContents(fDirNameGlyphs);
    if (aborted())
        return;
    glyphPass();
    if (aborted())
        return;
    // An empty mask folder name means that no background layer was found. The pass comes after
    // glyphPass because it looks up its glyphs by the names assigned there.
    if (!fDirNameMasks.isEmpty()) {
        backgroundPass();
        if (aborted())
            return;
    }
    readFontInfo();
    if (aborted())
        return;
    fFontContainer.ProcessFontMasters();
    // Must follow readFontInfo, which collects the major and minor version in whatever order the
    // keys come. applyMetricDefaults depends on the same completed walk.
    fGlobalMetrics->SetFontRevision(revisionOfVersion());
    applyMetricDefaults();
    if (aborted())
        return;
    // Comes after the glyph and background passes because a glyph order in the lib sorts the
    // container, and glyphPass relies on positions in fGlyphMapping being glyph indexes.
    readLib();
    if (aborted())
        return;
    fFontContainer.InitPalette();
    if (fAutoNameGlyphs)
        fFontContainer.AutoNameGlyphs();
    fFontContainer.LayerInstance().SetLayer(fMaster);
}

// The style name, weight class, panose and the other instance keys of
// fontinfo belong to the instance at the default master. A container fresh
// from its constructor has the master alone, and what went to its stand-in
// instance would not be copied, exported or merged.
void TUFOImporter::forceDefaultInstance()
{
    TVarInstances &instances = fFontContainer.VarInstances();
    TVarInstance *instance = nullptr;
    // An existing instance at the default coordinates is kept as it is, so the settings below
    // apply to a newly made one only.
    if (instances.FindByCoordinates(fMaster->Coordinates(), instance))
        return;
    instance = instances.ForceInstance(fMaster->Coordinates());
    // The instance is included only when the font uses no variation axes, that is, when it is the
    // single static font.
    instance->SetInclude(fFontContainer.VariationAxes().Used() == 0);
    // These are name IDs of the OpenType name table: 17 is the typographic subfamily and 6 the
    // PostScript name.
    instance->SubfamilyNameID = 17;
    instance->PostScriptNameID = 6;
}

// UFO's minor version is decimal (minor 4 of version 2 is revision 2.004).
// Sources written before that was heeded hold the 16.16 fraction; only a
// value a three-digit decimal minor cannot be is taken that way.
TFixedRec TUFOImporter::revisionOfVersion() const
{
    // The first member is the fraction and the second the integer part, so the major version goes
    // second.
    TFixedRec revision{0, qint16(fVersionMajor)};
    // A minor above 999 is stored directly as a fraction of 65536: 32768 gives one half. Up to 999
    // it is read as thousandths instead.
    if (fVersionMinor > 999)
        revision.Minor = quint16(fVersionMinor);
    else
        SetFixedRecMinorDecimals(revision, fVersionMinor);
    return revision;
}

// Has to run before the other readers: fUFOVersion decides whether layercontents.plist is read and
// whether fontinfo keys go through the version 1 renaming. If formatVersion is absent, fUFOVersion
// keeps its earlier value.
void TUFOImporter::readMetaInfo()
{
    const TXmlElement dict = loadPlist(QDir(fFolder).filePath(QStringLiteral("metainfo.plist")),
                                       QStringLiteral("metainfo.plist"), true, QStringLiteral("dict"));
    WalkDict(dict, [this](const QString &aKey, const TXmlElement &aValue) {
        if (aKey == QLatin1String("creator"))
            fCreator = ReadText(aValue);
        else if (aKey == QLatin1String("formatVersion"))
            fUFOVersion = ReadInt(aValue, true);
    });
}

// Finds the folders of the two layers the importer uses and ignores the others. Each entry must
// hold exactly a name and a folder; a missing or third element raises. If public.default is not
// listed, fDirNameGlyphs is left unchanged.
void TUFOImporter::readLayerContents()
{
    const TXmlElement array = loadPlist(QDir(fFolder).filePath(QStringLiteral("layercontents.plist")),
                                        QStringLiteral("layercontents.plist"), true, QStringLiteral("array"));
    for (TXmlElement layer = array.firstChildElement(); !layer.isNull(); layer = layer.nextSiblingElement()) {
        if (layer.tagName() != QLatin1String("array"))
            RaiseError(QStringLiteral("Expecting an array: %s - %s"), {layer.tagName(), layer.text()});
        const TXmlElement name = layer.firstChildElement();
        const TXmlElement folder = name.nextSiblingElement();
        if (name.isNull() || folder.isNull() || !folder.nextSiblingElement().isNull())
            RaiseError(QStringLiteral("Expecting an array with two strings: %s - %s"), {layer.tagName(), layer.text()});
        const QString layerName = ReadText(name);
        if (layerName == QLatin1String("public.default"))
            fDirNameGlyphs = ReadText(folder);
        else if (layerName == QLatin1String("public.background"))
            fDirNameMasks = ReadText(folder);
    }
}

// Fills fGlyphMapping for one layer, in the order in which WalkDict delivers the entries.
// glyphPass and backgroundPass both call it, so the list describes the layer read last.
void TUFOImporter::readContents(const QString &aLayerFolder)
{
    // Cleared before the file is looked for, so a layer without contents.plist gives an empty list
    // and not the entries of the previous layer.
    fGlyphMapping.clear();
    const TXmlElement dict =
        loadPlist(QDir(QDir(fFolder).filePath(aLayerFolder)).filePath(QStringLiteral("contents.plist")),
                  QStringLiteral("contents.plist"), false, QStringLiteral("dict"));
    if (dict.isNull())
        return;
    WalkDict(dict, [this](const QString &aKey, const TXmlElement &aValue) {
        // Only the file name is kept, since the passes join it to the layer folder themselves.
        fGlyphMapping.append(TUFOGlyphMapping{aKey, fileNamePart(ReadText(aValue))});
    });
}

// Builds the glyphs from fGlyphMapping, entry i becoming glyph i, then adds the layout data that
// refers to them. The order matters: features.fea comes first, and the UFO kerning and the
// generated anchor features fill in only what it did not define.
void TUFOImporter::glyphPass()
{
    const int count = int(fGlyphMapping.size());
    fFontContainer.SetGlyphCount(count);
    QList<int> indexes;
    QStringList names;
    for (int i = 0; i < count; ++i) {
        TGlyphContainer *glyph = fFontContainer.Items(i);
        // The reader needs a layer for the default master on each glyph; one that already exists
        // is kept.
        if (!glyph->Layers().DefaultMaster())
            glyph->Layers().AddMaster(fMaster);
        glyph->SetName(fGlyphMapping[i].GlyphName);
        indexes.append(i);
        names.append(fGlyphMapping[i].GlyphName);
    }
    fGlyphOutlines->fIsBackground = false;
    // All glyphs are named before the first file is read, and the reader gets indexes and names as
    // parallel lists. ReadGlyphFile then takes a position in those lists.
    fGlyphOutlines->Prepare(indexes, names);
    const QDir folder(QDir(fFolder).filePath(fDirNameGlyphs));
    for (int i = 0; i < count; ++i) {
        // Glyph reading covers the progress range from 5 to 80, where compileFeatures takes over.
        // With 4 glyphs, the second one reports 5 + round(18.75) = 24. A count of zero never
        // reaches the division.
        fFontContainer.DoProgress(QStringLiteral("Processing glyphs"), 5 + int(std::nearbyint(75.0 * i / count)));
        fGlyphOutlines->ReadGlyphFile(i, folder.filePath(fGlyphMapping[i].FileName));
        if (aborted())
            return;
    }
    // Called once, after the last file of the layer, so it can work on the complete set of glyphs.
    // backgroundPass keeps the same sequence of Prepare, ReadGlyphFile and Resolve.
    fGlyphOutlines->Resolve();
    fFontWasCFF = fGlyphOutlines->PreferredBezierCurve() == bcCubicCFF;
    if (QFileInfo::exists(QDir(fFolder).filePath(QStringLiteral("features.fea"))))
        compileFeatures();
    applyAnchors();
    TOpenTypeFeatureSet &set = fFontContainer.GetFeatureSet();
    // A kern feature from features.fea wins over the UFO data: neither groups.plist nor
    // kerning.plist is read then. Otherwise the groups must come first, because kerningEntry finds
    // its classes by the group names.
    if (!set.Features().FindByTag(TagSignature('k', 'e', 'r', 'n'))) {
        readGroups();
        readKerning();
        // Strips the seven characters of "public." once the kerning is done. Doing it earlier
        // would break kerningEntry, which recognizes class pairs by the public.kern1 and
        // public.kern2 prefixes.
        for (const auto &glyphClass : set.GlyphClasses())
            if (glyphClass->Name().startsWith(QLatin1String("public."), Qt::CaseInsensitive))
                glyphClass->SetName(glyphClass->Name().mid(7));
    }
    // If the font has either a mark or a curs feature by now, neither is generated. The builder
    // works from the anchors, so applyAnchors has to run before this point.
    if (!set.Features().FindByTag(TagSignature('m', 'a', 'r', 'k'))
        && !set.Features().FindByTag(TagSignature('c', 'u', 'r', 's'))) {
        // The builder tells marks, bases and ligatures by their OpenType types.
        fFontContainer.UpdateUsageFlags(true);
        TOpenTypeFeatureBuilder builder(fFontContainer);
        builder.AddCursivePositioning();
        builder.AddAnchorBased();
    }
}

// Reads the background outlines of glyphs that glyphPass has already created. It adds no glyphs: a
// name the font lacks raises, which also keeps indexes, names and fGlyphMapping parallel for the
// loop below.
void TUFOImporter::backgroundPass()
{
    readContents(fDirNameMasks);
    QList<int> indexes;
    QStringList names;
    for (const TUFOGlyphMapping &entry : std::as_const(fGlyphMapping)) {
        TGlyphContainer *glyph = nullptr;
        if (!fFontContainer.GlyphByName(entry.GlyphName, glyph))
            RaiseError(QStringLiteral("The background layer names a glyph the font does not have: %s"),
                       {entry.GlyphName});
        indexes.append(glyph->GetGlyphIndex());
        names.append(entry.GlyphName);
    }
    // Set before Prepare so that the shared reader handles this layer as background; glyphPass
    // sets it to false for the main layer.
    fGlyphOutlines->fIsBackground = true;
    fGlyphOutlines->Prepare(indexes, names);
    const QDir folder(QDir(fFolder).filePath(fDirNameMasks));
    // Here i is a position in the prepared lists and not a glyph index. If the layer holds only
    // glyph 7, the file is read with i = 0 and indexes[0] gives 7.
    for (int i = 0; i < indexes.size(); ++i) {
        fGlyphOutlines->ReadGlyphFile(i, folder.filePath(fGlyphMapping[i].FileName));
        if (aborted())
            return;
    }
    fGlyphOutlines->Resolve();
}

// Compiles features.fea into a separate feature set and merges it only on success, so a failed
// compilation leaves the container's own set without partial results. Errors and warnings are
// gathered into one warning for the user.
void TUFOImporter::compileFeatures()
{
    TOpenTypeFeatureSet &set = fFontContainer.GetFeatureSet();
    TFEACompiler compiler(&set);
    compiler.SetFEAPath(fFolder);
    compiler.SetFontContainer(&fFontContainer);
    // Options() is copied into a local here, so the changed set has to be handed back with
    // SetOptions to take effect.
    TOTLFCompilerOptions options = compiler.Options();
    options.Include(loMissingGlyphIsWarning);
    compiler.SetOptions(options);
    // The compiler stops when its check raises; the import then ends quietly.
    struct TCompileAborted {};
    // The hook is installed only if the importer itself has an abort callback. TCompileAborted
    // does not derive from std::exception, so a cancellation needs its own handler and cannot end
    // up among the messages.
    if (fOnCheckAbort)
        compiler.SetOnCheckAbort([this] {
            if (aborted())
                throw TCompileAborted();
        });
    QStringList messages;
    // The lambda holds a reference to messages, which therefore has to stay alive as long as the
    // compiler may report.
    compiler.CompilerOutput().SetOnMessage(
        [&messages](TCompilerMessageLevel aLevel, const QString &aText, int aLine, int aCol) {
            if (aLevel == cmlError || aLevel == cmlWarning)
                messages.append(FormatCompilerMessage(aLevel, aText, aLine, aCol));
        });
    fFontContainer.DoProgress(QStringLiteral("Processing features"), 80);
    std::unique_ptr<TOpenTypeFeatureSet> compiled;
    try {
        // The source is a single include statement, resolved with the UFO folder given to
        // SetFEAPath, so includes inside the feature file start from that folder too.
        compiler.CompileFeatureSet(QStringLiteral("include(features.fea);"), compiled);
        if (compiler.CompileStatus() == csSucceeded && compiled)
            set.AssignVX14(*compiled);
    } catch (const TCompileAborted &) {
        // Skips the final progress step and the warning. Import learns of the cancellation from
        // its own aborted() test after glyphPass.
        return;
    } catch (const std::exception &error) {
        messages.append(QString::fromUtf8(error.what()));
    }
    fFontContainer.DoProgress(QStringLiteral("Processing features"), 100);
    // The import goes on without the features; the user learns why.
    if (!messages.isEmpty())
        AddWarning(QStringLiteral("features.fea:\n") + messages.join(u'\n'));
}

// Turns the queued anchors into anchors of the default master. The name is parsed into an anchor
// class, a mark flag and a ligature component, and the class is created if it does not exist yet.
// The queue is emptied at the end so that no anchor is applied twice.
void TUFOImporter::applyAnchors()
{
    TOpenTypeFeatureSet &set = fFontContainer.GetFeatureSet();
    for (const TUFOGlyphAnchor &anchor : fGlyphAnchors) {
        const TUFOAnchorName name = ParseAnchorName(anchor.name);
        TAnchorClass *anchorClass = set.AnchorClasses().ForceClass(name.AnchorClass);
        TOTGPOSAnchor *target =
            set.Anchors().ForceAnchor(anchor.GlyphIndex, anchorClass, name.Mark, name.Component, fMaster);
        target->SetIsNULL(false);
        // Coordinates are rounded to whole units at this point; the queue keeps them as reals.
        target->SetXCoord(AnchorCoordinate(std::nearbyint(anchor.x)));
        target->SetYCoord(AnchorCoordinate(std::nearbyint(anchor.y)));
        // Component numbers start at zero, so a component above zero proves that the glyph is a
        // ligature. Component 2 requires a count of at least 3; a larger count already present is
        // not reduced.
        if (name.Component > 0) {
            fFontContainer.SetGlyphOTType(anchor.GlyphIndex, gotLigature);
            if (fFontContainer.LigaCompCount(anchor.GlyphIndex) < name.Component + 1)
                fFontContainer.SetLigaCompCount(anchor.GlyphIndex, name.Component + 1);
        }
    }
    fGlyphAnchors.clear();
}

// Creates a glyph class for each group under its full UFO name. Members the font does not have are
// skipped, so a class can end up empty; kerningEntry ignores such classes.
void TUFOImporter::readGroups()
{
    const TXmlElement dict = loadPlist(QDir(fFolder).filePath(QStringLiteral("groups.plist")),
                                       QStringLiteral("groups.plist"), false, QStringLiteral("dict"));
    if (dict.isNull())
        return;
    TGlyphClassList &classes = fFontContainer.GetFeatureSet().GlyphClasses();
    WalkDict(dict, [&](const QString &aKey, const TXmlElement &aValue) {
        TGlyphClass *glyphClass = classes.ForceByName(aKey);
        if (aValue.tagName() != QLatin1String("array"))
            RaiseError(QStringLiteral("Expecting an array: %s"), {aValue.tagName()});
        for (TXmlElement item = aValue.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
            TGlyphContainer *glyph = nullptr;
            if (fFontContainer.GlyphByName(ReadText(item), glyph))
                glyphClass->AddGlyphByID(glyph->GetGlyphIndex());
        }
    });
}

void TUFOImporter::readKerning()
{
    const TXmlElement dict = loadPlist(QDir(fFolder).filePath(QStringLiteral("kerning.plist")),
                                       QStringLiteral("kerning.plist"), false, QStringLiteral("dict"));
    if (dict.isNull())
        return;
    WalkDict(dict, [this](const QString &aKey, const TXmlElement &aValue) { kerningEntry(aKey, aValue); });
}

// Handles all pairs of one first side, which is either a group or a glyph name. The lookup is
// created on the first call, so a font with no kerning entries gets no empty kern feature.
void TUFOImporter::kerningEntry(const QString &aFirst, const TXmlElement &aValue)
{
    TOpenTypeFeatureSet &set = fFontContainer.GetFeatureSet();
    if (!fKerning) {
        // Kind 2 is pair adjustment in GPOS, and the static_cast below depends on CreateLookup
        // returning that type.
        constexpr int kPairLookupKind = 2;
        std::unique_ptr<TAbstractFeatureSetLookup> created = set.CreateLookup(kPairLookupKind);
        fKerning = static_cast<TGPOSPairLookup *>(created.get());
        fKerning->SetName(QStringLiteral("Kerning"));
        // Subtable 1 takes single pairs and Subtable 2 class pairs. The order carries meaning:
        // OpenType layout stops at the first subtable that applies, so specific pairs must come
        // before the classes they make exceptions to.
        fKerningSub1 = static_cast<TGPOSPairLookupSub *>(fKerning->AddSubTable(QStringLiteral("Subtable 1")));
        fKerningSub1->SetPairPosFormat1(true);
        fKerningSub2 = static_cast<TGPOSPairLookupSub *>(fKerning->AddSubTable(QStringLiteral("Subtable 2")));
        fKerningSub2->SetPairPosFormat1(false);
        // Ownership moves to the feature set. fKerning and the subtable pointers are non-owning
        // and serve the later calls for the other first sides.
        set.Lookups().Add(std::move(created));
        set.AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('k', 'e', 'r', 'n'), false, fKerning);
    }
    TGlyphClassList &classes = set.GlyphClasses();
    QHash<QString, TGlyphClass *> byName;
    // Single-glyph classes are left out, so a kerning name is matched against real groups first.
    // Those that side creates for plain glyph names are found again through ForceByGlyphName.
    for (const auto &glyphClass : classes)
        if (!glyphClass->IsSingleClass())
            byName.insert(glyphClass->Name(), glyphClass.get());
    // Resolves a kerning name to a class: a group of that name, else a class for the glyph of that
    // name. It returns null if there is none or if it has no glyphs, and the caller then drops the
    // pair.
    auto side = [&](const QString &aName) -> TGlyphClass * {
        TGlyphClass *found = byName.value(aName);
        if (!found)
            found = classes.ForceByGlyphName(aName);
        return found && found->GlyphCount() > 0 ? found : nullptr;
    };
    TGlyphClass *first = side(aFirst);
    if (!first)
        return;
    if (aValue.tagName() != QLatin1String("dict"))
        RaiseNotFound(QStringLiteral("dict"));
    WalkDict(aValue, [&](const QString &aKey, const TXmlElement &aAmount) {
        TGlyphClass *second = side(aKey);
        if (!second)
            return;
        // Kerning values may be fractional in the source and are rounded to whole units: -12.6
        // becomes -13.
        const int value = int(std::nearbyint(ReadValue(aAmount)));
        // A pair goes to the class subtable only when both sides are kerning groups. One group
        // against one glyph goes to Subtable 1 with the glyph pairs.
        const bool classes2 = first->Name().startsWith(QLatin1String("public.kern1"))
                              && second->Name().startsWith(QLatin1String("public.kern2"));
        // The pair receives plain pointers to both classes, so a reference is counted on each side
        // for every pair before it is built.
        first->Reference();
        second->Reference();
        auto pair = std::make_unique<TGPOSPair>(&set, first, second);
        pair->LayersFirst().SetEmpty();
        pair->LayersSecond().SetEmpty();
        // Only the advance of the first glyph changes. The line relies on SetEmpty leaving a
        // default master in place, as its result is used without a test.
        pair->LayersFirst().DefaultMaster()->Value().SetXAdvance(value);
        (classes2 ? fKerningSub2 : fKerningSub1)->Items().Add(std::move(pair));
    });
}

// Sends each key to fontInfoEntry. Without the file no key is marked as processed, and
// applyMetricDefaults works from the initial ascender and descender.
void TUFOImporter::readFontInfo()
{
    const TXmlElement dict = loadPlist(QDir(fFolder).filePath(QStringLiteral("fontinfo.plist")),
                                       QStringLiteral("fontinfo.plist"), false, QStringLiteral("dict"));
    if (dict.isNull())
        return;
    WalkDict(dict, [this](const QString &aKey, const TXmlElement &aValue) { fontInfoEntry(aKey, aValue); });
}

namespace {

// A UFO 1 font-info key by the name later formats give it; the keys whose
// values changed form are not among them.
QString fontInfoKeyOfVersion1(const QString &aKey)
{
    static const QHash<QString, QString> kRenamed{
        {QStringLiteral("menuName"), QStringLiteral("styleMapFamilyName")},
        {QStringLiteral("designer"), QStringLiteral("openTypeNameDesigner")},
        {QStringLiteral("designerURL"), QStringLiteral("openTypeNameDesignerURL")},
        {QStringLiteral("createdBy"), QStringLiteral("openTypeNameManufacturer")},
        {QStringLiteral("vendorURL"), QStringLiteral("openTypeNameManufacturerURL")},
        {QStringLiteral("license"), QStringLiteral("openTypeNameLicense")},
        {QStringLiteral("licenseURL"), QStringLiteral("openTypeNameLicenseURL")},
        {QStringLiteral("ttVersion"), QStringLiteral("openTypeNameVersion")},
        {QStringLiteral("ttUniqueID"), QStringLiteral("openTypeNameUniqueID")},
        {QStringLiteral("notice"), QStringLiteral("openTypeNameDescription")},
        {QStringLiteral("otFamilyName"), QStringLiteral("openTypeNamePreferredFamilyName")},
        {QStringLiteral("otStyleName"), QStringLiteral("openTypeNamePreferredSubfamilyName")},
        {QStringLiteral("otMacName"), QStringLiteral("openTypeNameCompatibleFullName")},
        {QStringLiteral("weightName"), QStringLiteral("postscriptWeightName")},
        {QStringLiteral("weightValue"), QStringLiteral("openTypeOS2WeightClass")},
        {QStringLiteral("ttVendor"), QStringLiteral("openTypeOS2VendorID")},
        {QStringLiteral("uniqueID"), QStringLiteral("postscriptUniqueID")},
        {QStringLiteral("fontName"), QStringLiteral("postscriptFontName")},
        {QStringLiteral("fondID"), QStringLiteral("macintoshFONDFamilyID")},
        {QStringLiteral("fondName"), QStringLiteral("macintoshFONDName")},
        {QStringLiteral("defaultWidth"), QStringLiteral("postscriptDefaultWidthX")},
        {QStringLiteral("slantAngle"), QStringLiteral("postscriptSlantAngle")},
        {QStringLiteral("fullName"), QStringLiteral("postscriptFullName")},
    };
    // Keys not in the table come back unchanged, so names shared by all versions, such as
    // familyName, pass straight through.
    return kRenamed.value(aKey, aKey);
}

} // namespace

// Stores one fontinfo value in the global metrics, the master's metrics or the default instance.
// Keys arrive in any order, so values that others depend on, such as ascender, descender and the
// version parts, are only remembered here and used after the walk.
void TUFOImporter::fontInfoEntry(const QString &aKey, const TXmlElement &aValue)
{
    TVarInstance &instance = fFontContainer.GetDefaultVarInstance();
    // The two UFO 1 keys whose values later formats say another way.
    if (fUFOVersion == 1 && aKey == QLatin1String("fontStyle")) {
        // A version 1 style is a number, and only these four values have a subfamily name. Any
        // other gives an empty string, and neither the name nor the processed flag is set.
        static const QHash<qint32, QString> kStyles{{64, QStringLiteral("Regular")},
                                                    {1, QStringLiteral("Italic")},
                                                    {32, QStringLiteral("Bold")},
                                                    {33, QStringLiteral("Bold Italic")}};
        if (const QString subfamily = kStyles.value(ReadInt(aValue)); !subfamily.isEmpty()) {
            instance.NameFontSubfamily().ForceName(subfamily);
            fProcessedKeys.set(kfi_styleMapStyleName);
        }
        return;
    }
    if (fUFOVersion == 1 && aKey == QLatin1String("widthName")) {
        static const QStringList kWidths{QStringLiteral("Ultra-condensed"), QStringLiteral("Extra-condensed"),
                                         QStringLiteral("Condensed"),       QStringLiteral("Semi-condensed"),
                                         QStringLiteral("Medium (normal)"), QStringLiteral("Semi-expanded"),
                                         QStringLiteral("Expanded"),        QStringLiteral("Extra-expanded"),
                                         QStringLiteral("Ultra-expanded")};
        // The list is ordered by width class, so the class is the index plus one: "Medium
        // (normal)" is at index 4 and becomes 5. An unknown name gives -1 and is ignored.
        if (const qsizetype width = kWidths.indexOf(ReadText(aValue)); width >= 0) {
            instance.SetWidthClass(qint32(width + 1));
            fProcessedKeys.set(kfi_openTypeOS2WidthClass);
        }
        return;
    }
    const TKeyFontInfo key = KeyFontInfoFromText(fUFOVersion == 1 ? fontInfoKeyOfVersion1(aKey) : aKey);
    if (key == kfi_unknown)
        return;
    // Marked before the value is read. applyMetricDefaults uses the mark, not the value, to tell a
    // metric given as 0 from one that was not given.
    fProcessedKeys.set(key);
    TGlobalMetrics &g = *fGlobalMetrics;
    TVariationMetrics &m = *fMetrics;
    auto name = [&](TSingleNameList &aList) { aList.ForceName(ReadText(aValue)); };
    // The source lists bit numbers, and the callback sets them one by one. For the head flags,
    // bits 0 and 3 give 1 + 8 = 9.
    auto setBits = [&](int aHighest, const std::function<void(int)> &aSet) { ReadBits(aValue, aHighest, aSet); };
    switch (key) {
    // The preferred names are the typographic ones: a source may give them
    // beside family and style names of its own, and both come back.
    case kfi_familyName: name(g.FontName()); break;
    case kfi_openTypeNamePreferredFamilyName: name(instance.NameTypographicFamily()); break;
    case kfi_styleName: name(instance.StyleName()); break;
    case kfi_openTypeNamePreferredSubfamilyName: name(instance.NameTypographicSubfamily()); break;
    case kfi_styleMapFamilyName: name(instance.NameFontFamily()); break;
    case kfi_styleMapStyleName:
        if (const QString subfamily = styleMapSubfamily(ReadText(aValue)); !subfamily.isEmpty())
            instance.NameFontSubfamily().ForceName(subfamily);
        break;
    case kfi_versionMajor: fVersionMajor = quint16(ReadInt(aValue, true)); break;
    case kfi_versionMinor: fVersionMinor = ReadInt(aValue, true); break;
    case kfi_copyright: name(g.NameCopyright()); break;
    case kfi_trademark: name(g.NameTrademark()); break;
    case kfi_unitsPerEm: g.SetUnitsPerEm(ReadNum(aValue, true)); break;
    // Held in a field and not written to the metrics: applyMetricDefaults spreads it over the
    // descenders that have no key of their own. The ascender is treated the same way.
    case kfi_descender: fDescender = ReadNum(aValue); break;
    case kfi_xHeight: m.SetxHeight(ReadNum(aValue)); break;
    case kfi_capHeight: m.SetCapHeight(ReadNum(aValue)); break;
    case kfi_ascender: fAscender = ReadNum(aValue); break;
    // Kept as a real: a slant of -12.5 degrees stays -12.5.
    case kfi_italicAngle: fMetricsEx->SetItalicAngle(ReadValue(aValue)); break;
    case kfi_note: fMaster->SetNote(ReadText(aValue)); break;
    // The one date in the source serves as both the created and the modified time.
    case kfi_openTypeHeadCreated: {
        const qint64 seconds = ReadDate(aValue);
        g.SetCreated(seconds);
        g.SetModified(seconds);
        break;
    }
    case kfi_openTypeGaspRangeRecords: readGaspRanges(aValue); break;
    case kfi_openTypeHeadLowestRecPPEM: g.SetLowestRecPPEM(ReadNum(aValue, true)); break;
    case kfi_openTypeHeadFlags: {
        qint32 flags = 0;
        setBits(15, [&](int aBit) { flags |= 1 << aBit; });
        g.SetFlags(flags);
        break;
    }
    case kfi_openTypeHheaAscender: fMetricsEx->SetAscender(ReadNum(aValue)); break;
    case kfi_openTypeHheaDescender: fMetricsEx->SetDescender(ReadNum(aValue)); break;
    case kfi_openTypeHheaLineGap: fMetricsEx->SetLineGap(ReadNum(aValue)); break;
    case kfi_openTypeHheaCaretSlopeRise: m.SetCaretSlopeRise(ReadInt(aValue)); break;
    case kfi_openTypeHheaCaretSlopeRun: m.SetCaretSlopeRun(ReadInt(aValue)); break;
    case kfi_openTypeHheaCaretOffset: m.SetCaretOffset(ReadNum(aValue)); break;
    case kfi_openTypeNameDesigner: name(g.NameDesigner()); break;
    case kfi_openTypeNameDesignerURL: name(g.NameDesignerURL()); break;
    case kfi_openTypeNameManufacturer: name(g.NameVendor()); break;
    case kfi_openTypeNameManufacturerURL: name(g.NameVendorURL()); break;
    case kfi_openTypeNameLicense: name(g.NameLicense()); break;
    case kfi_openTypeNameLicenseURL: name(g.NameLicenseURL()); break;
    case kfi_openTypeNameVersion: name(instance.NameVersion()); break;
    case kfi_openTypeNameUniqueID: name(instance.NameUniqueFontID()); break;
    case kfi_openTypeNameDescription: name(g.NameDescription()); break;
    case kfi_openTypeNameCompatibleFullName: name(instance.NameCompatibleFull()); break;
    case kfi_openTypeNameSampleText: name(g.NameSample()); break;
    case kfi_openTypeNameWWSFamilyName: name(instance.NameWWSFamily()); break;
    case kfi_openTypeNameWWSSubfamilyName: name(instance.NameWWSSubfamily()); break;
    // Adds extra name records, but only those with language 1033, US English on Windows. The
    // platform and encoding are read and then dropped, so they play no part in the choice. A
    // record without a languageID keeps 0 and is skipped.
    case kfi_openTypeNameRecords:
        if (aValue.tagName() != QLatin1String("array"))
            RaiseError(QStringLiteral("Expecting an array: %s"), {aValue.tagName()});
        for (TXmlElement record = aValue.firstChildElement(); !record.isNull(); record = record.nextSiblingElement()) {
            qint32 nameID = 0, languageID = 0;
            QString text;
            WalkDict(record, [&](const QString &aField, const TXmlElement &aFieldValue) {
                if (aField == QLatin1String("nameID"))
                    nameID = ReadInt(aFieldValue, true);
                else if (aField == QLatin1String("languageID"))
                    languageID = ReadInt(aFieldValue, true);
                else if (aField == QLatin1String("platformID") || aField == QLatin1String("encodingID"))
                    ReadInt(aFieldValue, true);
                else if (aField == QLatin1String("string"))
                    text = ReadText(aFieldValue);
            });
            if (languageID == 1033)
                fFontContainer.ForceNamingRecord(1033, nameID, text);
        }
        break;
    case kfi_openTypeOS2WidthClass: {
        const qint32 value = ReadInt(aValue);
        CheckRange(value, 1, 9);
        instance.SetWidthClass(value);
        break;
    }
    case kfi_openTypeOS2WeightClass: {
        const qint32 value = ReadInt(aValue);
        CheckRange(value, 1, 1000);
        instance.SetWeightClass(value);
        break;
    }
    case kfi_openTypeOS2Selection: {
        qint32 selection = 0;
        setBits(15, [&](int aBit) { selection |= 1 << aBit; });
        instance.SetSelection(selection);
        break;
    }
    case kfi_openTypeOS2VendorID: {
        // Padding with four spaces before cutting to four characters guarantees the four bytes
        // that FromBytes is told to read: "AB" becomes "AB" and two spaces.
        const QByteArray vendor = (ReadText(aValue) + QStringLiteral("    ")).left(4).toLatin1();
        g.SetVendID(TTag::FromBytes(vendor.constData(), 4));
        break;
    }
    case kfi_openTypeOS2Panose: {
        // The ten elements are indexed without a size test, so this depends on ReadIntegerList
        // enforcing the length it is given. The family class below depends on it in the same way
        // for two.
        const QList<qint32> v = ReadIntegerList(aValue, 10);
        instance.SetPanose(TPanose{quint8(v[0]), quint8(v[1]), quint8(v[2]), quint8(v[3]), quint8(v[4]),
                                   quint8(v[5]), quint8(v[6]), quint8(v[7]), quint8(v[8]), quint8(v[9])});
        break;
    }
    case kfi_openTypeOS2FamilyClass: {
        const QList<qint32> v = ReadIntegerList(aValue, 2);
        // Packs class and subclass into the high and low byte: 8 and 2 give 8 * 256 + 2 = 2050.
        instance.SetFamilyClass(v[0] * 256 + v[1]);
        break;
    }
    case kfi_openTypeOS2UnicodeRanges: {
        quint32 ranges[4] = {};
        // Splits 128 bits over four 32-bit words: bit 37 lands in word 37 / 32 = 1 at position 5.
        // The unsigned 1u keeps the shift valid for position 31. The code page ranges work alike
        // with two words.
        setBits(127, [&](int aBit) { ranges[aBit / 32] |= 1u << (aBit % 32); });
        g.SetUnicodeRange1(ranges[0]);
        g.SetUnicodeRange2(ranges[1]);
        g.SetUnicodeRange3(ranges[2]);
        g.SetUnicodeRange4(ranges[3]);
        break;
    }
    case kfi_openTypeOS2CodePageRanges: {
        quint32 ranges[2] = {};
        setBits(63, [&](int aBit) { ranges[aBit / 32] |= 1u << (aBit % 32); });
        g.SetCodePageRange1(ranges[0]);
        g.SetCodePageRange2(ranges[1]);
        break;
    }
    case kfi_openTypeOS2TypoAscender: m.SetTypoAscender(ReadNum(aValue)); break;
    case kfi_openTypeOS2TypoDescender: m.SetTypoDescender(ReadNum(aValue)); break;
    case kfi_openTypeOS2TypoLineGap: m.SetTypoLineGap(ReadNum(aValue)); break;
    // UFO 2 let the Windows metrics be negative; the later formats and
    // their readers take the magnitude.
    case kfi_openTypeOS2WinAscent: m.SetWinAscent(std::abs(ReadNum(aValue))); break;
    // The descent is held as a negative number: 200 and -200 in the source both give -200. This
    // matches the sign of the fontinfo descender that applyMetricDefaults puts here when the key
    // is absent.
    case kfi_openTypeOS2WinDescent: m.SetWinDescent(-std::abs(ReadNum(aValue))); break;
    case kfi_openTypeOS2Type: {
        qint32 embedding = 0;
        setBits(15, [&](int aBit) { embedding |= 1 << aBit; });
        g.SetFontEmbedding(embedding);
        break;
    }
    case kfi_openTypeOS2SubscriptXSize: m.SetSubscriptXSize(ReadNum(aValue)); break;
    case kfi_openTypeOS2SubscriptYSize: m.SetSubscriptYSize(ReadNum(aValue)); break;
    case kfi_openTypeOS2SubscriptXOffset: m.SetSubscriptXOffset(ReadNum(aValue)); break;
    case kfi_openTypeOS2SubscriptYOffset: m.SetSubscriptYOffset(ReadNum(aValue)); break;
    case kfi_openTypeOS2SuperscriptXSize: m.SetSuperscriptXSize(ReadNum(aValue)); break;
    case kfi_openTypeOS2SuperscriptYSize: m.SetSuperscriptYSize(ReadNum(aValue)); break;
    case kfi_openTypeOS2SuperscriptXOffset: m.SetSuperscriptXOffset(ReadNum(aValue)); break;
    case kfi_openTypeOS2SuperscriptYOffset: m.SetSuperscriptYOffset(ReadNum(aValue)); break;
    case kfi_openTypeOS2StrikeoutSize: m.SetStrikeoutSize(ReadNum(aValue)); break;
    case kfi_openTypeOS2StrikeoutPosition: m.SetStrikeoutPosition(ReadNum(aValue)); break;
    case kfi_openTypeVheaVertTypoAscender: m.SetVertTypoAscender(ReadNum(aValue)); break;
    case kfi_openTypeVheaVertTypoDescender: m.SetVertTypoDescender(ReadNum(aValue)); break;
    case kfi_openTypeVheaVertTypoLineGap: m.SetVertTypoLineGap(ReadNum(aValue)); break;
    case kfi_openTypeVheaCaretSlopeRise: m.SetVertCaretSlopeRise(ReadInt(aValue)); break;
    case kfi_openTypeVheaCaretSlopeRun: m.SetVertCaretSlopeRun(ReadInt(aValue)); break;
    case kfi_openTypeVheaCaretOffset: m.SetVertCaretOffset(ReadNum(aValue)); break;
    case kfi_postscriptFontName: name(instance.NamePostScript()); break;
    case kfi_postscriptUnderlineThickness: m.SetUnderlineThickness(ReadNum(aValue)); break;
    case kfi_postscriptUnderlinePosition: m.SetUnderlinePosition(ReadNum(aValue)); break;
    // Known keys without a case have no effect beyond their processed mark.
    default: break;
    }
}

// Adds one gasp range for each record, then updates the master's metrics once from the complete
// list.
void TUFOImporter::readGaspRanges(const TXmlElement &aValue)
{
    if (aValue.tagName() != QLatin1String("array"))
        RaiseError(QStringLiteral("Expecting an array: %s"), {aValue.tagName()});
    for (TXmlElement record = aValue.firstChildElement(); !record.isNull(); record = record.nextSiblingElement()) {
        // Declared inside the loop so that a field missing from one record counts as 0 and does
        // not carry over from the record before.
        qint32 behavior = 0;
        qint32 maxPPEM = 0;
        WalkDict(record, [&](const QString &aField, const TXmlElement &aFieldValue) {
            if (aField == QLatin1String("rangeGaspBehavior")) {
                ReadBits(aFieldValue, 31, [&](int aBit) { behavior |= 1 << aBit; });
            } else if (aField == QLatin1String("rangeMaxPPEM")) {
                maxPPEM = ReadInt(aFieldValue, true);
                CheckRange(maxPPEM, 0, 65535);
            }
        });
        fFontContainer.GaspRanges().AddGaspRange(maxPPEM, behavior);
    }
    fFontContainer.GaspRanges().UpdateMetrics(*fMetrics);
}

// Fills in the vertical metrics the source left out, so it must run after the whole of fontinfo
// has been read. With ascender 800, descender -200 and no other keys, the Windows, typographic and
// hhea values all become 800 and -200.
void TUFOImporter::applyMetricDefaults()
{
    TVariationMetrics &m = *fMetrics;
    auto met = [this](TKeyFontInfo aKey) { return fProcessedKeys.test(aKey); };
    if (!met(kfi_openTypeOS2WinAscent))
        m.SetWinAscent(fAscender);
    if (!met(kfi_openTypeOS2TypoAscender))
        m.SetTypoAscender(fAscender);
    if (!met(kfi_openTypeHheaAscender))
        fMetricsEx->SetAscender(fAscender);
    if (!met(kfi_openTypeOS2WinDescent))
        m.SetWinDescent(fDescender);
    if (!met(kfi_openTypeOS2TypoDescender))
        m.SetTypoDescender(fDescender);
    if (!met(kfi_openTypeHheaDescender))
        fMetricsEx->SetDescender(fDescender);
    // Applies even if both keys were given: a Windows ascent and descent that are both zero are
    // replaced. If just one of them is zero, the pair stays as it is.
    if (m.WinAscent() == 0 && m.WinDescent() == 0) {
        m.SetWinAscent(fAscender);
        m.SetWinDescent(fDescender);
    }
    // Line gaps that were not given are set to zero explicitly, so a value already in the
    // container does not remain.
    if (!met(kfi_openTypeOS2TypoLineGap))
        m.SetTypoLineGap(0);
    if (!met(kfi_openTypeHheaLineGap))
        fMetricsEx->SetLineGap(0);
    // A source giving the vertical typographic metrics means the font to
    // have vertical metrics, as the compilers of sources take it; its vhea
    // values are then exported and written back.
    if (met(kfi_openTypeVheaVertTypoAscender) && met(kfi_openTypeVheaVertTypoDescender)
        && met(kfi_openTypeVheaVertTypoLineGap))
        fFontContainer.SetIncludesVertical(true);
}

void TUFOImporter::readLib()
{
    const TXmlElement dict = loadPlist(QDir(fFolder).filePath(QStringLiteral("lib.plist")),
                                       QStringLiteral("lib.plist"), false, QStringLiteral("dict"));
    if (dict.isNull())
        return;
    WalkDict(dict, [this](const QString &aKey, const TXmlElement &aValue) { libEntry(aKey, aValue); });
}

// Gives each listed glyph its place in the list as sort index and then sorts the container. Glyph
// indexes obtained before this call must not be used after it; the other lib handlers look glyphs
// up by name when they need them.
void TUFOImporter::applyGlyphOrder(const TXmlElement &aValue)
{
    if (aValue.tagName() != QLatin1String("array"))
        RaiseNotFound(QStringLiteral("array"));
    // Resets the sort indexes first, so glyphs the list does not mention carry the reset value
    // into the sort.
    fFontContainer.InitGlyphReordering();
    {
        // Nothing calls search directly: it matters through its lifetime around the name lookups.
        // The inner block ends it before SortGlyphs moves the glyphs.
        const TFastGlyphNameSearch search(fFontContainer);
        int position = 0;
        // The position advances for names the font lacks as well. With A, X, B and no glyph X, A
        // gets 0 and B gets 2, which leaves a gap but keeps the order. For a name listed twice the
        // later position stays.
        for (TXmlElement item = aValue.firstChildElement(); !item.isNull();
             item = item.nextSiblingElement(), ++position) {
            TGlyphContainer *glyph = nullptr;
            if (fFontContainer.GlyphByName(item.text(), glyph))
                glyph->fGlyphReorderIndex = position;
        }
    }
    fFontContainer.SortGlyphs(gsbGlyphReorderIndex);
}

// Handles one lib key, for a full import and for ReorderGlyphsFromFile alike. Unrecognized keys
// are ignored.
void TUFOImporter::libEntry(const QString &aKey, const TXmlElement &aValue)
{
    if (aKey == QLatin1String("public.glyphOrder")) {
        applyGlyphOrder(aValue);
        return;
    }
    // Besides limiting a reorder to the glyph order, this keeps the handlers below away from
    // fGlobalMetrics, which only Import sets.
    if (!fFullImport)
        return;
    if (aKey == QLatin1String("public.openTypeMeta")) {
        WalkDict(aValue, [this](const QString &aTag, const TXmlElement &aTags) {
            QStringList texts;
            if (aTags.tagName() == QLatin1String("array"))
                for (TXmlElement t = aTags.firstChildElement(); !t.isNull(); t = t.nextSiblingElement())
                    texts.append(ReadText(t));
            // The tags are stored as one comma-separated string, so en-Latn and sr-Cyrl become
            // "en-Latn, sr-Cyrl". A value that is not an array yields an empty string.
            if (aTag == QLatin1String("dlng"))
                fGlobalMetrics->SetDataDlng(texts.join(QStringLiteral(", ")));
            else if (aTag == QLatin1String("slng"))
                fGlobalMetrics->SetDataSlng(texts.join(QStringLiteral(", ")));
        });
    } else if (aKey == QLatin1String("public.openTypeCategories")) {
        WalkDict(aValue, [this](const QString &aGlyph, const TXmlElement &aCategory) {
            static const std::pair<const char *, TGlyphOpenTypeType> kTypes[] = {
                {"base", gotBase}, {"mark", gotMark}, {"component", gotComponent}, {"ligature", gotLigature}};
            TGlyphContainer *glyph = nullptr;
            if (!fFontContainer.GlyphByName(aGlyph, glyph))
                return;
            // A category outside the table leaves the glyph's type as it was. One that matches
            // replaces the type, including a ligature type that applyAnchors has set.
            for (const auto &[name, type] : kTypes)
                if (aCategory.text() == QLatin1String(name))
                    fFontContainer.SetGlyphOTType(glyph->GetGlyphIndex(), type);
        });
    } else if (aKey == QLatin1String("public.skipExportGlyphs") && !fDesignSpace) {
        if (aValue.tagName() != QLatin1String("array"))
            RaiseError(QStringLiteral("Expecting an array: %s"), {aValue.tagName()});
        // Only the listed glyphs stay out of the exported fonts.
        for (TXmlElement item = aValue.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
            TGlyphContainer *glyph = nullptr;
            if (fFontContainer.GlyphByName(item.text(), glyph))
                glyph->SetExportOptions({eoNone});
        }
    } else if (aKey == QLatin1String("public.unicodeVariationSequences")) {
        // The outer keys are variation selectors and the inner ones base characters, both in
        // hexadecimal without a prefix: "FE00" is read as 65024. AddSequence takes them the other
        // way round, base first. Sequences whose glyph is not in the font are skipped.
        WalkDict(aValue, [this](const QString &aSelector, const TXmlElement &aBases) {
            WalkDict(aBases, [&](const QString &aBase, const TXmlElement &aGlyphName) {
                TGlyphContainer *glyph = nullptr;
                if (fFontContainer.GlyphByName(aGlyphName.text(), glyph))
                    fFontContainer.UniVarSequences().AddSequence(aBase.toInt(nullptr, 16), aSelector.toInt(nullptr, 16),
                                                                 glyph);
            });
        });
    }
}

// Reads one glyph file into aElements for a glyph that already exists. The index must be valid,
// because the glyph is used without a test to get its name. None of the pointers to the master and
// its metrics are set on this path.
void TUFOImporter::ProcessSingleGlyph(TOutlineElements &aElements, int aGlyphIndex, const QString &aFileName)
{
    fFullImport = false;
    TFontUpdateBracket update(fFontContainer);
    fGlyphOutlines->ReadSingle(aGlyphIndex, fFontContainer.Items(aGlyphIndex)->Name(), aFileName, aElements);
}

// Applies only the glyph order of a plist. Here fFolder holds the path of the plist file itself
// and not of a UFO folder, which is why the file is opened directly and not through loadPlist.
void TUFOImporter::ReorderGlyphsFromFile()
{
    fFullImport = false;
    QFile file(fFolder);
    const TXmlElement root = file.open(QIODevice::ReadOnly) ? ReadXmlDocument(file) : TXmlElement();
    if (root.isNull())
        RaiseError(QStringLiteral("Failed to open file ") + fFolder);
    if (root.tagName() != QLatin1String("plist"))
        RaiseNotFound(QStringLiteral("plist"));
    // Opened after the file has been read and checked, so an unreadable file raises before the
    // container enters update mode.
    TFontUpdateBracket update(fFontContainer);
    WalkDict(RequiredChild(root, QStringLiteral("dict")),
             [this](const QString &aKey, const TXmlElement &aValue) { libEntry(aKey, aValue); });
}

namespace UFOImporter {

// Like the two checks after it, this judges by the ending of the name alone and ignores case, so
// "Font.GLYPHS" matches. The file is not opened and need not exist.
bool IsGlyphsFile(const QString &aFileName)
{
    return aFileName.endsWith(QLatin1String(".glyphs"), Qt::CaseInsensitive);
}

bool IsPlistFile(const QString &aFileName)
{
    return aFileName.endsWith(QLatin1String(".plist"), Qt::CaseInsensitive);
}

bool IsDesignspaceFile(const QString &aFileName)
{
    return aFileName.endsWith(QLatin1String(".designspace"), Qt::CaseInsensitive);
}

} // namespace UFOImporter

} // namespace vt
