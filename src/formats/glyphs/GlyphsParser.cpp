#include "formats/glyphs/GlyphsParser.h"

#include "document/FontContainer.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QDir>

#include <cmath>

namespace vt {

using namespace glyphs;

namespace {

// Sources nest a handful of levels; a crafted one nested deeper would run
// the reader out of stack.
constexpr int kMaxNesting = 256;

// Closes the font's update bracket however the read ends.
class TFontUpdateBracket {
public:
    explicit TFontUpdateBracket(TFontContainer &aFont) : fFont(aFont) { fFont.BeginUpdate(); }
    ~TFontUpdateBracket() { fFont.EndUpdate(true); }
    TFontUpdateBracket(const TFontUpdateBracket &) = delete;
    TFontUpdateBracket &operator=(const TFontUpdateBracket &) = delete;

private:
    TFontContainer &fFont;
};

// The names "order.plist" lists, or none when it is no parenthesised list.
QStringList readGlyphOrder(const QString &aFileName)
{
    const QString text = LoadGlyphsText(aFileName).trimmed();
    QStringList names;
    if (!text.startsWith(u'(') || !text.endsWith(u')'))
        return names;
    for (const QString &piece : text.mid(1, text.size() - 2).split(u',')) {
        QString name = piece.trimmed();
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2);
        // A comma before ")" names no glyph.
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

} // namespace

TGlyphsParser::TGlyphsParser(TGlyphsTokenList &aTokens, TCompilerOutput<TGlyphsToken> &aOutput)
    : fErrors(std::make_unique<TParserErrorHandler<TGlyphsToken>>(&aOutput)),
      fWalker(std::make_unique<TGlyphsTokenWalker>(aTokens, *fErrors)), fOutput(aOutput), fTokens(aTokens),
      fRoot(std::make_unique<TGlyphsItem>(nullptr))
{
}

TGlyphsParser::~TGlyphsParser() = default;

void TGlyphsParser::ReadDocument()
{
    fRoot->Clear();
    fNesting = 0;
    fWalker->NextCheckEOF();
    fWalker->CheckPivotType(ttCurlyBracketOpen);
    readDictionary(*fRoot);
}

void TGlyphsParser::enterNesting()
{
    if (++fNesting > kMaxNesting)
        fErrors->RaiseSyntaxError(fWalker->Pivot(), QStringLiteral("Nested deeper than %d levels"), {kMaxNesting});
}

void TGlyphsParser::readDictionary(TGlyphsItem &aNode)
{
    TGlyphsTokenWalker &walker = *fWalker;
    enterNesting();
    for (;;) {
        walker.NextCheckEOF();
        TGlyphsToken *key = walker.Pivot();
        if (key->TokenType() == ttCurlyBracketClose) {
            --fNesting;
            return;
        }
        if (key->TokenType() != ttIdentifier && key->TokenType() != ttQuotedText)
            fErrors->RaiseUnExpectError(*key);
        TGlyphsItem &entry = aNode.AddChild(key->UnquotedValue(), key);
        expectNext(ttEqual);
        walker.NextCheckEOF();
        bool wasDictionary = false;
        readValue(entry, wasDictionary);
        // What follows a dictionary, normally ";", is passed over unread.
        walker.NextCheckEOF();
        if (wasDictionary)
            continue;
        // A "#" outside quotes is never part of the text.
        if (walker.Pivot()->TokenType() == ttLineComment)
            fErrors->RaiseUnExpectError(*walker.Pivot());
        checkPivot(ttSemicolon);
    }
}

void TGlyphsParser::checkPivot(TGlyphsTokenType aType) const
{
    // The walker's own check would word its message for every token read.
    if (fWalker->Pivot()->TokenType() != aType)
        fErrors->RaiseExpectError(*fWalker->Pivot(), GlyphsTokenTypeSymbol(aType));
}

void TGlyphsParser::expectNext(TGlyphsTokenType aType)
{
    fWalker->NextCheckEOF();
    checkPivot(aType);
}

void TGlyphsParser::readValue(TGlyphsItem &aNode, bool &aWasDictionary)
{
    TGlyphsToken *token = fWalker->Pivot();
    switch (token->TokenType()) {
    case ttCurlyBracketOpen:
        readDictionary(aNode);
        aWasDictionary = true;
        return;
    case ttParenthesisOpen:
        readArray(aNode);
        return;
    case ttLesserThan:
        // Data is read and dropped.
        fWalker->NextCheckEOF();
        if (fWalker->Pivot()->TokenType() == ttIdentifier)
            fWalker->NextCheckEOF();
        checkPivot(ttGreaterThan);
        return;
    case ttIdentifier:
    case ttQuotedText:
        aNode.SetValue(token->UnquotedValue());
        return;
    default:
        fErrors->RaiseUnExpectError(*token);
    }
}

void TGlyphsParser::readArray(TGlyphsItem &aNode)
{
    TGlyphsTokenWalker &walker = *fWalker;
    enterNesting();
    walker.NextCheckEOF();
    TGlyphsTokenType previous = ttUnknown;
    while (walker.Pivot()->TokenType() != ttParenthesisClose) {
        TGlyphsToken *token = walker.Pivot();
        const TGlyphsTokenType kind = token->TokenType();
        // Two elements of one kind may stand without a comma between them.
        if (previous != ttUnknown && kind != previous)
            fErrors->RaiseUnExpectError(*token);
        TGlyphsItem &element = aNode.AddChild(QString(), token);
        switch (kind) {
        case ttCurlyBracketOpen: readDictionary(element); break;
        case ttParenthesisOpen: readArray(element); break;
        case ttIdentifier:
        case ttQuotedText: element.SetValue(token->UnquotedValue()); break;
        default: fErrors->RaiseUnExpectError(*token);
        }
        walker.NextCheckEOF();
        previous = kind;
        if (walker.Pivot()->TokenType() == ttComma) {
            walker.NextCheckEOF();
            previous = ttUnknown;
        }
    }
    --fNesting;
}

void TGlyphsParser::readPackageGlyphs()
{
    TGlyphsItem &glyphs = fRoot->AddChild(QStringLiteral("glyphs"), nullptr);
    const QDir folder(fPath);
    const QStringList names = readGlyphOrder(folder.filePath(QStringLiteral("order.plist")));
    const QDir glyphFolder(folder.filePath(QStringLiteral("glyphs")));
    const int count = int(names.size());
    for (int k = 0; k < count; ++k) {
        progress(20 + int(std::nearbyint(15.0 * k / count)));
        TGlyphsTokenList tokens;
        TGlyphsTokenizer().Tokenize(
            LoadGlyphsText(glyphFolder.filePath(GlyphNameToFileName(names[k]) + QStringLiteral(".glyph"))), tokens);
        fWalker = std::make_unique<TGlyphsTokenWalker>(tokens, *fErrors);
        fNesting = 0;
        fWalker->NextCheckEOF();
        fWalker->CheckPivotType(ttCurlyBracketOpen);
        readDictionary(glyphs.AddChild(QString(), fWalker->Pivot()));
        fWalker.reset();
    }
}

void TGlyphsParser::check()
{
    if (fOnCheckAbort)
        fOnCheckAbort();
}

void TGlyphsParser::progress(int aPercentage)
{
    if (aPercentage == fLastProgress)
        return;
    fLastProgress = aPercentage;
    if (fOnUpdateProgress)
        fOnUpdateProgress(QStringLiteral("Parsing"), aPercentage);
}

[[noreturn]] void TGlyphsParser::raiseLayerError(const QString &aText) const
{
    RaiseGlyphsError(QStringLiteral("%1 (glyph %2, layer %3)").arg(aText, fCurrentGlyph, fCurrentLayer));
}

bool TGlyphsParser::ParseFont(TFontContainer &aFont)
{
    fFontContainer = &aFont;
    TFontUpdateBracket bracket(aFont);
    aFont.ClearAll();
    fKernClassNames.clear();
    fKernClasses.clear();
    fGlyphsByName.clear();
    ReadDocument();
    aFont.Tags().InitGlyphs();
    mapTree();
    fKernClassNames.clear();
    fKernClasses.clear();
    return true;
}

void TGlyphsParser::mapTree()
{
    TFontContainer &font = *fFontContainer;
    TGlyphsItems &root = fRoot->Children();
    check();
    progress(10);
    font.fGlobalMetrics.SetUseTypoMetrics(false);
    fFeatureEnum = TagSignature('r', 'v', 'r', 'n');
    fAppVersion = root.ValueAsTextDef(QStringLiteral(".appVersion"), QString());
    fFormatVersion = root.ValueAsIntegerDef(QStringLiteral(".formatVersion"), 2);
    readUnitsPerEm();
    if (TGlyphsItem *note = root.Find(QStringLiteral("note")))
        fNote = note->Value();
    readAxes();
    readCustomParameters();
    check();
    progress(15);
    if (isVersion2())
        readNamesV2();
    readProperties();
    readDateFamilyVersion();
    readMasters();
    check();
    progress(20);
    if (fAsPackage)
        readPackageGlyphs();
    else
        root.Needed(QStringLiteral("glyphs"));
    check();
    progress(35);
    readGlyphRecords();
    check();
    progress(40);
    readInstances();
    check();
    progress(45);
    font.InitOTTypeCalc(true);
    buildFeatureScript();
    check();
    progress(55);
    if (isVersion2())
        font.VarInstances().ForceAxisMappings();
    compileFeatures();
    check();
    progress(65);
    readGlyphLayers();
    check();
    classifyUnencodedGlyphs();
    progress(75);
    finishVariations();
    check();
    progress(80);
    readKerning();
    check();
    progress(85);
    buildAnchorFeatures();
    registerRuleFeatures();
    progress(95);
    font.CalcCaretOffsets();
    font.UpdateGasp();
    progress(99);
}

} // namespace vt
