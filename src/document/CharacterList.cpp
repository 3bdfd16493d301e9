/*
 * Keeps a font's map from code points to glyphs, both as a searchable list and in the code-point
 * lists the glyphs hold. An entry adds its code point to its glyph when built and takes it out
 * when destroyed, so deleting the entry updates the glyph, which must outlive it. Sorting is put
 * off until a look-up needs it; code that changes an entry's code point in place has to call
 * MarkUnsorted(), since entries do not know their list.
 */
#include "document/CharacterList.h"

#include "document/FontContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/UnicodeNames.h"
#include "model/vocabulary/UnicodeUnit4IC.h"

#include <algorithm>

namespace vt {

namespace {

// The characters a symbol font may map: the 256 code points of its area.
constexpr qint64 cSymbolFirst = 0xF000;
constexpr qint64 cSymbolLast = 0xF0FF;

bool NeverUndefined(qint64 aCodepoint)
{
    return aCodepoint == 0x0000 || aCodepoint == 0x0008 || aCodepoint == 0x0009 || aCodepoint == 0x000A ||
           aCodepoint == 0x000D || aCodepoint == 0x001D;
}

} // namespace

TCharacterContainer::TCharacterContainer(qint64 aCodepoint, TGlyphContainer *aGlyph)
    : fCodepoint(aCodepoint), fGlyph(aGlyph)
{
    attach();
}

TCharacterContainer::~TCharacterContainer()
{
    detach();
}

void TCharacterContainer::attach()
{
    if (fCodepoint >= 0)
        fGlyph->fCodepoints.Add(int(fCodepoint));
    fGlyph->ChangeStates({gsPropertyChanged}, {});
    fUpdateRequired = true;
}

void TCharacterContainer::detach()
{
    if (fCodepoint >= 0)
        fGlyph->fCodepoints.Remove(int(fCodepoint));
}

void TCharacterContainer::SetCodepoint(qint64 aCodepoint)
{
    if (aCodepoint == fCodepoint)
        return;
    // The old code point has to leave the glyph's list before the field is overwritten, since
    // detach() removes whatever fCodepoint holds. attach() then adds the new one and marks the
    // cached facts stale.
    detach();
    fCodepoint = aCodepoint;
    attach();
}

void TCharacterContainer::updateCharacterFacts()
{
    if (!fUpdateRequired)
        return;
    fUpdateRequired = false;
    fIsInvalid = fIsUndefined = fIsNonVisualChar = false;
    // Symbol fonts are judged by range alone and never report an undefined character: 0x0041 is
    // invalid here, 0xF041 is not.
    if (fGlyph->fFontContainer->fIsSymbol) {
        fIsInvalid = fCodepoint < cSymbolFirst || fCodepoint > cSymbolLast;
        fIsNonVisualChar = fCodepoint == 0xF020;
        return;
    }
    fIsInvalid = IsInvalidCodePoint(fCodepoint);
    fIsUndefined = !NeverUndefined(fCodepoint) && IsUndefinedCodePoint(fCodepoint);
    // The range test comes first so that a removed entry's -1 or an oversized value does not reach
    // the narrowing cast.
    fIsNonVisualChar = fCodepoint >= 0 && fCodepoint <= 0x10FFFF && IsNonVisualChar(qint32(fCodepoint));
}

bool TCharacterContainer::IsInvalid()
{
    updateCharacterFacts();
    return fIsInvalid;
}

bool TCharacterContainer::IsUndefined()
{
    updateCharacterFacts();
    return fIsUndefined;
}

bool TCharacterContainer::IsNonVisual()
{
    updateCharacterFacts();
    return fIsNonVisualChar;
}

bool TCharacterContainer::IsIncomplete()
{
    const TOutlineBase *outline = fGlyph->MainOutline();
    // Without a main outline the entry is incomplete even for a non-visual character; with one, a
    // non-visual character may be blank.
    if (!outline)
        return true;
    return !(outline->HasOutlines() || IsNonVisual());
}

bool TCharacterContainer::IsOvercomplete()
{
    const TOutlineBase *outline = fGlyph->MainOutline();
    return outline && outline->GlyphType() != gtEmpty && IsNonVisual();
}

TCharacterList::TCharacterList(TFontContainer *aFontContainer) : fFontContainer(aFontContainer) {}

TCharacterList::~TCharacterList()
{
    Clear();
}

TCharacterContainer *TCharacterList::GetItem(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return fCharacterList[std::size_t(aIndex)].get();
}

void TCharacterList::ensureSorted()
{
    if (fSortedByCodepoint)
        return;
    std::sort(fCharacterList.begin(), fCharacterList.end(),
              [](const auto &a, const auto &b) { return a->Codepoint() < b->Codepoint(); });
    fSortedByCodepoint = true;
}

// Binary search. Among 65, 67 and 70, a search for 68 ends with lo = 2, the place to insert it.
// With duplicates it stops at whichever it hits first, not necessarily the lowest index.
bool TCharacterList::Find(qint64 aCodepoint, int &aIndex)
{
    ensureSorted();
    int lo = 0;
    int hi = Count() - 1;
    bool found = false;
    while (hi >= lo) {
        const int mid = (lo + hi) / 2;
        const qint64 value = fCharacterList[std::size_t(mid)]->Codepoint();
        if (value < aCodepoint) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (value == aCodepoint) {
                lo = mid;
                found = true;
                break;
            }
        }
    }
    aIndex = lo;
    return found;
}

int TCharacterList::Add(std::unique_ptr<TCharacterContainer> aEntry)
{
    // An unsorted list simply grows at the end, as the next look-up sorts it anyway. A sorted one
    // appends only a code point above the last; an equal one goes through Find() and lands before
    // the entry found. The returned index holds only until the list is next sorted or changed.
    if (!fSortedByCodepoint || fCharacterList.empty() || aEntry->Codepoint() > Last()->Codepoint()) {
        fCharacterList.push_back(std::move(aEntry));
        return Count() - 1;
    }
    int index = 0;
    Find(aEntry->Codepoint(), index);
    fCharacterList.insert(fCharacterList.begin() + index, std::move(aEntry));
    return index;
}

int TCharacterList::Add(qint64 aCodepoint, int aGlyphIndex)
{
    if (!fFontContainer->ValidGlyphId(aGlyphIndex))
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return Add(std::make_unique<TCharacterContainer>(aCodepoint, fFontContainer->Items(aGlyphIndex)));
}

void TCharacterList::Assign(const TCharacterList &aSource)
{
    Clear();
    // Glyphs are matched by index in this list's own font; an index that font lacks makes Add()
    // throw, leaving the list partly filled.
    for (const auto &entry : aSource.fCharacterList)
        Add(entry->Codepoint(), entry->Glyph()->GetGlyphIndex());
}

void TCharacterList::Clear()
{
    fSortedByCodepoint = true;
    fCharacterList.clear();
}

void TCharacterList::Delete(int aIndex)
{
    GetItem(aIndex);
    fCharacterList.erase(fCharacterList.begin() + aIndex);
}

std::unique_ptr<TCharacterContainer> TCharacterList::Extract(TCharacterContainer *aEntry)
{
    auto it = std::find_if(fCharacterList.begin(), fCharacterList.end(),
                           [aEntry](const auto &e) { return e.get() == aEntry; });
    if (it == fCharacterList.end())
        return nullptr;
    // Ownership moves to the caller. The entry is not destroyed, so its code point stays in the
    // glyph's list.
    auto entry = std::move(*it);
    fCharacterList.erase(it);
    return entry;
}

void TCharacterList::DeleteMarkedForDeletion()
{
    // Going from the end down keeps the indexes still to be visited valid after each erase.
    for (int i = Count() - 1; i >= 0; --i)
        if (fCharacterList[std::size_t(i)]->MarkedForDeletion())
            Delete(i);
}

void TCharacterList::DeleteMarkedGlyphs()
{
    // Run this while the pending glyphs still exist, because each deleted entry's destructor
    // writes to its glyph.
    for (int i = Count() - 1; i >= 0; --i)
        if (fCharacterList[std::size_t(i)]->Glyph()->fStates.Contains(gsDeletePending))
            Delete(i);
}

bool TCharacterList::RemoveDuplicates()
{
    ensureSorted();
    bool removed = false;
    // Sorting has put equal code points side by side, and the later one goes: with 65, 65, 66 the
    // entry at index 1 is deleted.
    for (int i = Count() - 1; i > 0; --i)
        if (fCharacterList[std::size_t(i)]->Codepoint() == fCharacterList[std::size_t(i - 1)]->Codepoint()) {
            Delete(i);
            removed = true;
        }
    return removed;
}

} // namespace vt
