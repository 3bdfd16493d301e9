// TGlyphsParser: reads the token list of a Glyphs source into an item tree
// and maps the tree onto a font container in a fixed order of steps: font
// info, custom parameters and axes, masters, glyph records, instances,
// feature code, layers, kerning and the anchor-based features. The mapping
// is split by concern over GlyphsParser.*.cpp.
#pragma once

#include "featurecode/compiler.output.h"
#include "featurecode/tokenizer.parser.h"
#include "formats/glyphs/GlyphsItem.h"
#include "formats/glyphs/GlyphsTokenizer.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace vt {

class TOpenTypeFeature;

class TFontContainer;
class TFontMaster;
class TGlyphContainer;
class TGlyphLayerMaster;
class TOutlineElements;
class TSingleNameList;
class TTagObject;
class TVarConditions;
class TVarInstance;

// The font-wide metric values every master starts from.
struct TGlyphsMetricDefaults {
    qint32 fHheaAscender = 0, fHheaDescender = 0, fHheaLineGap = 0;
    qint32 fTypoAscender = 0, fTypoDescender = 0, fTypoLineGap = 0;
    qint32 fWinAscent = 0, fWinDescent = 0;
    qint32 fCapHeight = 0, fxHeight = 0;
    qint32 fSubscriptXSize = 0, fSubscriptYSize = 0, fSubscriptXOffset = 0, fSubscriptYOffset = 0;
    qint32 fSuperscriptXSize = 0, fSuperscriptYSize = 0, fSuperscriptXOffset = 0, fSuperscriptYOffset = 0;
    qint32 fUnderlineThickness = 0, fUnderlinePosition = 0;
    qint32 fStrikeoutSize = 0, fStrikeoutPosition = 0;
};

using TGlyphsProgressEvent = std::function<void(const QString &aText, int aPercentage)>;

class TGlyphsParser : public TAbstractTokenParser<TGlyphsToken> {
public:
    TGlyphsParser(TGlyphsTokenList &aTokens, TCompilerOutput<TGlyphsToken> &aOutput);
    ~TGlyphsParser() override;

    void SetPath(const QString &aPath) { fPath = aPath; }
    void SetAsPackage(bool aValue) { fAsPackage = aValue; }
    // Called between steps; the handler raises to abort.
    void SetOnCheckAbort(std::function<void()> aEvent) { fOnCheckAbort = std::move(aEvent); }
    void SetOnUpdateProgress(TGlyphsProgressEvent aEvent) { fOnUpdateProgress = std::move(aEvent); }
    // Hears the feature code's compiler messages.
    void SetOnFeatureMessage(TOnCompilerMessage aEvent) { fOnFeatureMessage = std::move(aEvent); }

    // Fills aFont; every failure raises. The font is emptied first and
    // changed inside one update bracket, closed also when reading fails.
    bool ParseFont(TFontContainer &aFont);

    // The document read so far (for tests and tools).
    TGlyphsItem &Root() { return *fRoot; }
    // Reads the token list's document into the root without mapping it.
    void ReadDocument();
    // The document is read from aText instead, the token list filled as the
    // reader moves and emptied behind it: a large source makes millions of
    // tokens, which need not all live at once. The text is let go once read.
    void TokenizeWhileReading(QString aText);
    // The feature code the source's classes, prefixes and features make.
    const QString &FeatureScript() const { return fFeatureScript; }
    // What the read went on despite, one message each.
    const QStringList &Warnings() const { return fWarnings; }

private:
    // Tree reading (GlyphsParser.cpp).
    void readDictionary(TGlyphsItem &aNode);
    void readArray(TGlyphsItem &aNode);
    void readValue(TGlyphsItem &aNode, bool &aWasDictionary);
    void checkPivot(TGlyphsTokenType aType) const;
    void enterNesting();
    void expectNext(TGlyphsTokenType aType);
    // The walker's next token; while tokenizing as the reader moves, the
    // tokens behind it are freed and two ahead of it are made first.
    void next();
    // Whether the value of aEntry, a key of aNode, is a glyph record's array
    // of layers to be read later; its place is then kept.
    bool putOff(const TGlyphsItem &aNode, TGlyphsItem &aEntry);
    // Passes over the array at the pivot unread, the pivot left on its last
    // token.
    void skipValue();
    // A glyph record's layers: read now from the text when their reading was
    // put off (releaseLayers frees them again once they are mapped).
    TGlyphsItem &glyphLayers(TGlyphsItem &aGlyph);
    void releaseLayers(TGlyphsItem &aLayers);
    void readPackageGlyphs();
    void check();
    void progress(int aPercentage);
    void mapTree();

    // Font info, custom parameters and axes (GlyphsParser.fontinfo.cpp).
    void readUnitsPerEm();
    void readAxes();
    void readCustomParameters();
    void readNamesV2();
    void readProperties();
    void readDateFamilyVersion();
    void readLocalized(TGlyphsItem &aProperty, TSingleNameList &aNames);

    // Masters and instances (GlyphsParser.masters.cpp).
    void readMasters();
    void readMaster(TGlyphsItem &aItem);
    void readInstances();
    void readInstance(TGlyphsItem &aItem);
    void finishVariations();

    // Glyph records and layer kinds (GlyphsParser.glyphs.cpp).
    void readGlyphRecords();
    void readGlyphRecord(TGlyphsItem &aItem);
    void setTag(TGlyphsItem &aColor, TTagObject &aTag);
    void scanFallbackCurve();
    // True when the layers decide the curve kind.
    bool scanFallbackCurve(TGlyphsItem &aLayers);
    void readGlyphLayers();
    void readSpecialLayer(TGlyphsItem &aLayer, TGlyphContainer &aGlyph, TFontMaster &aMaster);
    void readBracketLayer(TGlyphsItem &aLayer, TGlyphsItem &aRules, TGlyphContainer &aGlyph, TFontMaster &aMaster);
    void readVersion2BracketLayer(TGlyphsItem &aLayer, TGlyphContainer &aGlyph, TFontMaster &aMaster);
    void addBracketLayer(TGlyphsItem &aLayer, const TVarConditions &aConditions, TGlyphContainer &aGlyph,
                         TFontMaster &aMaster);
    void registerRuleFeature(TOpenTypeFeature &aFeature);
    void registerRuleFeatures();
    void addKernClassGlyph(const QString &aClassName, int aGlyphIndex);
    // The first glyph of that name, or nil; glyphs made while reading layers
    // are appended through newGlyph so that they are found too.
    TGlyphContainer *glyphByName(const QString &aName) const { return fGlyphsByName.value(aName, nullptr); }
    TGlyphContainer *newGlyph(const QString &aName);

    // Types of unencoded glyphs (GlyphsParser.types.cpp).
    void classifyUnencodedGlyphs();
    TGlyphOpenTypeType unencodedType(TGlyphContainer &aGlyph, const TGlyphsItems *aRecord, int &aComponents) const;

    // Layer content (GlyphsParser.layers.cpp).
    void readLayer(TGlyphsItem &aLayer, TGlyphContainer &aGlyph, TFontMaster &aMaster);
    void readAnchors(TGlyphsItem &aAnchors, int aGlyphIndex, TFontMaster &aMaster);
    void readComponentsV2(TGlyphsItem &aComponents, TOutlineElements &aElements);
    void readPathsV2(TGlyphsItem &aPaths, TOutlineElements &aElements);
    void readShapes(TGlyphsItem &aShapes, TOutlineElements &aElements, bool aComponents);
    void readMetricKeys(TGlyphsItem &aLayer, TGlyphLayerMaster &aTarget);

    // Feature code and kerning (GlyphsParser.features.cpp).
    void buildFeatureScript();
    void compileFeatures();
    void readKerning();
    void readKerningDirection(TGlyphsItem &aKerning, bool aRightToLeft);
    void buildAnchorFeatures();

    // A format error at a layer: "<text> (glyph <name>, layer <id>)".
    [[noreturn]] void raiseLayerError(const QString &aText) const;
    bool isVersion2() const { return fFormatVersion == 2; }

    QString fPath;
    bool fAsPackage = false;
    std::function<void()> fOnCheckAbort;
    TGlyphsProgressEvent fOnUpdateProgress;
    TOnCompilerMessage fOnFeatureMessage;
    TFontContainer *fFontContainer = nullptr;
    std::unique_ptr<TParserErrorHandler<TGlyphsToken>> fErrors;
    std::unique_ptr<TGlyphsTokenWalker> fWalker;
    int fLastProgress = -1;
    int fNesting = 0;
    TCompilerOutput<TGlyphsToken> &fOutput;
    TGlyphsTokenList &fTokens;
    std::unique_ptr<TGlyphsTokenizer> fStream;
    // While the font is made from a text tokenized as read, the layers of
    // each glyph record, most of a source, are read only when that glyph's
    // turn comes and freed after it: their places in the text are kept.
    struct TTextPlace {
        int Pos, Line, Col;
    };
    QString fText;
    bool fDeferLayers = false;
    TGlyphsItem *fGlyphRecords = nullptr;
    QHash<const TGlyphsItem *, TTextPlace> fDeferredLayers;
    std::unique_ptr<TGlyphsItem> fRoot;
    // Kerning groups by class name, in the order they were first named.
    QStringList fKernClassNames;
    QHash<QString, QList<int>> fKernClasses;
    // The container's own search by name is linear while glyphs are added.
    QHash<QString, TGlyphContainer *> fGlyphsByName;
    QString fAppVersion;
    int fFormatVersion = 2;
    bool fIgnoreAxisLocations = false;
    QString fVariableFontOrigin;
    QString fNote;
    TGlyphsMetricDefaults fDefaults;
    std::array<quint8, 10> fPanose{};
    QString fFeatureScript;
    quint32 fFeatureEnum = 0;
    TBezierCurve fFallbackBezierCurve = bcCubicCFF;
    int fColorIndex = 0;
    // The intermediate masters the brace layers of the glyph being read
    // went to, and the brace layers left out ("glyph layer"), for a warning.
    QList<const TFontMaster *> fBraceMasters;
    QStringList fLeftOutLayers;
    QStringList fWarnings;
    // The glyph and layer being read, for format errors.
    QString fCurrentGlyph;
    QString fCurrentLayer;
};

} // namespace vt
