/*
 * Names the values of each variation axis by taking shared leading words off the instances' style
 * names. ProcessAxis puts the names into groups by their value on the axis, lets each group find
 * its shared words, and splits those words off once enough groups have a match. The groups point
 * at the names this list owns and shorten them in place, so the order in which axes are processed
 * decides which words each axis gets to see.
 */
#include "document/VarInstanceNames.h"

#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxis.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <algorithm>

namespace vt {

namespace {

QStringList Words(const QString &aName)
{
    return aName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Stops at the first difference, so a shared word further on does not count: "Semi Bold Italic"
// and "Semi Light Italic" share 1.
int SharedLeadingWords(const QStringList &aWords, const QStringList &aOther)
{
    int count = 0;
    while (count < aWords.size() && count < aOther.size() && aWords[count] == aOther[count])
        ++count;
    return count;
}

} // namespace

void TVarAxisValueGroup::FindMatching()
{
    // With the default last, the first member, whose words are the measure, is a default instance
    // only when the group has no other members.
    std::stable_sort(fVarInstanceNamesRef.begin(), fVarInstanceNamesRef.end(),
                     [](const TVarInstanceName *a, const TVarInstanceName *b) { return !a->fIsDefault && b->fIsDefault; });
    fMatchingWords.clear();
    fMatchCount = 0;
    if (fVarInstanceNamesRef.isEmpty())
        return;
    fMatchingWords = Words(fVarInstanceNamesRef.first()->fName);
    fMatchCount = int(fMatchingWords.size());
    for (int i = 1; i < fVarInstanceNamesRef.size(); ++i) {
        const TVarInstanceName &member = *fVarInstanceNamesRef[i];
        // An earlier axis may have used up the default's whole name; counting it would bring the
        // match down to 0 for the whole group.
        if (member.fIsDefault && member.fName.isEmpty())
            continue;
        // Only the count shrinks; fMatchingWords keeps all words of the first member, so read it
        // together with fMatchCount.
        fMatchCount = std::min(fMatchCount, SharedLeadingWords(fMatchingWords, Words(member.fName)));
    }
}

void TVarAxisValueGroup::SplitMatching()
{
    if (fMatchCount <= 0)
        return;
    const QStringList matched = fMatchingWords.mid(0, fMatchCount);
    fName = matched.join(QLatin1Char(' '));
    for (TVarInstanceName *member : fVarInstanceNamesRef) {
        const QStringList words = Words(member->fName);
        // The test fails for a default member with an empty name, which therefore stays as it is.
        if (SharedLeadingWords(matched, words) == fMatchCount)
            member->fName = words.mid(fMatchCount).join(QLatin1Char(' '));
    }
}

void TVarAxisValueGroups::AddByValue(TVarInstanceName *aName, double aValue)
{
    for (const auto &group : *this)
        if (SameValueCoarse(group->fValue, aValue)) {
            // The group keeps the value of its first name, even if this one differs within the
            // tolerance.
            group->fVarInstanceNamesRef << aName;
            return;
        }
    Add(std::make_unique<TVarAxisValueGroup>(aValue))->fVarInstanceNamesRef << aName;
}

void TVarAxisValueGroups::SortByValue()
{
    Sort([](const TVarAxisValueGroup &a, const TVarAxisValueGroup &b) { return a.fValue < b.fValue; });
}

double TVarInstanceNames::ValueOnAxis(const TVariationAxis &aAxis, const TVarInstanceName &aName)
{
    const TVarInstance &instance = *aName.fVarInstance;
    if (aAxis.axisUsed)
        return aAxis.DesignSpaceToUser(instance.Coordinates().value(aAxis.LocationIndex()));
    if (aAxis.AxisTag == TTag("wght"))
        return instance.WeightClass();
    if (aAxis.AxisTag == TTag("wdth"))
        return WidthClassToPercent(instance.WidthClass());
    // This works on what is left of the name, so the axes that take off weight or width words have
    // to be processed before 'ital'.
    if (aAxis.AxisTag == TTag("ital") && aName.fName == QLatin1String("Italic"))
        return 1;
    return 0;
}

bool TVarInstanceNames::ProcessAxis(const TVariationAxis &aAxis)
{
    auto groups = std::make_unique<TVarAxisValueGroups>();
    for (const auto &name : *this)
        groups->AddByValue(name.get(), ValueOnAxis(aAxis, *name));
    groups->SortByValue();
    int matching = 0;
    for (const auto &group : *groups) {
        group->FindMatching();
        if (group->Matches())
            ++matching;
    }
    // One group may go without a name: of 3 groups, 2 matches are enough and 1 fails. On failure
    // the new groups are dropped, before any name was changed.
    if (matching <= groups->Count() - 2)
        return false;
    // A word that every group ends its match with does not tell the values
    // of this axis apart ("Light Italic", "Bold Italic"): it stays.
    const auto sameLastWord = [&groups]() {
        for (const auto &group : *groups)
            if (!group->Matches() || group->LastMatchedWord() != groups->First()->LastMatchedWord())
                return false;
        return true;
    };
    // A single group would always agree with itself and lose all its words. With more, "Light
    // Italic" and "Bold Italic" go from 2 matched words to 1 each and the loop ends, as "Light"
    // differs from "Bold"; it also ends once a group has no match left.
    if (groups->Count() >= 2)
        while (sameLastWord())
            for (const auto &group : *groups)
                --group->fMatchCount;
    for (const auto &group : *groups)
        group->SplitMatching();
    // Members left as "Italic Text" and "Italic Display" got the value 0, since neither is exactly
    // "Italic", but their shared word shows that the group stands for 1.
    if (!aAxis.axisUsed && groups->Count() == 1 && aAxis.AxisTag == TTag("ital") &&
        groups->First()->fName == QLatin1String("Italic"))
        groups->First()->fValue = 1;
    fVarAxisValueGroups = std::move(groups);
    return true;
}

} // namespace vt
