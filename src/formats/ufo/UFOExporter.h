// TUFOExporter: writes one master of a font as a UFO 3 folder: metainfo,
// fontinfo, lib, layer contents, the feature file, groups and kerning, and
// the default layer's glyphs as GLIF 2 files named by the UFO file-name rule.
// It works on its own copy of the font, and writes the folder beside the one
// it replaces (StagedFolder.h).
#pragma once

#include "formats/ufo/UFOXml.h"

#include <QList>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace vt {

class TFontContainer;
class TFontMaster;
class TGPOSPairLookup;
class TGlyphContainer;
class TGlyphLayerMaster;
class TGlyphLayerNew;
class TStagedFolder;

// One entry of a property list: the key and its value's lines, indented
// for a top-level dict.
struct TUFOFontInfoEntry {
    QString Key;
    QStringList Lines;
};

// The entries of one property list, written sorted by key.
class TUFOFontInfoList {
public:
    void AddText(const QString &aKey, const QString &aText);
    void AddInteger(const QString &aKey, qint64 aValue);
    void AddReal(const QString &aKey, double aValue);
    // One integer per set bit, ascending.
    void AddBits(const QString &aKey, const QList<quint32> &aMasks);
    void AddIntegers(const QString &aKey, const QList<qint64> &aValues);
    void AddStrings(const QString &aKey, const QStringList &aTexts);
    // A nested value given as lines at column 0.
    void AddLines(const QString &aKey, const QStringList &aLines);
    // The dict lines of every entry, sorted by key (ordinal).
    QStringList DictLines(bool aSorted) const;

private:
    QList<TUFOFontInfoEntry> fEntries;
};

// Groups by name with their glyphs' names.
using TUFOGroups = QList<std::pair<QString, QStringList>>;

class TUFOExporter : public TBaseXML {
public:
    using TProgress = std::function<void(const QString &, int)>;

    void SetOnProgress(TProgress aEvent) { fOnProgress = std::move(aEvent); }
    void Abort() { fAbort = true; }
    // aMaster: the master to write, by name in aFont. aFolder is replaced
    // only once the new one is whole; an abort or a failure leaves it as it
    // was.
    void ExportToFolder(TFontContainer &aFont, const QString &aMasterName, const QString &aFolder);
    // The same into a staged folder that the caller publishes.
    void ExportToStagedFolder(TFontContainer &aFont, const QString &aMasterName, const TStagedFolder &aFolder);

    // The UFO file-name rule without the uniqueness suffix.
    static QString FileNameOfGlyph(const QString &aGlyphName);
    // File names for the names in order, repeated ones given a number.
    static QStringList UniqueFileNames(const QStringList &aGlyphNames);
    // "%.15g" with "." whatever the locale.
    static QString Real(double aValue);

private:
    // The copy the export works on: the master made the default and alone,
    // glyph names unique and plain.
    void makeWorkingCopy(TFontContainer &aFont, const QString &aMasterName);
    void report(const QString &aText, int aPosition);
    // A file of the folder by its path inside it.
    void save(const QStringList &aLines, const QString &aName) const;
    void writeFontInfo(const QString &aName);
    QStringList gaspRecords() const;
    QStringList nameRecords() const;
    void writeGlyph(const QString &aName, TGlyphContainer &aGlyph);
    QStringList glyphLib(const TGlyphContainer &aGlyph, const TGlyphLayerNew &aLayer) const;
    void writeLib(const QString &aName, const QStringList &aGlyphNames);
    QStringList variationSequences() const;
    void splitMarkLookups();
    static bool isExported(const TGlyphContainer &aGlyph);
    void dropSkippedGlyphs();
    void writeFeatures(const QString &aName);
    const TGPOSPairLookup *kerningLookup() const;
    TUFOGroups plainGroups() const;
    void writeKerning(const TUFOGroups &aPlainGroups);

    std::unique_ptr<TFontContainer> fCopy;
    TFontContainer *fFont = nullptr;
    TFontMaster *fMaster = nullptr;
    // Where the files go, and the folder messages name.
    QString fFolder;
    QString fShownFolder;
    TProgress fOnProgress;
    std::atomic<bool> fAbort{false};
};

QString EscapeXml(const QString &aText);

} // namespace vt
