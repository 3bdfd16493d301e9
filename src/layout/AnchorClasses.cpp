/*
 * Keeps the ordered classes that anchors are grouped by, finds or makes them by name, numbers
 * them, and moves their names in and out of streams. An item's id is its position at the last
 * numbering, the built-in cursive class has -1, and further cursive class i has -2 - i. Streams
 * carry names in order without ids, so a load derives the ids from the order. Deleting an item
 * leaves later ids as they were until RebuildIds runs. Reference lists hold the same class objects
 * as the list that made them, so a new name or id shows in each holder.
 */
#include "layout/AnchorClasses.h"

#include "framework/utils.streams.h"
#include "layout/FeatureSetStream.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QtEndian>

#include <algorithm>
#include <atomic>

namespace vt {

namespace {

// Provisional names only have to be unique while a class lives; a counter
// keeps them unique and, unlike an address, the same from run to run.
QString ProvisionalName()
{
    // Atomic, so classes made on several threads still draw different numbers; the first name is
    // "Anchor_00000001".
    static std::atomic<quint32> counter{0};
    return QStringLiteral("Anchor_%1").arg(++counter, 8, 16, QLatin1Char('0'));
}

// -1 is taken by the main cursive class, so the further ones count down from here: index 0 has id
// -2, index 1 has -3.
constexpr qint32 kFirstCursiveClassId = -2;

// Where two classes share a name, the one earlier in the list is found.
TAnchorClass *FindByName(const std::vector<TRefPtr<TAnchorClass>> &aClasses, const QString &aName)
{
    for (const auto &c : aClasses)
        if (c->Name() == aName)
            return c.get();
    return nullptr;
}

// A class name as a u16 byte length and UTF-16 code units, big-endian.
void WriteClassName(QIODevice &aStream, const QString &aName)
{
    // The length field counts bytes and is 16 bits wide.
    const int units = std::min<int>(int(aName.size()), 0x7FFF);
    // The cap of 0x7FFF units gives 65534 bytes, the largest even length the field can hold; a
    // longer name is cut there.
    const quint16 length = qToBigEndian(quint16(units * 2));
    WriteExactly(aStream, &length, 2);
    for (int i = 0; i < units; ++i) {
        const quint16 unit = qToBigEndian(aName.at(i).unicode());
        WriteExactly(aStream, &unit, 2);
    }
}

QString ReadClassName(QIODevice &aStream)
{
    const quint16 bytes = qFromBigEndian<quint16>(ReadExactly(aStream, 2).constData());
    // An odd length is rounded down to whole code units and the spare byte is then read and
    // dropped, so the next field starts at the right place: 5 bytes give 2 units and 1 skipped
    // byte.
    const QByteArray data = ReadExactly(aStream, bytes & ~1);
    if (bytes & 1)
        ReadExactly(aStream, 1);
    QString name(data.size() / 2, Qt::Uninitialized);
    for (int k = 0; k < name.size(); ++k)
        name[k] = QChar(qFromBigEndian<quint16>(data.constData() + 2 * k));
    return name;
}

} // namespace

TAnchorClass::TAnchorClass() : fName(ProvisionalName()) {}

void TAnchorClass::ForceValidName()
{
    fName = ToValidPostScriptName(fName);
}

QString TAnchorClass::TypeName(bool aMark) const
{
    if (fIsCursive)
        return aMark ? QStringLiteral("Entry") : QStringLiteral("Exit");
    return aMark ? QStringLiteral("Mark") : QStringLiteral("Base");
}

// Follows the same cursive and role split as TypeName, so the two must change together.
TAnchorType TAnchorClass::AnchorType(bool aMark) const
{
    if (fIsCursive)
        return aMark ? atEntry : atExit;
    return aMark ? atMark : atBase;
}

TAnchorClassCursive::TAnchorClassCursive() : TAnchorClassCursive(QStringLiteral("Cursive"), -1) {}

// The base constructor has already drawn a provisional name, which SetName replaces here.
TAnchorClassCursive::TAnchorClassCursive(const QString &aName, qint32 aId)
{
    fIsCursive = true;
    SetName(aName);
    SetId(aId);
}

// The main cursive class is made once with the list and survives Clear, so EntryExitClass() stays
// the same object for the list's whole life.
TAnchorClassList::TAnchorClassList() : fEntryExitClass(std::make_unique<TAnchorClassCursive>()) {}

TAnchorClassList::~TAnchorClassList() = default;

TAnchorClass *TAnchorClassList::Items(int aIndex) const
{
    if (!ValidIndex(aIndex))
        RaiseArgumentOutOfRange();
    return fItems[size_t(aIndex)].get();
}

// Compares objects, not names. The -1 for "not an item" equals the main cursive class's id, so
// passing the result to FindClassByIndex yields that class for an unknown class too.
int TAnchorClassList::IndexOf(const TAnchorClass *aClass) const
{
    for (int i = 0; i < Count(); ++i)
        if (fItems[size_t(i)].get() == aClass)
            return i;
    return -1;
}

// Drops this list's references; a class that another holder still references lives on. The counter
// behind CreateUniqueClass is kept, so its numbering goes on from where it was.
void TAnchorClassList::Clear()
{
    fItems.clear();
    fCursiveClasses.clear();
}

void TAnchorClassList::Delete(int aIndex)
{
    // Called for its range check alone: erasing at an invalid position would be undefined
    // behaviour.
    Items(aIndex);
    fItems.erase(fItems.begin() + aIndex);
}

// The class keeps the id its own list gave it, which need not be its position here.
void TAnchorClassList::AddShared(TAnchorClass *aClass)
{
    fItems.emplace_back(aClass);
}

// Does not look for an existing class of that name; ForceClass does that first.
TAnchorClass *TAnchorClassList::CreateClass(const QString &aName)
{
    auto anchorClass = std::make_unique<TAnchorClass>();
    anchorClass->SetName(aName);
    // Taken before the append, so the count is the position the new class is about to get.
    anchorClass->SetId(Count());
    // The raw pointer is fetched before the move empties the unique_ptr.
    TAnchorClass *result = anchorClass.get();
    fItems.emplace_back(std::move(anchorClass));
    fIDsValid = false;
    return result;
}

// The counter advances past names in use and is not wound back: with "Anchor_1" present and the
// counter at 0, the result is "Anchor_2" and the next call starts at 3.
TAnchorClass *TAnchorClassList::CreateUniqueClass()
{
    QString name;
    do
        name = QStringLiteral("Anchor_%1").arg(++fAnchorCounter);
    while (FindClass(name));
    return CreateClass(name);
}

TAnchorClass *TAnchorClassList::FindClass(const QString &aName) const
{
    return FindByName(fItems, aName);
}

TAnchorClass *TAnchorClassList::FindClassByIndex(int aIndex) const
{
    if (aIndex == -1)
        return fEntryExitClass.get();
    if (aIndex <= kFirstCursiveClassId) {
        // Turns the id back into an index: -2 gives 0 and -4 gives 2, which is found when there
        // are at least three further classes.
        const qint64 cursive = qint64(kFirstCursiveClassId) - aIndex;
        return cursive < CursiveClassCount() ? fCursiveClasses[size_t(cursive)].get() : nullptr;
    }
    return ValidIndex(aIndex) ? fItems[size_t(aIndex)].get() : nullptr;
}

TAnchorClass *TAnchorClassList::ForceClass(const QString &aName)
{
    if (TAnchorClass *found = FindClass(aName))
        return found;
    return CreateClass(aName);
}

TAnchorClass *TAnchorClassList::CursiveClass(int aIndex) const
{
    if (aIndex < 0 || aIndex >= CursiveClassCount())
        RaiseArgumentOutOfRange();
    return fCursiveClasses[size_t(aIndex)].get();
}

TAnchorClass *TAnchorClassList::CreateCursiveClass()
{
    QString name;
    // The empty name forces the first pass. With "Cursive_2" and "Cursive_4" present the loop
    // stops at "Cursive_3", yet the new class gets id -4, because ids follow position and not the
    // number in the name.
    for (int number = 2; name.isEmpty() || FindCursiveClass(name); ++number)
        name = QStringLiteral("Cursive_%1").arg(number);
    return ForceCursiveClass(name);
}

TAnchorClass *TAnchorClassList::FindCursiveClass(const QString &aName) const
{
    return FindByName(fCursiveClasses, aName);
}

TAnchorClass *TAnchorClassList::ForceCursiveClass(const QString &aName)
{
    if (TAnchorClass *found = FindCursiveClass(aName))
        return found;
    const qint32 id = kFirstCursiveClassId - CursiveClassCount();
    return fCursiveClasses.emplace_back(std::make_unique<TAnchorClassCursive>(aName, id)).get();
}

// A class that is not among the further ones, such as an item or the main cursive class, changes
// nothing. Otherwise the caller's pointer may dangle afterwards, since this list may have held the
// last reference.
void TAnchorClassList::DeleteCursiveClass(const TAnchorClass *aClass)
{
    const auto found = std::find_if(fCursiveClasses.begin(), fCursiveClasses.end(),
                                    [&](const auto &c) { return c.get() == aClass; });
    if (found == fCursiveClasses.end())
        return;
    fCursiveClasses.erase(found);
    RebuildIds();
}

TAnchorClass *TAnchorClassList::ForceLike(const TAnchorClass &aSource)
{
    if (!aSource.IsCursive())
        return ForceClass(aSource.Name());
    // The main class is recognised by its id, since it is not among the classes searched by name;
    // going by its name "Cursive" would create a further class instead.
    return aSource.Id() == -1 ? EntryExitClass() : ForceCursiveClass(aSource.Name());
}

// Ids live in the class objects, so renumbering a list of shared classes also changes what the
// list that made them sees.
void TAnchorClassList::RebuildIds()
{
    for (int i = 0; i < Count(); ++i)
        fItems[size_t(i)]->SetId(i);
    for (int i = 0; i < CursiveClassCount(); ++i)
        fCursiveClasses[size_t(i)]->SetId(kFirstCursiveClassId - i);
    fIDsValid = true;
}

void TAnchorClassList::ForceValidNames()
{
    for (const auto &c : fItems)
        c->ForceValidName();
}

void TAnchorClassList::ClearReferences()
{
    for (const auto &c : fItems)
        c->ClearReferences();
}

void TAnchorClassList::Assign(const TAnchorClassList &aSource)
{
    // Clear would otherwise empty the source before it is copied.
    if (&aSource == this)
        return;
    Clear();
    for (const auto &c : aSource.fItems) {
        auto copy = std::make_unique<TAnchorClass>();
        copy->SetName(c->Name());
        // The id is copied as it stands, even where it differs from the position. The usage count
        // is not copied and starts at 0.
        copy->SetId(c->Id());
        fItems.emplace_back(std::move(copy));
    }
    for (const auto &c : aSource.fCursiveClasses)
        fCursiveClasses.emplace_back(std::make_unique<TAnchorClassCursive>(c->Name(), c->Id()));
}

// Two lists with equal names but separate objects do not match, so a copy made by
// TAnchorClassList::Assign differs from its source unless both have no items. Further cursive
// classes are not compared.
bool TAnchorClassList::Matches(const TAnchorClassList &aOther) const
{
    if (Count() != aOther.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (fItems[size_t(i)].get() != aOther.fItems[size_t(i)].get())
            return false;
    return true;
}

void TAnchorClassList::Merge(const TAnchorClassList &aSource)
{
    for (const auto &c : aSource.fItems)
        ForceClass(c->Name());
    for (const auto &c : aSource.fCursiveClasses)
        ForceCursiveClass(c->Name());
}

// Works for nonspacing marks with a combining class handled below; otherwise both pointers stay
// null. They are also null where this list has no class of the conventional name. U+0301,
// combining class 230, gives "top" for both roles.
TMarkAnchorClasses TAnchorClassList::GetMarkAnchorClasses(qint32 aMasterCodePoint, const TUnicodeNames *aNames) const
{
    TMarkAnchorClasses result;
    const TUnicodeNames *names = aNames ? aNames : GlobalUnicodeNames;
    const TUnicodeMapping *info = names ? names->GetUnicodeCodePointInfo(aMasterCodePoint) : nullptr;
    if (!info || info->GeneralCategory != gcNonspacingMark)
        return result;
    auto both = [&](const char *aBase, const char *aMark) {
        result.AnchorClassBase = aBase ? FindClass(QLatin1String(aBase)) : nullptr;
        result.AnchorClassMark = FindClass(QLatin1String(aMark));
    };
    switch (info->CanonicalCombiningClass) {
    case 1: both(nullptr, "center"); break;
    // Combining class 202 covers marks attached below, so cedilla and ogonek are told apart by
    // code point.
    case 202:
        if (aMasterCodePoint == 0x0327)
            both("cedilla", "cedilla");
        else if (aMasterCodePoint == 0x0328)
            both(nullptr, "ogonek");
        else
            both(nullptr, "bottom");
        break;
    case 216: both(nullptr, "horn"); break;
    case 220: both("bottom", "bottom"); break;
    case 230: both("top", "top"); break;
    case 232: both(nullptr, "topright"); break;
    default: break;
    }
    return result;
}

void TAnchorClassList::SaveToStreamVX14(QIODevice &aStream) const
{
    fss::WriteI32(aStream, Count());
    for (const auto &c : fItems)
        WriteClassName(aStream, c->Name());
}

void TAnchorClassList::LoadFromStreamVX14(QIODevice &aStream)
{
    Clear();
    // Each entry takes at least the 2 bytes of its length field, even with an empty name.
    const qint32 count = fss::ReadCount(aStream, 2);
    for (qint32 i = 0; i < count; ++i)
        CreateClass(ReadClassName(aStream));
    // CreateClass marks the ids as not valid, so the renumbering is needed to end the load with
    // valid ones.
    RebuildIds();
}

void TAnchorClassList::SaveCursiveClassesToStream(QIODevice &aStream) const
{
    fss::WriteI32(aStream, CursiveClassCount());
    for (const auto &c : fCursiveClasses)
        WriteClassName(aStream, c->Name());
}

// Leaves the items alone. LoadFromStreamVX14 clears the further cursive classes as well, so the
// items have to be loaded before these.
void TAnchorClassList::LoadCursiveClassesFromStream(QIODevice &aStream)
{
    fCursiveClasses.clear();
    const qint32 count = fss::ReadCount(aStream, 2);
    for (qint32 i = 0; i < count; ++i) {
        const QString name = ReadClassName(aStream);
        // A name read twice would leave an id that nothing can refer to.
        if (FindCursiveClass(name))
            throw EReadError(QStringLiteral("Stream read error: cursive anchor class \"%1\" repeated").arg(name));
        ForceCursiveClass(name);
    }
}

// Here a name is an i32 count of code units, not bytes, followed by units taken in the machine's
// own byte order.
void TAnchorClassList::LoadFromStreamVX13(QIODevice &aStream)
{
    Clear();
    const qint32 count = fss::ReadI32(aStream);
    for (qint32 k = 0; k < count; ++k) {
        const qint32 units = fss::ReadI32(aStream);
        // Widened before doubling, because a large unit count times 2 would overflow 32 bits.
        // Entry 0 is read too, to move the stream past it.
        const QByteArray data = units > 0 ? ReadExactly(aStream, qint64(units) * 2) : QByteArray();
        if (k == 0)
            continue;
        auto anchorClass = std::make_unique<TAnchorClass>();
        // An entry without text keeps the provisional name from the constructor, so it still has a
        // distinct one.
        if (units > 0)
            anchorClass->SetName(QString(reinterpret_cast<const QChar *>(data.constData()), units));
        // Skipping entry 0 shifts the rest down by one: entry 1 becomes item 0.
        anchorClass->SetId(k - 1);
        fItems.emplace_back(std::move(anchorClass));
    }
}

// Takes over the items but not the source's further cursive classes.
void TAnchorClassReferenceList::Assign(const TAnchorClassList &aSource)
{
    if (&aSource == this)
        return;
    Clear();
    for (const auto &c : aSource)
        AddShared(c.get());
}

// Each word sets its own bit, so one higher word outweighs all lower ones together. "topright"
// sets bits 15 and 12 for 36864 and ranks above "top" with 32768, while "bottomleft" gets 24576. A
// name with none of the words gets 0.
qint64 AnchorClassImportance(const QString &aName)
{
    static const struct {
        const char *text;
        int bit;
    } kWords[] = {{"stacked", 20}, {"top", 15},   {"bottom", 14}, {"left", 13}, {"right", 12}, {"cedilla", 11},
                  {"ogonek", 10},  {"horn", 9},   {"hook", 8},    {"ring", 7},  {"caron", 6},  {"overlay", 5}};
    qint64 importance = 0;
    for (const auto &w : kWords)
        if (aName.contains(QLatin1String(w.text), Qt::CaseSensitive))
            importance |= qint64(1) << w.bit;
    return importance;
}

void TAnchorClassRefs::SortByImportance()
{
    std::stable_sort(begin(), end(), [](const TAnchorClass *a, const TAnchorClass *b) {
        return AnchorClassImportance(a->Name()) > AnchorClassImportance(b->Name());
    });
}

} // namespace vt
