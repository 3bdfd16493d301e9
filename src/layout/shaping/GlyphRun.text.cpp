// Preview text input: strings with escapes, plain strings, single characters
// and the glyph editor's smart text become glyph positionings of the run.
#include "layout/shaping/GlyphRun.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/SmartText.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/FontDataTypes.names.h"

namespace vt {

namespace {

constexpr char32_t kSlash = '/';
constexpr char32_t kQuestion = '?';
constexpr char32_t kBackslash = '\\';
constexpr char32_t kSpace = ' ';
const QString kSettingsPrefix = QStringLiteral("otsettings");
const QString kNewline = QStringLiteral("newline");

// Printable ASCII without "/", "?" and "\".
bool IsNameChar(char32_t c)
{
    // Space (32) and everything above 126 fall outside the ranges as well, so either ends a name
    // in AddText.
    return (c >= 33 && c <= 46) || (c >= 48 && c <= 62) || (c >= 64 && c <= 91) || (c >= 93 && c <= 126);
}

// Values from 0xF000 up pass unchanged, so a code point already in the symbol range is not mapped
// a second time.
qint32 SymbolMapped(const TFontContainer &aFont, qint32 aCodepoint)
{
    return aFont.fIsSymbol && aCodepoint < 0xF000 ? UnicodeToSymbolCodePoint(aCodepoint) : aCodepoint;
}

QString Trimmed(const QString &aText)
{
    // Cuts code units below 33, that is, control codes and spaces, from both ends and keeps those
    // inside. For blank text start reaches end, the second loop does not run, and the result is
    // empty.
    qsizetype start = 0, end = aText.size();
    while (start < end && aText[start].unicode() < 33)
        ++start;
    while (end > start && aText[end - 1].unicode() < 33)
        --end;
    return aText.mid(start, end - start);
}

// A feature tag from a name of 1 to 4 printable characters, not blank.
bool SettingsTag(const QString &aName, quint32 &aTag)
{
    if (aName.isEmpty() || aName.size() > 4 || aName.trimmed().isEmpty())
        return false;
    // The first character goes into the lowest byte and short names are padded with spaces: "kern"
    // gives 0x6E72656B. The tag is built up in place, so after a false return it may be half
    // filled and must not be used.
    aTag = 0;
    for (int i = 0; i < 4; ++i) {
        const ushort c = i < aName.size() ? aName[i].unicode() : ' ';
        if (c < 32 || c > 126)
            return false;
        aTag |= quint32(c) << (8 * i);
    }
    return true;
}

} // namespace

void TGlyphRun::AddMissingChar(qint32 aCodepoint)
{
    // Each code point is kept once, however often the text repeats it.
    if (!fMissingChars.Contains(aCodepoint))
        fMissingChars.Add(aCodepoint);
}

TGlyphPositioning *TGlyphRun::AddFallbackGlyph(TSmartChar *aSmartChar, const TBaseLayer *aLayer, qint32 aCodepoint)
{
    // Glyph 0 of the font stands in for what cannot be shown. Callers must expect null, which is
    // certain for a font without glyphs.
    if (fFontContainer->Count() == 0)
        return nullptr;
    return AddGlyph(fFontContainer->Items(0), aSmartChar, aLayer, false, aCodepoint);
}

TGlyphPositioning *TGlyphRun::AddChar(qint32 aUCS4Char, TSmartChar *aSmartChar, const TBaseLayer *aLayer)
{
    qint32 codepoint = SymbolMapped(*fFontContainer, aUCS4Char);
    // A tab is looked up as a space and so needs no glyph of its own.
    if (codepoint == 9)
        codepoint = 32;
    // A line break takes the fallback glyph but keeps code point 10, and it leaves before the code
    // that would list it as missing.
    if (codepoint == 10)
        return AddFallbackGlyph(aSmartChar, aLayer, 10);
    if (codepoint > 0) {
        const TCodepointInfo &info = CodepointInfo(codepoint);
        if (info.Glyph)
            return AddGlyph(info.Glyph, aSmartChar, aLayer, true, codepoint, info);
    }
    // Reached for zero, for negative values and for code points without a glyph. The value listed
    // is the mapped one, which for a symbol font can differ from the character typed.
    AddMissingChar(codepoint);
    return AddFallbackGlyph(aSmartChar, aLayer, codepoint);
}

void TGlyphRun::AddString(const QString &aText, const TBaseLayer *aLayer)
{
    // Read in place rather than through a UCS-4 copy; a surrogate without
    // its partner reads as U+FFFD, as in that copy.
    const QChar *text = aText.constData();
    const qsizetype size = aText.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t unit = text[i].unicode();
        char32_t codepoint = unit;
        // Counts the UTF-16 units left, this one included. A surrogate pair counts as two, so the
        // value is an upper bound for the characters still to come.
        fCharsAhead = size - i;
        ++i;
        // The pair D83D DE00 becomes U+1F600, and the second unit is consumed here so that the
        // loop does not meet it alone.
        if (QChar::isHighSurrogate(unit) && i < size && text[i].isLowSurrogate())
            codepoint = QChar::surrogateToUcs4(unit, text[i++].unicode());
        else if (QChar::isSurrogate(unit))
            codepoint = QChar::ReplacementCharacter;
        // A carriage return directly before a line feed is dropped, so the pair gives one line
        // break. A lone one goes on to AddChar.
        if (codepoint == 13 && i < size && text[i].unicode() == 10)
            continue;
        AddChar(qint32(codepoint), nullptr, aLayer);
    }
    fCharsAhead = 0;
}

void TGlyphRun::AddText(const QString &aText, TGlyphContainer *aActiveGlyph, const TBaseLayer *aLayer)
{
    // UCS-4 makes one index one character, so the escape scanner below can look ahead without
    // minding surrogates.
    const QList<uint> text = aText.toUcs4();
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const char32_t c = text[i];
        if (c != kSlash) {
            if (c != 0)
                AddChar(qint32(c), nullptr, aLayer);
            ++i;
            continue;
        }
        // A name runs over the name characters; control codes inside it are
        // skipped without ending it.
        QString name;
        qsizetype at = i + 1;
        // The scan stops at the first character that is neither a name character nor a control
        // code from 1 to 31: a space, a slash, a question mark, a backslash, a null or one above
        // 126. A name broken by a line feed, "/a", line feed, "b", therefore reads as "ab".
        for (; at < size; ++at) {
            if (IsNameChar(text[at]))
                name += QChar(char16_t(text[at]));
            else if (text[at] < 1 || text[at] > 31)
                break;
        }
        // Zero stands for the end of the text, so the comparisons below need no bounds check of
        // their own.
        const char32_t terminator = at < size ? char32_t(text[at]) : 0;
        // "/?" places the active glyph, or the fallback glyph when there is none.
        if (name.isEmpty() && terminator == kQuestion) {
            if (aActiveGlyph)
                AddGlyph(aActiveGlyph, aLayer);
            else
                AddFallbackGlyph(nullptr, aLayer, -1);
            i = at + 1;
        } else if (name.isEmpty() && terminator == kSlash) {
            AddChar('/', nullptr, aLayer);
            // Both slashes of "//" are consumed and give one slash as text.
            i = at + 1;
        } else if (name.startsWith(kSettingsPrefix)) {
            // Tested before the glyph names, so a name with this prefix is taken as settings even
            // if the font has such a glyph. Since "+", "-" and "=" are name characters,
            // "/otsettings+liga-kern" arrives in one piece and passes on "+liga-kern".
            AddFeatureSettings(name.mid(kSettingsPrefix.size()));
            // One space after the settings is a delimiter and is swallowed. Another terminator
            // stays in the text, so a slash there starts the next escape.
            i = terminator == kSpace ? at + 1 : at;
        } else if (name == kNewline) {
            AddChar(10, nullptr, aLayer);
            i = terminator == kSpace ? at + 1 : at;
        } else if (TGlyphContainer *glyph = nullptr; !name.isEmpty() && fFontContainer->GlyphFromDefinition(name, glyph)) {
            // A glyph with code points goes through AddChar, as if its first one had been typed.
            // One without is placed directly with code point -1.
            if (glyph->fCodepoints.Count() == 0)
                AddGlyph(glyph, nullptr, aLayer, true, -1);
            else
                AddChar(glyph->GetFirstCodePoint(), nullptr, aLayer);
            // The backslash separates a name from text that would otherwise extend it: "/a\b" is
            // glyph a followed by the letter b. A space is not swallowed here and shows up as
            // text.
            i = terminator == kBackslash ? at + 1 : at;
        } else {
            // Not a glyph: the slash is text, and so is the would-be name.
            AddChar('/', nullptr, aLayer);
            ++i;
        }
    }
}

void TGlyphRun::AddFeatureSettings(const QString &aSettings)
{
    // The new segment carries on the direction and script of the one before it, so a change of
    // features alone does not alter either. At the start of a run it is left to right and Latin.
    const TScriptSegment *last = fSegments.empty() ? nullptr : fSegments.back().get();
    // The font's current layer: the default master while the document keeps no other.
    TScriptSegment *segment = NewSegment(nullptr,
                                         last ? last->BidiClass() : bcLeftToRight,
                                         last ? last->Script() : TagSignature('l', 'a', 't', 'n'));
    segment->fFeatureTagsOnly = true;
    const QString text = Trimmed(aSettings);
    qsizetype at = 0;
    bool first = true;
    while (at < text.size()) {
        // Each round takes one sign and the name up to the next "+" or "-". "=liga+kern-calt"
        // clears the current tags, includes liga and kern and excludes calt. "=" counts as a sign
        // at the start alone; a different first character is consumed as a sign that neither
        // includes nor excludes.
        const QChar sign = text[at++];
        qsizetype end = at;
        while (end < text.size() && text[end] != QLatin1Char('+') && text[end] != QLatin1Char('-'))
            ++end;
        const QString name = text.mid(at, end - at);
        at = end;
        const bool clear = first && sign == QLatin1Char('=');
        first = false;
        const bool include = clear || sign == QLatin1Char('+');
        const bool exclude = sign == QLatin1Char('-');
        if (clear)
            segment->fClearCurrentFeatureTags = true;
        // Has to come before SettingsTag, which refuses names longer than four characters.
        if (name == QLatin1String("normalize")) {
            if (include)
                segment->fFeatureTagsInclude.AddFeature(TOpenTypeFeatureTagRec::FromSignature(kNormalizePseudoTag));
            continue;
        }
        quint32 tag = 0;
        // A refused name is skipped and parsing goes on at the next sign. A bare "=" ends here
        // too, after the clearing above has taken effect.
        if (!SettingsTag(name, tag))
            continue;
        if (include)
            segment->fFeatureTagsInclude.AddFeature(TOpenTypeFeatureTagRec::FromSignature(tag));
        else if (exclude)
            segment->fFeatureTagsExclude.AddFeature(TOpenTypeFeatureTagRec::FromSignature(tag));
    }
}

TGlyphPositioning *TGlyphRun::AddSmartChar(TSmartText &aText, int aIndex, TSmartChar &aChar, const TBaseLayer *aLayer,
                                           bool aCurrent)
{
    // A case that finds its glyph returns from inside the switch. Each break leads to the fallback
    // glyph at the end, so an unresolved character still gets a position.
    TGlyphContainer *glyph = nullptr;
    switch (aChar.fCharType) {
    case ctChar:
        if (aChar.fCodePoint > 0 &&
            fFontContainer->GlyphByCodepoint(SymbolMapped(*fFontContainer, aChar.fCodePoint), glyph))
            return AddGlyph(glyph, &aChar, aLayer, !aCurrent, aChar.fCodePoint);
        AddMissingChar(aChar.fCodePoint);
        break;
    case ctGlyph:
        if (fFontContainer->GlyphFromDefinition(aChar.fGlyphName, glyph))
            return AddGlyph(glyph, &aChar, aLayer, !aCurrent, glyph->PreferredCodePoint());
        break;
    case ctNewline:
        if (TGlyphPositioning *lineBreak = AddChar(10, &aChar, aLayer))
            return lineBreak;
        break;
    case ctPlaceholder:
        // A placeholder shows the character at the cursor, through the same
        // steps, with substitution on.
        if (!aCurrent && aText.ValidIndex(aText.Current()) && aText[aText.Current()].fCharType != ctPlaceholder) {
            // The recursion goes one level deep, because the copy takes the type of a character
            // that is not a placeholder.
            const TSmartChar &current = aText[aText.Current()];
            TSmartChar shown(current.fCharType, current.fCodePoint, current.fGlyphName);
            TGlyphPositioning *placed = AddSmartChar(aText, aIndex, shown, aLayer, false);
            if (placed) {
                // The positioning must refer to the placeholder and not to the local copy, which
                // ends with this block. The link is set in both directions.
                placed->fSmartChar = &aChar;
                aChar.fDestination = placed;
                return placed;
            }
        }
        break;
    case ctEmpty:
        break;
    }
    return AddFallbackGlyph(&aChar, aLayer, -1);
}

TGlyphPositioning *TGlyphRun::AddSmartText(TSmartText &aSmartText, const TBaseLayer *aLayer)
{
    // Stays null when the cursor is on no character or its glyph could not be placed.
    TGlyphPositioning *current = nullptr;
    for (int i = 0; i < aSmartText.Count(); ++i) {
        const bool isCurrent = i == aSmartText.Current();
        TGlyphPositioning *placed = AddSmartChar(aSmartText, i, aSmartText[i], aLayer, isCurrent);
        if (isCurrent && placed) {
            placed->fIsCurrent = true;
            current = placed;
        }
    }
    return current;
}

void TGlyphRun::AddMissingCharsToDebug()
{
    if (fMissingChars.IsEmpty() || !fTraceEnabled)
        return;
    // A copy is sorted, so the list itself keeps the order in which the characters were met.
    TIntegerList sorted;
    sorted.Assign(fMissingChars);
    sorted.Sort();
    QString text = QStringLiteral("Missing characters: ");
    for (int codepoint : sorted)
        text += QLatin1Char('/') + DefaultGlyphName(codepoint);
    fDebugRoot->StoreInformation(text, dmtPlain, true);
}

} // namespace vt
