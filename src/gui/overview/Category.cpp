/*
 * Walks the category tree, counts and lists members, and builds display names and progress texts.
 * The manager goes through the tree parent first and recalculates the categories whose flags ask
 * for the pass. An executable category uses the same two rules, AcceptGlyph and AcceptCharacter,
 * for counting and for listing, over the glyphs first and then over the characters sorted by code
 * point. Counting stores fCount, while listing adds rows and leaves the count alone unless
 * cfExplicitCalculate asks for a recalculation first.
 */
#include "gui/overview/Category.h"

#include "document/CharacterList.h"
#include "document/FontContainer.h"
#include "framework/localization/LanguageManager.h"
#include "gui/overview/ResultSet.h"

#include <algorithm>

namespace vt {

TCharacterList &CharactersInCodePointOrder(TFontContainer &aFont)
{
    // The list sorts itself for its first look-up.
    int index = 0;
    // Only the side effect of the look-up matters; its result and the index are ignored. Without
    // it, access by position could return characters out of order.
    aFont.Characters().Find(0, index);
    return aFont.Characters();
}

bool AnyVisible(const TCategoryList &aList)
{
    // An empty list gives false, so a section without children is hidden.
    return std::any_of(aList.begin(), aList.end(), [](const auto &c) { return c->Visible(); });
}

void SortByDisplayName(TCategoryList &aList)
{
    // Moves the owning pointers and not the categories, so pointers returned by AddSubCategory
    // stay valid. Equal names keep their order.
    std::stable_sort(aList.begin(), aList.end(), [](const auto &a, const auto &b) {
        return QString::compare(a->DisplayName(), b->DisplayName(), Qt::CaseSensitive) < 0;
    });
}

TAbstractCategory::TAbstractCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : fParent(aParent), fManager(aManager)
{
}

TAbstractCategory::~TAbstractCategory() = default;

QString TAbstractCategory::TranslationKey() const
{
    QString key = QStringLiteral("FontCategories");
    QStringList path;
    // Ends before the root, which has no parent. With a virtual group below the root and "Tags"
    // inside it, a child "None" gets "FontCategories.Tags.None".
    for (const TAbstractCategory *c = fParent; c && c->Parent(); c = c->Parent()) {
        if (c->Properties().Contains(cfVirtual))
            continue;
        const QString part = c->Name();
        if (!part.isEmpty())
            path.prepend(part);
    }
    for (const QString &part : path)
        key += QLatin1Char('.') + part;
    return key + QLatin1Char('.') + Name();
}

QString TAbstractCategory::DisplayName() const
{
    const QString name = Name();
    if (fProperties.Contains(cfDoNotLocalize))
        return name;
    TLanguageManager *languages = LanguageManager();
    return languages ? languages->GetSnippet(TSnippetRec{TranslationKey(), name}) : name;
}

QString TAbstractCategory::GetDisplayProgress() const
{
    if (!fProperties.Contains(cfExecutable))
        return {};
    if (fProperties.Contains(cfShowProgress)) {
        int progress = 0;
        int undefined = 0;
        int maximum = 0;
        GetProgress(progress, undefined, maximum);
        // Progress 3, undefined 1 and maximum 26 give "3(1!)/26"; with nothing undefined the text
        // is "3/26".
        if (undefined != 0)
            return QStringLiteral("%1(%2!)/%3").arg(progress).arg(undefined).arg(maximum);
        return QStringLiteral("%1/%2").arg(progress).arg(maximum);
    }
    if (fProperties.Contains(cfCounter))
        return QString::number(Count());
    return {};
}

void TAbstractCategory::DoExecute(TResultSet &, TFontContainer &) {}

void TAbstractCategory::DoRecalculate(TFontContainer &) {}

void TAbstractCategory::NeedExecute()
{
    if (fManager && fManager->OnChange)
        fManager->OnChange(*fManager, *this);
}

void TAbstractCategory::GetProgress(int &aProgress, int &aUndefined, int &aMaximum) const
{
    aProgress = aUndefined = aMaximum = 0;
}

void TAbstractCategory::Execute(TResultSet &aResultSet, TFontContainer &aFont)
{
    aResultSet.SetCaption(DisplayName());
    DoExecute(aResultSet, aFont);
}

TAbstractCategory *TAbstractCategory::FindByName(const QString &aName) const
{
    // A child is compared before its descendants, and those before the next sibling. The starting
    // category itself is not compared, and no match gives null.
    for (const auto &child : fSubCategories) {
        if (child->Name() == aName)
            return child.get();
        if (TAbstractCategory *found = child->FindByName(aName))
            return found;
    }
    return nullptr;
}

TVirtualCategory::TVirtualCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TAbstractCategory(aParent, aManager)
{
    fProperties.Include(cfVirtual);
}

TExecutableCategory::TExecutableCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TAbstractCategory(aParent, aManager)
{
    fProperties += {cfExecutable, cfImplicitCalculateFull, cfCounter};
}

bool TExecutableCategory::AcceptGlyph(TGlyphContainer *, bool &aStop)
{
    aStop = true;
    return false;
}

bool TExecutableCategory::AcceptCharacter(TCharacterContainer *, bool &aStop)
{
    aStop = true;
    return false;
}

void TExecutableCategory::recount(TFontContainer &aFont)
{
    fCount = 0;
    // With neither mode flag fVisible is left as it was; with both, the second test decides.
    if (fProperties.Contains(cfSymbolMode))
        fVisible = aFont.IsSymbol();
    if (fProperties.Contains(cfUnicodeMode))
        fVisible = !aFont.IsSymbol();
    bool stop = false;
    for (int i = 0; i < aFont.Count() && !stop; ++i)
        if (AcceptGlyph(aFont[i], stop))
            ++fCount;
    // Must be cleared between the passes: a category of characters only sets it at the first
    // glyph, and if it stayed set no character would be counted.
    stop = false;
    const TCharacterList &characters = CharactersInCodePointOrder(aFont);
    for (int i = 0; i < characters.Count() && !stop; ++i)
        if (AcceptCharacter(characters.GetItem(i), stop))
            ++fCount;
}

void TExecutableCategory::DoRecalculate(TFontContainer &aFont)
{
    recount(aFont);
}

void TExecutableCategory::DoExecute(TResultSet &aResultSet, TFontContainer &aFont)
{
    // Refreshes whatever the rules depend on before the first row is made, for categories that are
    // not kept current by the manager's passes.
    if (fProperties.Contains(cfExplicitCalculate))
        Recalculate(aFont);
    bool stop = false;
    for (int i = 0; i < aFont.Count() && !stop; ++i)
        if (AcceptGlyph(aFont[i], stop))
            new TRow(aResultSet, aFont[i]);
    stop = false;
    const TCharacterList &characters = CharactersInCodePointOrder(aFont);
    for (int i = 0; i < characters.Count() && !stop; ++i)
        if (AcceptCharacter(characters.GetItem(i), stop))
            new TRow(aResultSet, characters.GetItem(i));
}

TDynamicParentCategory::TDynamicParentCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TExecutableCategory(aParent, aManager)
{
    fProperties.Include(cfDynamicParent);
}

TDynamicChildCategory::TDynamicChildCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TExecutableCategory(aParent, aManager)
{
    // The base constructor has already set this flag, so it must be removed here, or a full pass
    // would recount the child a second time after its parent did.
    fProperties.Exclude(cfImplicitCalculateFull);
    fProperties.Include(cfDynamicChild);
}

namespace {

void recalculateTree(TAbstractCategory &aCategory, TFontContainer &aFont, bool aFull)
{
    const TCategoryFlags flags = aCategory.Properties();
    // One condition covers both flags, so a category that has both is still recalculated once per
    // pass. Children are visited even when their parent is skipped.
    if (flags.Contains(cfImplicitCalculateOutline) || (aFull && flags.Contains(cfImplicitCalculateFull)))
        aCategory.Recalculate(aFont);
    for (const auto &child : aCategory.SubCategories())
        recalculateTree(*child, aFont, aFull);
}

} // namespace

TCategoryManager::TCategoryManager() : fRootItem(std::make_unique<TRootCategory>(nullptr, this)) {}

TCategoryManager::~TCategoryManager() = default;

void TCategoryManager::RecalculateCategories(TFontContainer &aFont, bool aFull)
{
    recalculateTree(*fRootItem, aFont, aFull);
}

} // namespace vt
