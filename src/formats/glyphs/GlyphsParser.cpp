/*
 * Reads a source into a tree of TGlyphsItem nodes and maps that tree onto a font. ParseFont runs
 * ReadDocument, a recursive descent over the tokens, and then mapTree, whose steps run in a fixed
 * order. After TokenizeWhileReading the tokens are made on demand, and the "layers" arrays of
 * glyph records are only skipped and their places noted; glyphLayers reads one from the kept text
 * and releaseLayers drops it again. The reading methods share the walker, the token list and the
 * nesting count, so one read must end before another starts.
 */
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
    // A copy would call EndUpdate a second time for one BeginUpdate.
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
    // Outer parentheses are needed, quotes around a name are not: (a, "b", ) gives a and b.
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

// The walker is built on *fErrors, so the handler has to exist before it. The root gets no parent
// list, which is where TGlyphsItem::Path stops climbing.
TGlyphsParser::TGlyphsParser(TGlyphsTokenList &aTokens, TCompilerOutput<TGlyphsToken> &aOutput)
    : fErrors(std::make_unique<TParserErrorHandler<TGlyphsToken>>(&aOutput)),
      fWalker(std::make_unique<TGlyphsTokenWalker>(aTokens, *fErrors)), fOutput(aOutput), fTokens(aTokens),
      fRoot(std::make_unique<TGlyphsItem>(nullptr))
{
}

TGlyphsParser::~TGlyphsParser() = default;

// Must be called before ParseFont, which takes a waiting stream as the sign to put off the layers.
// The text moves into fText before the stream starts on it, and stays there for later reads by
// glyphLayers. The walker is replaced because the tokens it knew are gone.
void TGlyphsParser::TokenizeWhileReading(QString aText)
{
    fTokens.Clear();
    fText = std::move(aText);
    fStream = std::make_unique<TGlyphsTokenizer>();
    fStream->Start(fText);
    fWalker = std::make_unique<TGlyphsTokenWalker>(fTokens, *fErrors);
}

void TGlyphsParser::ReadDocument()
{
    fRoot->Clear();
    fNesting = 0;
    fGlyphRecords = nullptr;
    // The places are keyed by node address, so they must go together with the nodes of the former
    // tree.
    fDeferredLayers.clear();
    next();
    fWalker->CheckPivotType(ttCurlyBracketOpen);
    readDictionary(*fRoot);
    if (fStream) {
        // What follows the document is not read, but it is tokenized as the
        // whole text is: an escape cut short by the end of the file fails
        // there too.
        while (fStream->NextToken()) {
        }
        fStream.reset();
        fTokens.Clear();
        fWalker = std::make_unique<TGlyphsTokenWalker>(fTokens, *fErrors);
        // Deferred layers are read from this text later, so it is freed only when there are none.
        if (fDeferredLayers.isEmpty())
            fText.clear();
    }
}

// Notes where a glyph's "layers" array starts and returns true when the caller is to skip it. The
// entry stays in the tree without children until glyphLayers fills it.
bool TGlyphsParser::putOff(const TGlyphsItem &aNode, TGlyphsItem &aEntry)
{
    if (!fDeferLayers)
        return false;
    if (&aNode == fRoot.get()) {
        if (aEntry.Key() == QLatin1String("glyphs"))
            fGlyphRecords = &aEntry;
        return false;
    }
    // A node is a glyph record when the list holding it belongs to the "glyphs" entry of the root.
    // A "layers" key elsewhere, or one whose value is no array, is read at once.
    if (!fGlyphRecords || !aNode.Parent() || aNode.Parent()->Parent() != fGlyphRecords
        || aEntry.Key() != QLatin1String("layers") || fWalker->Pivot()->TokenType() != ttParenthesisOpen)
        return false;
    const TGlyphsToken &first = *fWalker->Pivot();
    fDeferredLayers.insert(&aEntry, {first.TextPos(), first.Line(), first.Col()});
    return true;
}

// Starts on the first token of a value and stops on its last, as readValue does, so the caller
// goes on the same way after either. A plain text value returns at once. For "( { } )" the stack
// grows to two closing brackets and is empty again at the last one.
void TGlyphsParser::skipValue()
{
    // The brackets must pair up as the reader would have them; what lies
    // between them is checked when the value is read.
    std::vector<TGlyphsTokenType> open;
    for (;;) {
        const TGlyphsToken &token = *fWalker->Pivot();
        switch (token.TokenType()) {
        case ttCurlyBracketOpen: open.push_back(ttCurlyBracketClose); break;
        case ttParenthesisOpen: open.push_back(ttParenthesisClose); break;
        case ttCurlyBracketClose:
        case ttParenthesisClose:
            if (open.empty() || open.back() != token.TokenType())
                fErrors->RaiseUnExpectError(token);
            open.pop_back();
            break;
        default: break;
        }
        if (open.empty())
            return;
        next();
    }
}

// Gives the "layers" node with its children in place, and raises when the glyph has none. A
// put-off array is read anew at each call, which destroys the nodes of the call before, so no
// references to them may be kept.
TGlyphsItem &TGlyphsParser::glyphLayers(TGlyphsItem &aGlyph)
{
    TGlyphsItem &layers = aGlyph.Children().Needed(QStringLiteral("layers"));
    const auto place = fDeferredLayers.constFind(&layers);
    if (place == fDeferredLayers.cend())
        return layers;
    // Read as the whole document would have read it: three levels deep, at
    // the same lines and columns.
    fTokens.Clear();
    fWalker = std::make_unique<TGlyphsTokenWalker>(fTokens, *fErrors);
    fStream = std::make_unique<TGlyphsTokenizer>();
    fStream->StartAt(fText, place->Pos, place->Line, place->Col);
    // The root dictionary, the "glyphs" array and the glyph record are the three open levels; the
    // layers array becomes the fourth, and the nesting limit falls where it would in a full read.
    fNesting = 3;
    layers.Clear();
    next();
    bool wasDictionary = false;
    readValue(layers, wasDictionary);
    fStream.reset();
    fTokens.Clear();
    return layers;
}

void TGlyphsParser::releaseLayers(TGlyphsItem &aLayers)
{
    // Only layers that can be read again are dropped. Those read with the document stay, since no
    // place is noted to restore them from.
    if (fDeferredLayers.contains(&aLayers))
        aLayers.Clear();
}

// Moves to the next token, first topping up the list when streaming. The old pivot lives through
// this call but is deleted by the following one, so callers must copy what they need from a token
// before reading further.
void TGlyphsParser::next()
{
    if (fStream) {
        TGlyphsToken *pivot = fWalker->Pivot();
        // Deleting a token also takes it out of the list, so First() moves on until it is the
        // pivot.
        while (pivot && fTokens.First() != pivot)
            delete fTokens.First();
        // The walker takes the token it moves to for the end unless one
        // follows it.
        int ahead = 0;
        for (TLinkedListItem *token = pivot ? pivot->NextItem() : fTokens.First(); token && ahead < 2;
             token = token->NextItem())
            ++ahead;
        for (; ahead < 2; ++ahead) {
            std::unique_ptr<TGlyphsToken> token = fStream->NextToken();
            if (!token)
                break;
            fTokens.Add(token.release());
        }
    }
    fWalker->NextCheckEOF();
}

// Dictionaries and arrays count alike: level 256 passes and level 257 raises. An error leaves the
// count raised, which is why each read sets its own starting value.
void TGlyphsParser::enterNesting()
{
    if (++fNesting > kMaxNesting)
        fErrors->RaiseSyntaxError(fWalker->Pivot(), QStringLiteral("Nested deeper than %d levels"), {kMaxNesting});
}

// Entered on "{" and left on the matching "}". A repeated key adds another child, of which lookups
// see the first.
void TGlyphsParser::readDictionary(TGlyphsItem &aNode)
{
    // Bound once for the whole dictionary, so fWalker must not be replaced while a read is under
    // way.
    TGlyphsTokenWalker &walker = *fWalker;
    enterNesting();
    for (;;) {
        next();
        TGlyphsToken *key = walker.Pivot();
        if (key->TokenType() == ttCurlyBracketClose) {
            --fNesting;
            return;
        }
        if (key->TokenType() != ttIdentifier && key->TokenType() != ttQuotedText)
            fErrors->RaiseUnExpectError(*key);
        TGlyphsItem &entry = aNode.AddChild(key->UnquotedValue(), key);
        expectNext(ttEqual);
        next();
        bool wasDictionary = false;
        // A skipped value is an array, so wasDictionary stays false and the ";" after it is still
        // required.
        if (putOff(aNode, entry))
            skipValue();
        else
            readValue(entry, wasDictionary);
        // What follows a dictionary, normally ";", is passed over unread.
        next();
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
    next();
    checkPivot(aType);
}

// Entered on the first token of the value and left on its last. The flag is only ever set to true
// here, so the caller must start it as false.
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
        next();
        // At most one identifier may stand between the brackets, and none is accepted too. The
        // node keeps an empty value.
        if (fWalker->Pivot()->TokenType() == ttIdentifier)
            next();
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
    next();
    // ttUnknown means that any kind may come next, at the start and after a comma. So (a b) and
    // (a, "b") give two elements, (a "b") raises, and a comma before the closing bracket is
    // allowed.
    TGlyphsTokenType previous = ttUnknown;
    while (walker.Pivot()->TokenType() != ttParenthesisClose) {
        TGlyphsToken *token = walker.Pivot();
        // Copied now, because the token may be deleted while a nested element is read.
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
        next();
        previous = kind;
        if (walker.Pivot()->TokenType() == ttComma) {
            next();
            previous = ttUnknown;
        }
    }
    --fNesting;
}

void TGlyphsParser::readPackageGlyphs()
{
    // The glyph files become elements of a "glyphs" array under the root, the same shape a
    // single-file source has, so later steps can treat both alike.
    TGlyphsItem &glyphs = fRoot->AddChild(QStringLiteral("glyphs"), nullptr);
    const QDir folder(fPath);
    const QStringList names = readGlyphOrder(folder.filePath(QStringLiteral("order.plist")));
    const QDir glyphFolder(folder.filePath(QStringLiteral("glyphs")));
    const int count = int(names.size());
    for (int k = 0; k < count; ++k) {
        // Runs from 20 up to 35, where mapTree goes on: glyph 10 of 40 gives 20 + 4 = 24, as 3.75
        // rounds to 4.
        progress(20 + int(std::nearbyint(15.0 * k / count)));
        TGlyphsTokenList tokens;
        TGlyphsTokenizer().Tokenize(
            LoadGlyphsText(glyphFolder.filePath(GlyphNameToFileName(names[k]) + QStringLiteral(".glyph"))), tokens);
        fWalker = std::make_unique<TGlyphsTokenWalker>(tokens, *fErrors);
        fNesting = 0;
        fWalker->NextCheckEOF();
        fWalker->CheckPivotType(ttCurlyBracketOpen);
        readDictionary(glyphs.AddChild(QString(), fWalker->Pivot()));
        // The walker works on the token list of this pass, so it has to go before that list does.
        fWalker.reset();
    }
}

// Nothing is returned, so a callback can stop the read only by throwing.
void TGlyphsParser::check()
{
    if (fOnCheckAbort)
        fOnCheckAbort();
}

void TGlyphsParser::progress(int aPercentage)
{
    // Repeats are dropped, so thousands of glyph files cause at most sixteen reports between 20
    // and 35.
    if (aPercentage == fLastProgress)
        return;
    fLastProgress = aPercentage;
    if (fOnUpdateProgress)
        fOnUpdateProgress(QStringLiteral("Parsing"), aPercentage);
}

[[noreturn]] void TGlyphsParser::raiseLayerError(const QString &aText) const
{
    // All three texts go into one arg call, so a "%1" inside a glyph or layer name is not replaced
    // in turn.
    RaiseGlyphsError(QStringLiteral("%1 (glyph %2, layer %3)").arg(aText, fCurrentGlyph, fCurrentLayer));
}

// Failures leave as exceptions and true is the only result. The font is cleared before reading
// starts, so its former content is lost even when the read fails.
bool TGlyphsParser::ParseFont(TFontContainer &aFont)
{
    fFontContainer = &aFont;
    TFontUpdateBracket bracket(aFont);
    aFont.ClearAll();
    fKernClassNames.clear();
    fKernClasses.clear();
    fGlyphsByName.clear();
    // Must be taken before ReadDocument, which drops the stream at its end.
    fDeferLayers = fStream != nullptr;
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
    // A source without the key counts as version 2. The value is set before the first isVersion2()
    // question below.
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
    // For a single file the node itself is not used here; the lookup is made to raise early when
    // "glyphs" is absent. A package gets the node from its glyph files instead.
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
