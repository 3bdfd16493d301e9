// The glyph order of the font container: the textual sort keys of the
// recommended order and the six orders of SortGlyphs.
#include "document/ComplexGlyphName.h"
#include "document/FontContainer.h"

#include "model/outlines/OutlineBase.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"

#include <algorithm>
#include <optional>

namespace vt {

namespace {

// The fixed width makes text order agree with numeric order: 0x41 becomes "000041" and sorts
// before 0x1F10B, "01F10B". Values longer than six digits are not cut, so they would break that
// agreement.
QString Hex6(qint64 aValue)
{
    return QString::number(aValue, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

// Only the low 16 bits survive, which is why codePointKey adds this part for undecomposed letters
// only up to 0xFFFF.
QString Char(qint64 aValue)
{
    return QString(QChar(char16_t(aValue & 0xFFFF)));
}

// Gives null for a negative code point and also when no name table is loaded, so callers must test
// the result before reading it.
const TUnicodeMapping *UnicodeInfo(qint64 aCodepoint)
{
    return GlobalUnicodeNames && aCodepoint >= 0 ? GlobalUnicodeNames->GetUnicodeCodePointInfo(aCodepoint) : nullptr;
}

// The match is case-sensitive, unlike SpecialGlyphRank, and an empty result means the glyph has no
// reserved place. The "10-" prefix puts these keys ahead of every script group, the lowest of
// which is 20; codePointKey gives the space "10-4-" to follow them.
QString SpecialNameKey(const TGlyphContainer *aGlyph)
{
    const QString &name = aGlyph->Name();
    if (name == QLatin1String(".notdef"))
        return QStringLiteral("10-1");
    if (name == QLatin1String(".null") || name == QLatin1String("null") || name == QLatin1String("NULL"))
        return QStringLiteral("10-2");
    if (name == QLatin1String("nonmarkingreturn") || name == QLatin1String("CR"))
        return QStringLiteral("10-3");
    return QString();
}

// The leading number ranks the scripts as text: Latin, Cyrillic, Greek, Hebrew, Arabic, then
// "60-dunno" for characters without a usable script tag, then all other scripts under 70, where
// the tag itself orders them alphabetically. Without a script table every character lands in
// "60-dunno".
QString ScriptPart(qint64 aCodepoint)
{
    const quint32 script = GlobalUnicodeScripts ? GlobalUnicodeScripts->GetScript(aCodepoint) : 0;
    if (script <= 8 || !IsKnownScriptTag(script))
        return QStringLiteral("60-dunno");
    const QString tag = ScriptTagToText(script);
    int group = 70;
    if (tag == QLatin1String("latn"))
        group = 20;
    else if (tag == QLatin1String("cyrl"))
        group = 40;
    else if (tag == QLatin1String("grek"))
        group = 42;
    else if (tag == QLatin1String("hebr"))
        group = 44;
    else if (tag == QLatin1String("arab"))
        group = 46;
    return QString::number(group) + QLatin1Char('-') + tag;
}

QString CategoryCode(TGeneralCategory aCategory)
{
    switch (aCategory) {
    case gcUppercaseLetter: return QStringLiteral("10");
    case gcLowercaseLetter: return QStringLiteral("11");
    case gcTitlecaseLetter: return QStringLiteral("12");
    case gcOtherLetter: return QStringLiteral("13");
    case gcModifierLetter: return QStringLiteral("15");
    case gcModifierSymbol: return QStringLiteral("16");
    case gcDecimalNumber: return QStringLiteral("20");
    case gcLetterNumber: return QStringLiteral("21");
    case gcOtherNumber: return QStringLiteral("22");
    default: return QString::number(int(aCategory) + 30);
    }
}

// Sort position of one number character: fGroup is the leading text of the key, fN a two-digit
// subgroup and fValue the order inside it. fGroup points to string literals, so nothing has to be
// freed.
struct TNumberKey {
    const char *fGroup;
    int fN;
    qint64 fValue;
};

// The number classes of the recommended order: digits, superscripts,
// subscripts, fractions by denominator, then the circled and other
// enumerated forms.
TNumberKey NumberKey(qint64 cp)
{
    auto in = [cp](qint64 a, qint64 b) { return cp >= a && cp <= b; };
    if (in(0x30, 0x39))
        return {"30-", 10, cp};
    // The position in the array is the digit's value. A range test would not do, because the
    // superscripts 1, 2 and 3 lie apart from the others in Unicode.
    static const qint64 superscripts[] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074, 0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
    for (int i = 0; i < 10; ++i)
        if (superscripts[i] == cp)
            return {"31-", 20, i};
    if (in(0x2080, 0x2089))
        return {"32-", 22, cp - 0x2080};
    // The thousands hold the denominator and the rest orders the numerators: 0x2154 (two thirds)
    // is 3002 and 0x00BE (three quarters) is 4003. Among the eighths the rest is only a rank, so
    // 0x215E (seven eighths) is 8004.
    static const std::pair<qint64, qint64> fractions[] = {
        {0x215F, 1000}, {0x00BD, 2000}, {0x2189, 3000}, {0x2153, 3001}, {0x2154, 3002}, {0x00BC, 4001},
        {0x00BE, 4003}, {0x2155, 5001}, {0x2156, 5002}, {0x2157, 5003}, {0x2158, 5004}, {0x2159, 6001},
        {0x215A, 6005}, {0x2150, 7001}, {0x215B, 8001}, {0x215C, 8002}, {0x215D, 8003}, {0x215E, 8004},
        {0x2151, 9001}, {0x2152, 10001}};
    for (const auto &[code, value] : fractions)
        if (code == cp)
            return {"35-", 30, value};
    // Subgroup 40 joins four separate stretches of code points into one run from 0 to 50: 0x2473
    // gives 20, 0x3251 gives 21 and 0x32B1 gives 36.
    if (cp == 0x24EA)
        return {"38-", 40, 0};
    if (in(0x2460, 0x2473))
        return {"38-", 40, cp - 0x2460 + 1};
    if (in(0x3251, 0x325F))
        return {"38-", 40, cp - 0x3251 + 21};
    if (in(0x32B1, 0x32BF))
        return {"38-", 40, cp - 0x32B1 + 36};
    // Here code point order is not value order: 0x24EB stands for 11 but lies below 0x2776, which
    // stands for 1. The computed value puts them right.
    if (cp == 0x24FF)
        return {"38-", 42, 0};
    if (in(0x2776, 0x277F))
        return {"38-", 42, cp - 0x2776 + 1};
    if (in(0x24EB, 0x24F4))
        return {"38-", 42, cp - 0x24EB + 11};
    if (cp == 0x1F10B)
        return {"38-", 44, 0};
    if (in(0x2780, 0x2789))
        return {"38-", 44, cp - 0x2780 + 1};
    if (cp == 0x1F10C)
        return {"38-", 46, 0};
    if (in(0x278A, 0x2793))
        return {"38-", 46, cp - 0x278A + 1};
    if (in(0x24F5, 0x24FE))
        return {"38-", 48, cp - 0x24F5 + 1};
    if (in(0x2474, 0x2487))
        return {"38-", 50, cp - 0x2474 + 1};
    if (in(0x2488, 0x249B))
        return {"38-", 52, cp - 0x2488 + 1};
    // These eight characters count in tens, so 0x324A gives 30.
    if (in(0x3248, 0x324F))
        return {"38-", 54, (cp - 0x3248 + 1) * 10};
    // Number characters not matched above stay in the "38-" group but follow its enumerated forms,
    // in code point order.
    return {"38-", 90, cp};
}

// Names are tried before code points, and lower-cased first, so "NULL" matches too. "CR" is not in
// the list; such a glyph gets rank 2 only through code point 0x0D.
std::optional<int> SpecialGlyphRank(const TGlyphContainer *aGlyph)
{
    const QString name = aGlyph->Name().toLower();
    if (name == QLatin1String(".notdef"))
        return 0;
    if (name == QLatin1String(".null") || name == QLatin1String("null"))
        return 1;
    if (name == QLatin1String("nonmarkingreturn"))
        return 2;
    if (name == QLatin1String("space"))
        return 3;
    // Without code points only the glyph at index 0 is special, whatever its name; it shares rank
    // 0 with ".notdef".
    if (aGlyph->fCodepoints.IsEmpty())
        return aGlyph->GetGlyphIndex() == 0 ? std::optional<int>(0) : std::nullopt;
    if (aGlyph->fCodepoints.Contains(0))
        return 1;
    if (aGlyph->fCodepoints.Contains(0x0D))
        return 2;
    return std::nullopt;
}

// Negative: A first; positive: B first; nullopt: neither is special.
std::optional<int> CompareSpecialGlyphs(const TGlyphContainer *a, const TGlyphContainer *b)
{
    if (a == b)
        return 0;
    const std::optional<int> ra = SpecialGlyphRank(a), rb = SpecialGlyphRank(b);
    if (!ra && !rb)
        return std::nullopt;
    if (!ra)
        return 1;
    if (!rb)
        return -1;
    if (*ra != *rb)
        return *ra - *rb;
    return a->GetGlyphIndex() - b->GetGlyphIndex();
}

// Named glyphs come before nameless ones, and names compare case-sensitively, so "B" precedes "a".
// Equal or missing names fall back to the glyph index.
int CompareGlyphNames(const TGlyphContainer *a, const TGlyphContainer *b)
{
    const bool na = !a->Name().isEmpty(), nb = !b->Name().isEmpty();
    if (na && nb) {
        if (const int c = a->Name().compare(b->Name()); c != 0)
            return c;
    } else if (na != nb) {
        return na ? -1 : 1;
    }
    return a->GetGlyphIndex() - b->GetGlyphIndex();
}

// Only the ASCII letters a to z fold; other characters compare as they stand.
int CompareCharactersFolded(qint64 a, qint64 b)
{
    auto fold = [](QString s) {
        for (QChar &c : s)
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 0x20);
        return s;
    };
    const QString ta = fold(QString::fromUcs4(reinterpret_cast<const char32_t *>(&a), 1));
    const QString tb = fold(QString::fromUcs4(reinterpret_cast<const char32_t *>(&b), 1));
    // The comparison runs over UTF-16 units, so 0x10000, which begins with the unit 0xD800, sorts
    // before 0xE000. Letters differing only in ASCII case give 0, and the caller then decides by
    // glyph index.
    return ta.compare(tb);
}

} // namespace

// Builds a key to be compared as plain text, with the most significant part first. A plain Latin
// "a" gives "20-latn-11--0-a": script, category, suffix part, letter. Because the suffix precedes
// the letter, glyphs sharing a suffix stay together within their script and category instead of
// following each base letter.
QString TFontContainer::codePointKey(qint64 cp, TGlyphContainer *aGlyph, bool aLigature, const QString &aSuffix)
{
    const QString s = aSuffix.isEmpty() ? QStringLiteral("-0")
                                        : aSuffix + (aLigature ? QStringLiteral("-2") : QStringLiteral("-1"));
    QString key = SpecialNameKey(aGlyph);
    // Assigns rather than tests for an empty key, so code point 0x20 overrides a reserved name.
    if (cp == 0x20)
        key = QStringLiteral("10-4-") + s;
    if (!key.isEmpty())
        return key;
    // Tested before the script, so coded marks of all scripts gather in one group, after Latin and
    // before the numbers and the other scripts.
    if (aGlyph->OTTypeUsed() == gotMark)
        return QStringLiteral("25-mark-") + s + QLatin1Char('-') + Hex6(cp);
    const QString p = ScriptPart(cp);
    const TUnicodeMapping *info = UnicodeInfo(cp);
    // The key holds no code point here; glyphs of the same script tie until BuildSortNames adds
    // name and index.
    if (!info)
        return p + QStringLiteral("-85");
    const TGeneralCategory category = info->GeneralCategory;
    key = p + QLatin1Char('-') + CategoryCode(category) + QLatin1Char('-') + s;
    switch (category) {
    case gcModifierLetter:
        return QStringLiteral("28-mod-") + s + QLatin1Char('-') + Hex6(cp);
    case gcModifierSymbol:
        return QStringLiteral("29-mod-") + s + QLatin1Char('-') + Hex6(cp);
    case gcUppercaseLetter:
    case gcLowercaseLetter:
    case gcTitlecaseLetter:
    case gcOtherLetter:
        if (info->DecompositionType == dtCanonical) {
            // Follows the canonical decomposition at most two levels down to find the base letter:
            // 0x1EA5 leads to 0x00E2 and that to 0x61, so the glyph is filed under "a".
            const qint64 d = info->DecompositionMapping1;
            if (d > 0x20) {
                const TUnicodeMapping *inner = UnicodeInfo(d);
                const bool innerUsable = inner && inner->DecompositionType == dtCanonical &&
                                         inner->DecompositionMapping1 > 0x20;
                key += QLatin1Char('-') + Char(innerUsable ? inner->DecompositionMapping1 : d);
            }
            // The default name separates the accented forms that share a base letter.
            key += QLatin1Char('-') + DefaultGlyphName(qint32(cp));
        } else if (cp <= 0xFFFF) {
            key += QLatin1Char('-') + Char(cp);
        }
        return key;
    case gcDecimalNumber:
    case gcLetterNumber:
    case gcOtherNumber: {
        const TNumberKey n = NumberKey(cp);
        // The script part is left out, so number characters form groups of their own. The digit 5
        // gives "30--0-1-num-10-000035".
        return QLatin1String(n.fGroup) + s + QStringLiteral("-1-num-") + QString::number(n.fN) + QLatin1Char('-') +
               Hex6(n.fValue);
    }
    default:
        return key + QStringLiteral("-2-cp-") + Hex6(cp);
    }
}

// A glyph with a preferred code point takes that character's key. Otherwise the keys of the
// components in its name are joined, so that a ligature or variant sorts by the characters it is
// made of.
QString TFontContainer::GetGlyphSortKey(TGlyphContainer *aGlyph)
{
    const TComplexGlyphName name(aGlyph->Name());
    const qint32 preferred = aGlyph->PreferredCodePoint();
    if (preferred >= 0)
        return codePointKey(preferred, aGlyph, false, name.Suffixes());
    const bool ligature = name.Ligatures().size() > 1;
    QString key;
    for (int i = 0; i < name.Ligatures().size(); ++i) {
        TGlyphContainer *component = nullptr;
        if (GlyphByName(name.Ligatures()[i], component)) {
            qint64 c = component->PreferredCodePoint();
            if (c >= 0) {
                // A glyph with a cap suffix is filed under the capital, 0x61 becoming 0x41.
                // Characters without an uppercase mapping keep their own code point.
                if (name.HasCapSuffix())
                    if (const TUnicodeMapping *info = UnicodeInfo(c); info && info->UppercaseMapping > 0)
                        c = info->UppercaseMapping;
                // BuildSortNames ends a finished key with "-1-", so a single glyph sorts before
                // the ligatures whose key continues with "-2-".
                if (i > 0)
                    key += QStringLiteral("-2-");
                key += codePointKey(c, component, ligature, name.Suffixes());
            }
        }
        // An unresolved first component sends the glyph to the "90-" group at the end, even if
        // later components are found and appended.
        if (key.isEmpty())
            key = QStringLiteral("90-") + Hex6(aGlyph->GetGlyphIndex());
    }
    // Reached only when the name yields no components, since the loop never leaves the key empty.
    // Marks then follow directly after the coded marks of group 25.
    if (key.isEmpty()) {
        if (aGlyph->OTTypeUsed() == gotMark)
            return QStringLiteral("26-mark-") + Hex6(aGlyph->GetGlyphIndex());
        key = SpecialNameKey(aGlyph);
    }
    if (key.isEmpty())
        key = QStringLiteral("90-") + Hex6(aGlyph->GetGlyphIndex());
    return key;
}

void TFontContainer::ClearSortNames()
{
    for (const auto &g : fItems)
        g->fSortName.clear();
}

// Name and index make keys distinct where GetGlyphSortKey gives equal ones. Each key needs lookups
// by name, so both callers open the fast name search first.
void TFontContainer::BuildSortNames(const TGlyphContainerList &aGlyphs)
{
    for (TGlyphContainer *g : aGlyphs)
        g->fSortName = GetGlyphSortKey(g) + QStringLiteral("-1-") + g->Name() + QLatin1Char('-') +
                       QString::number(g->GetGlyphIndex()) + QLatin1Char('_');
}

// Replaces the keys of colour layers so that they follow their base glyph: "-3-" sorts after the
// "-1-" of the glyph itself and the "-2-" of its ligatures. When glyphs share a layer, the last
// one in the current glyph order decides its key.
void TFontContainer::AdjustColorLayerSortNames()
{
    for (const auto &g : fItems) {
        if (g->ColorGlyphs().IsEmpty())
            continue;
        const TComplexGlyphName name(g->Name());
        TGlyphContainer *base = nullptr;
        // The base is the glyph named by the first component without its suffix, or the glyph
        // itself if there is none.
        if (name.Ligatures().isEmpty() || !GlyphByName(name.LigatureWithoutSuffix(0), base))
            base = g.get();
        if (base->ColorGlyphs().IsEmpty())
            continue;
        const QString key = GetGlyphSortKey(base);
        for (const TColorGlyph &layer : g->ColorGlyphs()) {
            TGlyphContainer *l = layer.fGlyph;
            // Layers with a code point of their own keep their place as characters.
            if (l == g.get() || l->PreferredCodePoint() >= 0)
                continue;
            l->fSortName = key + QStringLiteral("-3-") + l->Name() + QLatin1Char('-') +
                           QString::number(l->GetGlyphIndex()) + QLatin1Char('_');
        }
    }
}

// Reorders this list only; the font's glyph order stays as it is. Indexes are updated first
// because they are part of the keys, and the sort names of all glyphs in the font are cleared, not
// just those listed.
void TGlyphContainerList::SortByGlyphName(TFontContainer &aFont)
{
    aFont.UpdateIndexes();
    aFont.ClearSortNames();
    aFont.BeginFastGlyphNameSearch();
    try {
        aFont.BuildSortNames(*this);
    } catch (...) {
        aFont.EndFastGlyphNameSearch();
        throw;
    }
    aFont.EndFastGlyphNameSearch();
    std::stable_sort(begin(), end(), [](const TGlyphContainer *a, const TGlyphContainer *b) {
        return a->fSortName < b->fSortName;
    });
}

void TFontContainer::SortGlyphs(TGlyphSortBy aSortBy)
{
    BeginUpdate();
    try {
        fDirtyGlyphIndexes = true;
        UpdateIndexes();
        // The old order is kept for the layout update below. Sorting moves the owning pointers in
        // fItems but not the glyphs, so these raw pointers stay valid.
        const std::vector<TGlyphContainer *> before = Glyphs();
        BeginFastGlyphNameSearch();
        using Item = std::unique_ptr<TGlyphContainer>;
        // Every order is completed by the glyph index, so a stable sort gives
        // the same result as any correct sort and keeps equal keys in order.
        auto sortBy = [this](auto aLess) {
            std::stable_sort(fItems.begin(), fItems.end(),
                             [&](const Item &a, const Item &b) { return aLess(a.get(), b.get()); });
            ItemsReordered();
        };
        // Wraps an order so that the special glyphs come first by rank, and aThen decides only
        // between two ordinary glyphs.
        auto special = [](auto aThen) {
            return [aThen](const TGlyphContainer *a, const TGlyphContainer *b) {
                if (const std::optional<int> c = CompareSpecialGlyphs(a, b))
                    return *c < 0;
                return aThen(a, b);
            };
        };
        switch (aSortBy) {
        case gsbRecommended: {
            ClearSortNames();
            const std::vector<TGlyphContainer *> glyphs = Glyphs();
            BuildSortNames(TGlyphContainerList(glyphs.begin(), glyphs.end()));
            auto bySortName = [](const TGlyphContainer *a, const TGlyphContainer *b) {
                return a->fSortName < b->fSortName;
            };
            sortBy(bySortName);
            // Needs the first sort, because the glyph order decides which glyph names a shared
            // layer; the second sort then moves the layers to their new keys.
            AdjustColorLayerSortNames();
            sortBy(bySortName);
            break;
        }
        case gsbCodepoint:
            sortBy(special([](const TGlyphContainer *a, const TGlyphContainer *b) {
                const int ca = a->GetFirstCodePoint(), cb = b->GetFirstCodePoint();
                // Glyphs without a code point go after all encoded ones.
                if ((ca >= 0) != (cb >= 0))
                    return ca >= 0;
                if (ca != cb)
                    return ca < cb;
                return a->GetGlyphIndex() < b->GetGlyphIndex();
            }));
            break;
        case gsbName:
            sortBy(special([](const TGlyphContainer *a, const TGlyphContainer *b) { return CompareGlyphNames(a, b) < 0; }));
            break;
        case gsbGlyphType:
            sortBy(special([](const TGlyphContainer *a, const TGlyphContainer *b) {
                // A glyph without a main outline counts as type 0.
                auto type = [](const TGlyphContainer *g) { return g->MainOutline() ? int(g->MainOutline()->GlyphType()) : 0; };
                if (type(a) != type(b))
                    return type(a) < type(b);
                return CompareGlyphNames(a, b) < 0;
            }));
            break;
        case gsbAlphanumeric:
            // Three groups keep the order strict and weak: characters (Unicode
            // scalar values) compared with ASCII case folded; then glyphs with
            // another positive code point; then the rest. Ties keep glyph order.
            sortBy(special([](const TGlyphContainer *a, const TGlyphContainer *b) {
                auto group = [](const TGlyphContainer *g) {
                    const int cp = g->GetFirstCodePoint();
                    return IsUnicodeScalar(cp) ? 0 : cp > 0 ? 1 : 2;
                };
                const int ga = group(a), gb = group(b);
                if (ga != gb)
                    return ga < gb;
                if (ga == 0)
                    if (const int c = CompareCharactersFolded(a->GetFirstCodePoint(), b->GetFirstCodePoint()); c != 0)
                        return c < 0;
                return a->GetGlyphIndex() < b->GetGlyphIndex();
            }));
            break;
        case gsbGlyphReorderIndex:
            // Not wrapped in special, so the given indexes alone decide, even for ".notdef".
            // Glyphs with equal indexes keep their present order.
            sortBy([](const TGlyphContainer *a, const TGlyphContainer *b) {
                return a->fGlyphReorderIndex < b->fGlyphReorderIndex;
            });
            break;
        }
        EndFastGlyphNameSearch();
        // Classes, anchors and rules name glyphs by index.
        layoutFollowsGlyphOrder(before);
        GlyphIndexesChanged();
    } catch (...) {
        EndFastGlyphNameSearch();
        EndUpdate(true);
        throw;
    }
    EndUpdate(true);
}

} // namespace vt
