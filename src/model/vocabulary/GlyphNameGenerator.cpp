/*
 * Derives a glyph name from a character's Unicode data. GenerateGlyphName tries a fixed list, then
 * the global glyph list for two code ranges, and otherwise hands over to GlyphNameFromUnicodeName.
 * That function strips the script word, walks the remaining words and drops each, appends it to
 * the name or holds it back in a tail, then adds suffixes and rewrites certain spellings. The
 * steps depend on their order, since later ones match text the earlier ones have produced. The
 * global script, name and glyph lists are read here and may be null, which gives plainer or empty
 * names.
 */
#include "model/vocabulary/GlyphNameGenerator.h"

#include "model/vocabulary/AdobeGlyphListUnit.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QStringList>
#include <algorithm>
#include <initializer_list>

namespace vt {

namespace {

constexpr quint32 kDFLT = TagSignature('D', 'F', 'L', 'T');
constexpr quint32 kLatn = TagSignature('l', 'a', 't', 'n');
constexpr quint32 kGrek = TagSignature('g', 'r', 'e', 'k');
constexpr quint32 kCyrl = TagSignature('c', 'y', 'r', 'l');
constexpr quint32 kSyrc = TagSignature('s', 'y', 'r', 'c');
constexpr quint32 kGeor = TagSignature('g', 'e', 'o', 'r');
constexpr quint32 kLimb = TagSignature('l', 'i', 'm', 'b');
constexpr quint32 kKana = TagSignature('k', 'a', 'n', 'a');
constexpr quint32 kBhks = TagSignature('b', 'h', 'k', 's');
constexpr quint32 kBrah = TagSignature('b', 'r', 'a', 'h');
constexpr quint32 kHebr = TagSignature('h', 'e', 'b', 'r');

struct TSpecialName {
    qint32 CodePoint;
    const char *Name;
};

// Consulted before any other source, so an entry also overrides the glyph list, as 0x002D does
// within the range 0 to 255.
constexpr TSpecialName kSpecialNames[] = {
    {0x002D, "hyphenminus"}, {0x0294, "glottalstopcaseless"}, {0xA7AE, "ismallcapitalafrican"},
    {0x1F48D, "diamondring"}, {0x033D, "xabovecomb"}, {0x200C, "zwnj"}, {0x200D, "zwj"},
    {0x1ECA0, "indicsiyaqlakhmark"}, {0x1F313, "firstquartermoonsymbol"}, {0x1F317, "lastquartermoonsymbol"},
    {0x1F6BC, "babysymbol"}, {0x00A0, "nbspace"}, {0x0307, "dotaccentcomb"}, {0x0326, "commaaccentcomb"},
    {0x1E9E, "Germandbls"}, {0x2120, "servicemark"}, {0x0149, "napostrophe"}, {0x201F, "quotedblreversed"},
    {0x2122, "trademark"}, {0x212E, "estimated"}, {0x2183, "Onehundredreversedromannumeral"},
    {0x00AB, "guillemetleft"}, {0x00BB, "guillemetright"},
};

bool OneOf(const QString &aWord, std::initializer_list<const char16_t *> aWords)
{
    for (const char16_t *w : aWords)
        if (aWord == QStringView(w))
            return true;
    return false;
}

bool InRange(qint64 aValue, qint64 aFirst, qint64 aLast)
{
    return aValue >= aFirst && aValue <= aLast;
}

// Answers false when the name list is not loaded or has no entry, so capitalisation that depends
// on a decomposition is then left out.
bool IsUpperCaseLetter(qint32 aCodePoint)
{
    const TUnicodeMapping *entry = GlobalUnicodeNames ? GlobalUnicodeNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
    return entry && entry->GeneralCategory == gcUppercaseLetter;
}

bool IsMark(TGeneralCategory aCategory)
{
    return aCategory == gcNonspacingMark || aCategory == gcSpacingMark || aCategory == gcEnclosingMark;
}

// Relies on the letter categories standing together in TGeneralCategory, from gcUppercaseLetter to
// gcOtherLetter.
bool IsLetter(TGeneralCategory aCategory)
{
    return aCategory >= gcUppercaseLetter && aCategory <= gcOtherLetter;
}

// Removes the script word where it stands as a whole word (see the caller).
void RemoveScriptWord(QString &aName, const QString &aWord)
{
    // An empty word would match at every position.
    if (aWord.isEmpty())
        return;
    qsizetype pos = 0;
    while ((pos = aName.indexOf(aWord, pos)) >= 0) {
        const qsizetype end = pos + aWord.size();
        const bool whole = (pos == 0 || aName[pos - 1] == u' ') && (end == aName.size() || aName[end] == u' ');
        if (whole)
            aName.remove(aName.indexOf(aWord), aWord.size());
        else
            ++pos;
    }
}

// Words that describe a letter's form and follow its base name: "SMALL LETTER TURNED A" becomes
// "aturned". Step j applies them to letters and other numbers of a few scripts.
const std::initializer_list<const char16_t *> kLetterTailWords = {
    u"TURNED", u"INSULAR", u"SMALL", u"SHORT", u"REVERSED", u"INVERTED", u"DOTLESS", u"CLOSED", u"OPEN",
    u"BOTTOM", u"TOP", u"BARRED", u"IOTATED", u"IOTIFIED", u"BIG", u"SQUAT", u"STRETCHED", u"LITTLE",
    u"DOTTED", u"DIAERESIZED", u"SIDEWAYS", u"TONE", u"BOLD", u"SANS-SERIF", u"BLACK-LETTER",
    u"DOUBLE-STRUCK", u"ITALIC", u"FRAKTUR", u"MONOSPACE", u"MONOGRAPH", u"BROAD", u"MONOCULAR",
    u"MULTIOCULAR", u"SOFT", u"HARD", u"LABIAL", u"UKRAINIAN", u"BYELORUSSIAN-UKRAINIAN", u"NEUTRAL",
    u"BLENDED", u"SCRIPT", u"MATHEMATICAL", u"AFRICAN"};

} // namespace

// Changes only a to z; empty text and any other first character come back as they are.
QString UpperFirst(const QString &aText)
{
    if (aText.isEmpty() || aText[0] < u'a' || aText[0] > u'z')
        return aText;
    QString text = aText;
    text[0] = QChar(char16_t(text[0].unicode() - u'a' + u'A'));
    return text;
}

QString GenerateGlyphName(const TUnicodeMapping &aEntry)
{
    const qint32 cp = aEntry.UnicodeValue;
    for (const TSpecialName &special : kSpecialNames)
        if (special.CodePoint == cp)
            return QString::fromLatin1(special.Name);
    // These ranges do not fall back on the Unicode name: without a glyph list the answer is empty.
    if (InRange(cp, 0, 255) || InRange(cp, 0x2000, 0x206F))
        return GlobalGlyphList ? GlobalGlyphList->GetGlyphName(cp) : QString();
    return GlyphNameFromUnicodeName(aEntry);
}

// Can be called directly, but then neither the fixed names nor the glyph list of GenerateGlyphName
// take part. The loop sets drop and toTail per word; toTail wins when both are set.
QString GlyphNameFromUnicodeName(const TUnicodeMapping &aEntry)
{
    QString unicodeName = aEntry.UnicodeName;
    const qint32 cp = aEntry.UnicodeValue;
    const TGeneralCategory gc = aEntry.GeneralCategory;
    const TDecompositionType dt = aEntry.DecompositionType;

    // 1. Controls and the first/last entries of ranges.
    if (unicodeName.contains(u'>'))
        return QString();

    // 2. Pictographs.
    if (InRange(cp, 0x1F300, 0x1F6FF)) {
        // Pictographs skip all the word rules below: "NO SMOKING SYMBOL" gives "nosmoking". Blanks
        // and hyphens go first so that the replacements match: "EMOJI MODIFIER FITZPATRICK TYPE-3"
        // gives "em3".
        QStringList words = unicodeName.split(u' ');
        if (words.size() > 1 && words.last() == u"SYMBOL")
            words.removeLast();
        QString name = words.join(u' ').toLower();
        name.remove(u' ').remove(u'-');
        name.replace(QStringLiteral("earthglobe"), QStringLiteral("globe"));
        name.replace(QStringLiteral("emojimodifierfitzpatricktype"), QStringLiteral("em"));
        return name;
    }

    // 3. Modifier suffix.
    const bool modSuffix = (gc == gcModifierLetter || gc == gcModifierSymbol) &&
                           (InRange(cp, 0x2B0, 0x2FF) || unicodeName.contains(QStringLiteral("MODIFIER LETTER")) ||
                            (dt != dtSuperscript && dt != dtSubscript));

    // 4. Script word and suffix.
    quint32 script = 0;
    QString scriptWord;
    QString suffix;
    const TUnicodeScript *range = GlobalUnicodeScripts ? GlobalUnicodeScripts->GetScriptBlock(cp) : nullptr;
    if (range) {
        script = range->Script;
        // For kana the script word stays empty, so step 5 removes nothing from the name.
        if (script != kKana)
            scriptWord = range->Name.toUpper();
        // Without a script tag of its own the range goes by its name: COMMON is treated as DFLT,
        // INHERITED gives neither word nor suffix, and another name becomes the suffix itself.
        if (script == cScriptUnknown || script == cScriptCommon || script == cScriptInherited || script == cScriptNoTag) {
            if (scriptWord == u"COMMON") {
                scriptWord.clear();
                script = kDFLT;
            }
            if (scriptWord == u"INHERITED")
                scriptWord.clear();
            if (!scriptWord.isEmpty())
                suffix = scriptWord.toLower().remove(u' ').remove(u'-');
            // The suffix above is taken from the full name first; the word is then shortened
            // because the character names say only "CANADIAN".
            if (scriptWord == u"CANADIAN ABORIGINAL")
                scriptWord = QStringLiteral("CANADIAN");
        } else if (script != kDFLT && script != kLatn) {
            suffix = ScriptTagToText(script);
            // Character names use the singular, so the plural range name would not be found in
            // them.
            if (scriptWord == u"EGYPTIAN HIEROGLYPHS")
                scriptWord = QStringLiteral("EGYPTIAN HIEROGLYPH");
            else if (scriptWord == u"ANATOLIAN HIEROGLYPHS")
                scriptWord = QStringLiteral("ANATOLIAN HIEROGLYPH");
        }
    }

    // 5. The script word leaves the name.
    RemoveScriptWord(unicodeName, scriptWord);

    // 6. Flags.
    int caseMode = gc == gcUppercaseLetter ? 2 : 0;
    bool smallCapital = false;
    // Without letter rules, words such as LETTER, DIGIT or CAPITAL stay in the name as ordinary
    // words.
    bool letterRules = !(gc == gcConnectorPunctuation || gc == gcOtherPunctuation || gc == gcSpaceSeparator ||
                         (gc == gcOtherSymbol && dt == dtNone));
    // U+1F150, NEGATIVE CIRCLED LATIN CAPITAL LETTER A, is a symbol without decomposition; with
    // the rules switched on it becomes "Anegativecircled".
    if (InRange(cp, 0x1F100, 0x1F1FF))
        letterRules = true;
    const bool enclosed = InRange(cp, 0x2460, 0x24FF) || InRange(cp, 0x2700, 0x27BF) || InRange(cp, 0x3200, 0x32FF) ||
                          InRange(cp, 0x1F100, 0x1F1FF);
    const bool isNumber = gc == gcDecimalNumber || gc == gcLetterNumber || gc == gcOtherNumber;

    // 7. The words.
    const QStringList words = unicodeName.split(u' ', Qt::SkipEmptyParts);
    QString name;
    QString tail;
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString word = words[i];
        const QString previous = i > 0 ? words[i - 1] : QString();
        const QString next = i + 1 < words.size() ? words[i + 1] : QString();
        bool drop = false;
        bool toTail = false;

        // Flushes the tail so that form words stay with the base letter: "DOTLESS J WITH STROKE"
        // reads "jdotlessstroke" here, not "jstrokedotless". In mathematical and other symbols
        // WITH remains a word of the name.
        if (word == u"WITH" && gc != gcMathSymbol && gc != gcOtherSymbol) { // a
            drop = true;
            caseMode = 0;
            name += tail;
            tail.clear();
        }
        // The hyphen is removed in step 8, which would make "-A" equal to the plain letter "A";
        // this way it ends as "alow".
        if (word == u"-A") // b
            word = QStringLiteral("Alow");
        // U+2776, DINGBAT NEGATIVE CIRCLED DIGIT ONE, loses DINGBAT here and DIGIT below and ends
        // as "onenegativecircled".
        if (OneOf(word, {u"SUPERSCRIPT", u"SUBSCRIPT", u"SYLLABICS"}) || (isNumber && OneOf(word, {u"DINGBAT", u"NUMBER"})))
            drop = true; // c
        if (word == u"MARK" && !(gc == gcNonspacingMark || gc == gcOtherPunctuation || gc == gcCurrencySymbol ||
                                 gc == gcFormat || enclosed))
            drop = true; // d
        if (letterRules) { // e
            if (word == u"SMALL") {
                if (OneOf(next, {u"LETTER", u"LIGATURE"}) || (next == u"SCRIPT" && previous != u"LETTER") ||
                    OneOf(previous, {u"SCRIPT", u"BOLD", u"ITALIC", u"DOUBLE-STRUCK"})) {
                    drop = true;
                    caseMode = 1;
                } else if (next == u"CAPITAL") {
                    // SMALL CAPITAL is one notion: both words go, the letter stays lower case and
                    // step 9 adds the suffix, so "LETTER SMALL CAPITAL B" gives "bsmallcapital".
                    drop = true;
                    caseMode = 3;
                    smallCapital = true;
                }
            }
            if (word == u"CAPITAL") {
                if (OneOf(previous, {u"SCRIPT", u"LETTER", u"BLACK-LETTER", u"DOUBLE-STRUCK"}) || next == u"LETTER") {
                    drop = true;
                    caseMode = 2;
                } else if (gc == gcUppercaseLetter || previous == u"SMALL") {
                    drop = true;
                }
            }
            if (word == u"LETTER")
                drop = true;
            // Keeps apart Georgian letters that differ in these words alone: before the script
            // suffix, "LETTER AN" gives "anletter" and "SMALL LETTER AN" gives "ansmallletter".
            if ((script == kGeor || script == kLimb) && OneOf(word, {u"SMALL", u"CAPITAL", u"LETTER"}))
                toTail = true;
            // Flushes the tail as WITH does, so each part keeps its own form words; directly after
            // LETTER the word is kept, as it is then the letter's name.
            if (word == u"AND" && previous != u"LETTER" && gc != gcMathSymbol) {
                drop = true;
                name += tail;
                tail.clear();
            }
            if (word == u"DIGIT" ||
                (!enclosed && OneOf(word, {u"ACCENT", u"POINT", u"PUNCTUATION", u"MODIFIER", u"LIGATURE", u"CHARACTER",
                                           u"SYLLABLE"})))
                drop = true;
        }
        if (gc == gcLetterNumber) { // f
            if (word == u"SMALL")
                drop = true;
            if (word == u"ROMAN")
                toTail = true;
            if (word == u"NUMERAL" && previous == u"ROMAN") {
                toTail = true;
                // The case of a Roman numeral comes from the letter it decomposes to: U+2160 gives
                // "Oneromannumeral", U+2170 "oneromannumeral".
                if (IsUpperCaseLetter(aEntry.DecompositionMapping1))
                    caseMode = 2;
            }
        }
        if (enclosed) { // g
            if (word == u"LATIN")
                drop = true;
            if (OneOf(word, {u"CIRCLED", u"SQUARED", u"CROSSED", u"PARENTHESIZED", u"DOUBLE", u"NEGATIVE", u"ITALIC",
                             u"TORTOISE", u"SHELL", u"BRACKETED"}))
                toTail = true;
        }
        if (script == kBhks || script == kBrah) { // h
            // Brahmi has both DIGIT ONE and NUMBER ONE; the tail keeps them distinct as "onedigit"
            // and "onenumber".
            if (OneOf(word, {u"DIGIT", u"NUMBER"}))
                toTail = true;
        } else if (gc == gcFormat) {
            // Cancels the decisions made so far, so words like MARK survive in the names of format
            // characters.
            drop = false;
            toTail = false;
        }
        // Reverses the drop made under the letter rules: ACCENT ETNAHTA keeps its first word.
        if (script == kHebr && word == u"ACCENT") // i
            drop = false;

        if (!drop && !toTail) { // j
            QString lower = word.toLower();
            // Only the first word kept can be capitalised. Two-letter Latin names become capitals
            // throughout, so AE WITH MACRON gives "AEmacron"; in other scripts this needs an
            // upper-case second decomposition character.
            if (caseMode == 2 && name.isEmpty()) {
                lower = UpperFirst(lower);
                if (lower.size() == 2 &&
                    (script == kLatn || (script != kLatn && IsUpperCaseLetter(aEntry.DecompositionMapping2))))
                    lower = lower.toUpper();
            } else if (caseMode == 0 && name.isEmpty() && script == kGrek && gc == gcUppercaseLetter) {
                lower = UpperFirst(lower);
            }
            if (IsMark(gc)) {
                // ABOVE says nothing new for combining class 230, the marks placed above:
                // COMBINING RING ABOVE becomes "ringcomb".
                if (OneOf(word, {u"COMBINING", u"LATIN"}) || (word == u"ABOVE" && aEntry.CanonicalCombiningClass == 230))
                    drop = true;
            }
            if (IsMark(gc) || gc == gcOtherSymbol) {
                if (OneOf(word, {u"SHORT", u"LONG", u"OVERLONG"}))
                    toTail = true;
            } else if (letterRules) {
                if (script == kGeor && IsLetter(gc) && word == u"MTAVRULI")
                    toTail = true;
                if (script == kDFLT || script == kLatn || script == kGrek || script == kCyrl || script == kSyrc) {
                    // U+2118, SCRIPT CAPITAL P, is a mathematical symbol and becomes "Pscript".
                    if ((gc == gcMathSymbol || gc == gcOtherSymbol) && word == u"SCRIPT")
                        toTail = true;
                    if ((IsLetter(gc) || gc == gcOtherNumber) && OneOf(word, kLetterTailWords))
                        toTail = true;
                }
                // FULLWIDTH is matched against the next word, which works for Latin letters
                // because step 5 has already removed LATIN: U+FF21 gives "Afullwidth".
                if ((word == u"HALF" && OneOf(previous, {u"LETTER", u"TOP", u"BOTTOM"})) ||
                    (word == u"FULLWIDTH" && OneOf(next, {u"SMALL", u"CAPITAL"})))
                    toTail = true;
            }
            if (!drop && !toTail) {
                name += lower;
                caseMode = 1;
            }
        }
        if (toTail)
            tail += word.toLower();
    }

    // 8. The tail; no hyphens.
    name += tail;
    // Has to precede the script suffix, which brings a hyphen of its own.
    name.remove(u'-');

    // 9. Suffixes.
    if (modSuffix) {
        // Takes the place of the small capital, superior and inferior suffixes, which are not
        // added as well.
        name += QStringLiteral("mod");
    } else {
        if (smallCapital)
            name += QStringLiteral("smallcapital");
        if (dt == dtSuperscript)
            name += QStringLiteral("superior");
        else if (dt == dtSubscript)
            name += QStringLiteral("inferior");
    }
    if (gc == gcNonspacingMark)
        name += QStringLiteral("comb");
    if (!suffix.isEmpty())
        name += u'-' + suffix;
    // The form moves from the words to a suffix behind the script: BEH INITIAL FORM loses
    // "initialform" and ends in ".init".
    switch (dt) {
    case dtInitial: name += QStringLiteral(".init"); name.remove(QStringLiteral("initialform")); break;
    case dtMedial: name += QStringLiteral(".medi"); name.remove(QStringLiteral("medialform")); break;
    case dtFinal: name += QStringLiteral(".fina"); name.remove(QStringLiteral("finalform")); break;
    case dtIsolated: name += QStringLiteral(".isol"); name.remove(QStringLiteral("isolatedform")); break;
    default: break;
    }

    // 10. Stroke forms.
    static const qint32 kBar[] = {0x0126, 0x0127, 0x0166, 0x0167, 0x0180, 0x0197, 0x01B5, 0x01B6, 0x01BB, 0x01E4,
                                  0x01E5, 0x0243, 0x0248, 0x0249, 0x024C, 0x024D, 0x024E, 0x024F, 0x025F, 0x0268,
                                  0x1D7C, 0x1D7D, 0x1D7F, 0x2C63, 0xA740, 0xA741, 0xA764, 0xA765, 0xA798, 0xA799};
    static const qint32 kSlash[] = {0x00D8, 0x00F8, 0x0141, 0x0142, 0x01FE, 0x01FF, 0x023A, 0x023B, 0x023C, 0x0246,
                                    0x0247, 0x1E9C, 0x2C65, 0xA742, 0xA743, 0xA758, 0xA759, 0xA75E, 0xA75F, 0xA7B8,
                                    0xA7B9};
    static const TSpecialName kWhole[] = {{0x0110, "Dcroat"}, {0x0111, "dcroat"}, {0x023E, "Tslash"},
                                          {0x2C66, "tslash"}, {0xA744, "Kbarslash"}, {0xA745, "kbarslash"}};
    // Unicode says STROKE for both shapes, so the code point decides: U+0268 becomes "ibar",
    // U+0142 "lslash".
    if (std::find(std::begin(kBar), std::end(kBar), cp) != std::end(kBar))
        name.replace(QStringLiteral("stroke"), QStringLiteral("bar"));
    if (std::find(std::begin(kSlash), std::end(kSlash), cp) != std::end(kSlash))
        name.replace(QStringLiteral("stroke"), QStringLiteral("slash"));
    // Replaces the whole name, including any suffix added before.
    for (const TSpecialName &whole : kWhole)
        if (whole.CodePoint == cp)
            name = QString::fromLatin1(whole.Name);

    // 11. Final replacements.
    name.remove(QStringLiteral("vulgarfraction"));
    // Nonspacing marks keep these spellings; for other characters "zdotabove" becomes
    // "zdotaccent".
    if (gc != gcNonspacingMark) {
        name.replace(QStringLiteral("dotabove"), QStringLiteral("dotaccent"));
        name.replace(QStringLiteral("commabelow"), QStringLiteral("commaaccent"));
        name.replace(QStringLiteral("ringabove"), QStringLiteral("ring"));
    }
    static const std::pair<const char16_t *, const char16_t *> kReplacements[] = {
        {u"strokeoverlay", u"stroke"}, {u"solidusoverlay", u"solidus"}, {u"diaeresis", u"dieresis"},
        {u"smalltilde", u"tilde"}, {u"plussign", u"plus"}, {u"minussign", u"minus"}, {u"equalssign", u"equal"},
        {u"leftparenthesis", u"parenleft"}, {u"rightparenthesis", u"parenright"}, {u"variationselector", u"vs"}};
    // Applied in table order to the joined name, after hyphens are gone: VARIATION SELECTOR-1 has
    // become "variationselector1comb" and ends as "vs1comb".
    for (const auto &[from, to] : kReplacements)
        name.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    return name;
}

} // namespace vt
