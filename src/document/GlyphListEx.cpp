/*
 * Holds owned glyphs in one vector whose order has two uses: the caller's own order, or ascending
 * addresses once the list is used as a set. Adding or inserting marks it unsorted and the next
 * membership query sorts it in place, so a list whose order carries meaning must not be asked
 * through Find, ExistsEx or the owning AddUnique. Two counters let holders of glyph addresses or
 * indexes notice that these went stale. The second list type holds plain pointers, sorts them by
 * glyph properties and counts references in the glyphs themselves.
 */
#include "document/GlyphListEx.h"

#include "document/GlyphContainer.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <algorithm>
#include <functional>

namespace vt {

// Defaulted here because destroying the unique_ptr items needs the complete TGlyphContainer, which
// the header only declares.
TGlyphListEx::~TGlyphListEx() = default;

TGlyphContainer *TGlyphListEx::Items(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return fItems[std::size_t(aIndex)].get();
}

int TGlyphListEx::Add(std::unique_ptr<TGlyphContainer> aGlyph)
{
    fItems.push_back(std::move(aGlyph));
    fSorted = false;
    ++fChanges;
    return Count() - 1;
}

void TGlyphListEx::Insert(int aIndex, std::unique_ptr<TGlyphContainer> aGlyph)
{
    // An index equal to Count() is allowed and appends.
    if (aIndex < 0 || aIndex > Count())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    fItems.insert(fItems.begin() + aIndex, std::move(aGlyph));
    fSorted = false;
    ++fChanges;
}

void TGlyphListEx::Move(int aCurIndex, int aNewIndex)
{
    // Both calls are made for their range check, before anything moves, so a bad index leaves the
    // list as it was. The new index is the glyph's final place: Move(0, 2) on A B C D gives B C A
    // D.
    Items(aCurIndex);
    Items(aNewIndex);
    auto glyph = std::move(fItems[std::size_t(aCurIndex)]);
    fItems.erase(fItems.begin() + aCurIndex);
    fItems.insert(fItems.begin() + aNewIndex, std::move(glyph));
    ++fChanges;
}

void TGlyphListEx::Delete(int aIndex)
{
    // The returned pointer is dropped at once, which frees the glyph.
    Extract(aIndex);
}

std::unique_ptr<TGlyphContainer> TGlyphListEx::Extract(int aIndex)
{
    Items(aIndex);
    // The glyph is moved out first, since erasing the slot would otherwise destroy it. Removal
    // keeps the others in order, so fSorted can stay as it is.
    auto glyph = std::move(fItems[std::size_t(aIndex)]);
    fItems.erase(fItems.begin() + aIndex);
    ++fRemovals;
    ++fChanges;
    return glyph;
}

void TGlyphListEx::Clear()
{
    fItems.clear();
    ++fRemovals;
    ++fChanges;
    // An empty list counts as sorted; the next Add or Insert resets this.
    fSorted = true;
}

void TGlyphListEx::sortNeeded()
{
    if (fSorted)
        return;
    fSorted = true;
    // Sorting changes places, so indexes taken earlier no longer hold and the change counter has
    // to rise.
    ++fChanges;
    // std::less gives a total order for pointers to unrelated objects, which the plain < operator
    // does not promise. Find has to search with the same comparison.
    std::sort(fItems.begin(), fItems.end(),
              [](const auto &a, const auto &b) { return std::less<const TGlyphContainer *>()(a.get(), b.get()); });
}

bool TGlyphListEx::Find(const TGlyphContainer *aGlyph, int &aIndex)
{
    sortNeeded();
    auto it = std::lower_bound(fItems.begin(), fItems.end(), aGlyph, [](const auto &item, const TGlyphContainer *g) {
        return std::less<const TGlyphContainer *>()(item.get(), g);
    });
    // On a miss this is the place where the glyph would keep the order, which AddUnique uses for
    // its insertion.
    aIndex = int(it - fItems.begin());
    return it != fItems.end() && it->get() == aGlyph;
}

bool TGlyphListEx::ExistsEx(const TGlyphContainer *aGlyph)
{
    int index = 0;
    return Find(aGlyph, index);
}

// Takes the pointer by reference so that a duplicate stays with the caller: on false aGlyph still
// owns its glyph, on true it is empty.
bool TGlyphListEx::AddUnique(std::unique_ptr<TGlyphContainer> &aGlyph)
{
    int index = 0;
    if (Find(aGlyph.get(), index))
        return false;
    fItems.insert(fItems.begin() + index, std::move(aGlyph));
    // Inserting at the place Find gave keeps the addresses ascending, so no new sort is needed.
    fSorted = true;
    ++fChanges;
    return true;
}

std::vector<TGlyphContainer *> TGlyphListEx::Glyphs() const
{
    std::vector<TGlyphContainer *> result;
    result.reserve(fItems.size());
    for (const auto &g : fItems)
        result.push_back(g.get());
    return result;
}

void TGlyphContainerList::AddUnique(TGlyphContainer *aGlyph)
{
    // A linear search that leaves the order alone; glyphs stay in the order in which they were
    // first added.
    if (std::find(begin(), end(), aGlyph) == end())
        push_back(aGlyph);
}

void TGlyphContainerList::AddUniqueRange(const TGlyphContainerList &aList)
{
    for (TGlyphContainer *g : aList)
        AddUnique(g);
}

int TGlyphContainerList::ByScript(quint32 aScript) const
{
    return int(std::count_if(begin(), end(), [&](TGlyphContainer *g) { return g->GetScript() == aScript; }));
}

// The counter lives in the glyph, not in the list, so lists that share a glyph share its count.
// Clear the counters before a new round of ReferenceGlyphs, or the earlier counts add up.
void TGlyphContainerList::ClearReferences()
{
    for (TGlyphContainer *g : *this)
        g->fReferenceCounter = 0;
}

void TGlyphContainerList::ReferenceGlyphs()
{
    for (TGlyphContainer *g : *this)
        ++g->fReferenceCounter;
}

bool TGlyphContainerList::IsReferenced() const
{
    return std::any_of(begin(), end(), [](const TGlyphContainer *g) { return g->fReferenceCounter > 0; });
}

namespace {

// The glyph index settles equal metrics, because std::sort does not keep the order of equal items.
// Glyphs 7, 3 and 2 with the values 500, 0 and 500 end up as 3, 2, 7. Negative side bearings come
// before glyphs without a default master, which count as 0.
template <class Value>
void SortByMetric(TGlyphContainerList &aList, Value aValue)
{
    auto metric = [&](const TGlyphContainer *g) {
        const TGlyphLayerMaster *master = g->Layers().DefaultMaster();
        return master ? aValue(master->Metrics()) : 0;
    };
    std::sort(aList.begin(), aList.end(), [&](const TGlyphContainer *a, const TGlyphContainer *b) {
        const int ma = metric(a), mb = metric(b);
        return ma != mb ? ma < mb : a->GetGlyphIndex() < b->GetGlyphIndex();
    });
}

} // namespace

void TGlyphContainerList::SortByAdvanceWidth()
{
    SortByMetric(*this, [](const TOutlineMetrics &m) { return m.IntValueAW(); });
}

void TGlyphContainerList::SortByLSB()
{
    SortByMetric(*this, [](const TOutlineMetrics &m) { return m.IntValueLSB(); });
}

void TGlyphContainerList::SortByRSB()
{
    SortByMetric(*this, [](const TOutlineMetrics &m) { return m.IntValueRSB(); });
}

void TGlyphContainerList::SortByGlyphId()
{
    std::sort(begin(), end(), [](auto *a, auto *b) { return a->GetGlyphIndex() < b->GetGlyphIndex(); });
}

void TGlyphContainerList::SortByCodePoint()
{
    std::sort(begin(), end(), [](auto *a, auto *b) {
        const int ca = a->GetFirstCodePoint(), cb = b->GetFirstCodePoint();
        return ca != cb ? ca < cb : a->GetGlyphIndex() < b->GetGlyphIndex();
    });
}

} // namespace vt
