/*
 * Builds the built-in list of recipes that compose a glyph from a base and its marks. The
 * constructor takes them from the decompositions in the Unicode table, adds a few fixed ones and
 * sorts the result. AddMembersFromUnicodeMapping fills both kinds, so the substitutions of dotless
 * bases and comma-like marks apply to both. TAnchorComposites shares one list, made at the first
 * request; GlobalUnicodeNames has to be filled by then, since the list is not rebuilt until
 * FreeInstance drops it.
 */
#include "automation/composites/AnchorComposites.h"

#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"

#include <algorithm>
#include <mutex>

namespace vt {

namespace {

std::mutex gBuiltinLock;
std::unique_ptr<TCommonCompositesInstance2> gBuiltin;

constexpr qint32 kCaron = 0x030C;
constexpr qint32 kCedilla = 0x0327;

// A decomposition into a base and one combining mark of the basic block.
bool isBaseAndMark(const TUnicodeMapping *aInfo)
{
    // A base of 0x0020 belongs to a spacing accent such as U+00A8, which has no letter to build
    // on.
    return aInfo && aInfo->DecompositionMapping1 != 0 && aInfo->DecompositionMapping1 != 0x0020
           && aInfo->DecompositionMapping2 >= 0x0300 && aInfo->DecompositionMapping2 <= 0x036F;
}

bool isLatinOrCyrillic(qint32 aCodePoint)
{
    const quint32 script = GlobalUnicodeScripts ? GlobalUnicodeScripts->GetScript(aCodePoint) : cScriptUnknown;
    return script == TagSignature('l', 'a', 't', 'n') || script == TagSignature('c', 'y', 'r', 'l');
}

qint32 adjustedBase(qint32 aBase, qint32 aMark)
{
    // Class 230 holds the marks placed above, which take the place of the dot: i with U+0301
    // starts from U+0131, while i with U+0323 below keeps U+0069.
    if (CombiningClassOf(aMark, GlobalUnicodeNames) != 230)
        return aBase;
    switch (aBase) {
    case 0x0069: return 0x0131;
    case 0x006A: return 0x0237;
    case 0x0456: return 0x0131;
    default: return aBase;
    }
}

qint32 adjustedMark(qint32 aBase, qint32 aMark)
{
    const auto among = [aBase](std::initializer_list<qint32> aBases) {
        return std::find(aBases.begin(), aBases.end(), aBase) != aBases.end();
    };
    // These letters show the caron as a comma at the upper right: U+010F becomes U+0064 with
    // U+0315.
    if (aMark == kCaron && among({0x004C, 0x0064, 0x006C, 0x0074}))
        return 0x0315;
    if (aMark == kCedilla && among({0x0047, 0x004B, 0x004C, 0x004E, 0x006B, 0x006C, 0x006E, 0x0052, 0x0072}))
        return 0x0326;
    if (aMark == kCedilla && aBase == 0x0067)
        return 0x0312;
    return aMark;
}

void addMember(TCommonComposite &aRecipe, qint32 aCodePoint)
{
    TCommonCompositeMember member;
    member.fCodePoints << aCodePoint;
    aRecipe.fMembers << member;
}

std::unique_ptr<TCommonComposite> fixedRecipe(qint32 aCodePoint, const char *aGlyphName, qint32 aBase, qint32 aMark)
{
    auto recipe = std::make_unique<TCommonComposite>();
    recipe->fCodePoint = aCodePoint;
    recipe->fGlyphName = QString::fromLatin1(aGlyphName);
    AddMembersFromUnicodeMapping(*recipe, aBase, aMark);
    return recipe;
}

// Code points first, ascending; then names by suffix, then by base name.
bool recipeBefore(const std::unique_ptr<TCommonComposite> &a, const std::unique_ptr<TCommonComposite> &b)
{
    const bool aMapped = a->fCodePoint >= 0, bMapped = b->fCodePoint >= 0;
    if (aMapped || bMapped)
        return aMapped && bMapped ? a->fCodePoint < b->fCodePoint : aMapped;
    if (a->fGlyphName.isEmpty() || b->fGlyphName.isEmpty())
        return false;
    // A name without a dot has an empty suffix, so "jdotaccent" comes before "ibar.dotless".
    const QString aSuffix = a->fGlyphName.section(u'.', 1), bSuffix = b->fGlyphName.section(u'.', 1);
    if (aSuffix != bSuffix)
        return aSuffix < bSuffix;
    return a->fGlyphName.section(u'.', 0, 0).trimmed() < b->fGlyphName.section(u'.', 0, 0).trimmed();
}

} // namespace

void AddMembersFromUnicodeMapping(TCommonComposite &aRecipe, qint32 aBase, qint32 aMark)
{
    const TUnicodeMapping *base = UnicodeInfoOf(aBase);
    // U+1EA4 is U+00C2 with U+0301, and U+00C2 is U+0041 with U+0302: the members become U+0041,
    // U+0302, U+0301. Only the innermost mark takes part in the substitutions; outer marks are
    // added as they are.
    if (isBaseAndMark(base)) {
        AddMembersFromUnicodeMapping(aRecipe, base->DecompositionMapping1, base->DecompositionMapping2);
    } else {
        addMember(aRecipe, adjustedBase(aBase, aMark));
        aMark = adjustedMark(aBase, aMark);
    }
    addMember(aRecipe, aMark);
}

TCommonCompositesInstance2::TCommonCompositesInstance2()
{
    const int count = GlobalUnicodeNames ? GlobalUnicodeNames->Count() : 0;
    for (int i = count - 1; i >= 0; --i) {
        const TUnicodeMapping *info = GlobalUnicodeNames->Item(i);
        if (info->UnicodeValue >= 0x2000 || !isBaseAndMark(info))
            continue;
        auto recipe = std::make_unique<TCommonComposite>();
        recipe->fCodePoint = info->UnicodeValue;
        AddMembersFromUnicodeMapping(*recipe, info->DecompositionMapping1, info->DecompositionMapping2);
        // The script is tested on the innermost base, after its substitution, so Greek
        // compositions, for example, are dropped.
        if (isLatinOrCyrillic(recipe->fMembers.first().fCodePoints.first()))
            Add(std::move(recipe));
    }
    Add(fixedRecipe(0x1E9A, "", 0x0061, 0x0357));
    Add(fixedRecipe(0x00D8, "", 0x004F, 0x0338));
    Add(fixedRecipe(0x00F8, "", 0x006F, 0x0338));
    Add(fixedRecipe(-1, "iogonek.dotless", 0x0131, 0x0328));
    Add(fixedRecipe(-1, "ibar.dotless", 0x0131, 0x0335));
    Add(fixedRecipe(-1, "itildebelow.dotless", 0x0131, 0x0330));
    Add(fixedRecipe(-1, "idotbelow.dotless", 0x0131, 0x0323));
    Add(fixedRecipe(-1, "jbar.dotless", 0x0237, 0x0335));
    Add(fixedRecipe(-1, "idotaccent", 0x0131, 0x0307));
    Add(fixedRecipe(-1, "jdotaccent", 0x0237, 0x0307));
    // The loop ran downwards and the fixed recipes came last, so the order is made here; U+00D8
    // moves in among the decomposed letters.
    std::stable_sort(fItems.begin(), fItems.end(), recipeBefore);
}

TCommonCompositesInstance2 &TAnchorComposites::Instance()
{
    const std::lock_guard<std::mutex> lock(gBuiltinLock);
    if (!gBuiltin)
        gBuiltin = std::make_unique<TCommonCompositesInstance2>();
    return *gBuiltin;
}

// References obtained from Instance end here; a later Instance call builds a new list.
void TAnchorComposites::FreeInstance()
{
    const std::lock_guard<std::mutex> lock(gBuiltinLock);
    gBuiltin.reset();
}

const TUnicodeMapping *UnicodeInfoOf(qint32 aCodePoint)
{
    return GlobalUnicodeNames && aCodePoint >= 0 ? GlobalUnicodeNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
}

bool IsNonspacingMark(qint32 aCodePoint)
{
    const TUnicodeMapping *info = UnicodeInfoOf(aCodePoint);
    return info && info->GeneralCategory == gcNonspacingMark;
}

bool IsCasedLetter(qint32 aCodePoint)
{
    const TUnicodeMapping *info = UnicodeInfoOf(aCodePoint);
    // Titlecase letters such as U+01C5 have a category of their own and do not count as cased
    // here.
    return info && (info->GeneralCategory == gcUppercaseLetter || info->GeneralCategory == gcLowercaseLetter);
}

} // namespace vt
