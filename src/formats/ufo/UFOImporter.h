// TUFOImporter: reads a UFO source folder (UFO 3, and UFO 2 without layer
// contents) into a font container: fontinfo, the default and background
// layers' glyphs, lib data, groups and kerning, and features.fea. It also
// reads one GLIF file into a glyph's outline, and applies a property list's
// glyph order.
#pragma once

#include "formats/ufo/UFOFontInfo.h"
#include "formats/ufo/UFOXml.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

namespace vt {

class TFontContainer;
class TFontMaster;
class TGlobalMetrics;
class TGPOSPairLookup;
class TGPOSPairLookupSub;
class TMetricsExtended;
class TOutlineElements;
class TVariationMetrics;
class TUFOGlyphOutlines;
struct TUFOGlyphAnchor;

struct TUFOGlyphMapping {
    QString GlyphName;
    QString FileName;
};

class TUFOImporter : public TBaseXML {
public:
    TUFOImporter(TFontContainer &aFontContainer, const QString &aFolder);
    ~TUFOImporter() override;

    void Import(bool aAutoNameGlyphs, bool aDesignSpace);
    void ProcessSingleGlyph(TOutlineElements &aElements, int aGlyphIndex, const QString &aFileName);
    void ReorderGlyphsFromFile();

    TBezierCurve PreferredBezierCurve() const;
    void SetPreferredBezierCurve(TBezierCurve aCurve);
    bool FontWasCFF() const { return fFontWasCFF; }

    // True stops the import at once, without error.
    void SetOnCheckAbort(std::function<bool()> aEvent) { fOnCheckAbort = std::move(aEvent); }
    // What the user learns of after an import that went on: the feature
    // file's compiler messages as one text, glyphs left empty by component
    // cycles.
    const QStringList &Warnings() const { return fWarnings; }

    // Readers called by the GLIF reading of the pass.
    TFontContainer &FontContainer() const { return fFontContainer; }
    bool FullImport() const { return fFullImport; }
    void AddAnchor(int aGlyphIndex, double aX, double aY, const QString &aName);
    void AddWarning(const QString &aText) { fWarnings.append(aText); }

private:
    bool aborted() const { return fOnCheckAbort && fOnCheckAbort(); }
    // Loads folder/name; nullopt-like empty element when the optional file
    // is missing.
    TXmlElement loadPlist(const QString &aPath, const QString &aShownName, bool aRequired,
                          const QString &aRootChild) const;
    void forceDefaultInstance();
    TFixedRec revisionOfVersion() const;
    void readMetaInfo();
    void readLayerContents();
    void readContents(const QString &aLayerFolder);
    void glyphPass();
    void backgroundPass();
    void readFontInfo();
    void fontInfoEntry(const QString &aKey, const TXmlElement &aValue);
    void readGaspRanges(const TXmlElement &aValue);
    void applyMetricDefaults();
    void readLib();
    void libEntry(const QString &aKey, const TXmlElement &aValue);
    void applyGlyphOrder(const TXmlElement &aValue);
    void compileFeatures();
    void applyAnchors();
    void readGroups();
    void readKerning();
    void kerningEntry(const QString &aFirst, const TXmlElement &aValue);

    TFontContainer &fFontContainer;
    TFontMaster *fMaster = nullptr;
    TGlobalMetrics *fGlobalMetrics = nullptr;
    TVariationMetrics *fMetrics = nullptr;
    TMetricsExtended *fMetricsEx = nullptr;
    QList<TUFOGlyphMapping> fGlyphMapping;
    std::unique_ptr<TUFOGlyphOutlines> fGlyphOutlines;
    std::vector<TUFOGlyphAnchor> fGlyphAnchors;
    bool fFullImport = false;
    bool fAutoNameGlyphs = false;
    bool fDesignSpace = false;
    TKeyFontInfos fProcessedKeys;
    QString fFolder;
    QString fCreator;
    qint32 fUFOVersion = 0;
    quint16 fVersionMajor = 0;
    qint32 fVersionMinor = 0;
    qint32 fAscender = 0;
    qint32 fDescender = 0;
    QString fDirNameGlyphs = QStringLiteral("glyphs");
    QString fDirNameMasks;
    TGPOSPairLookup *fKerning = nullptr;
    TGPOSPairLookupSub *fKerningSub1 = nullptr;
    TGPOSPairLookupSub *fKerningSub2 = nullptr;
    bool fFontWasCFF = false;
    std::function<bool()> fOnCheckAbort;
    QStringList fWarnings;
};

// ".glyphs", ".plist", ".designspace", compared case-insensitively.
namespace UFOImporter {
bool IsGlyphsFile(const QString &aFileName);
bool IsPlistFile(const QString &aFileName);
bool IsDesignspaceFile(const QString &aFileName);
} // namespace UFOImporter

} // namespace vt
