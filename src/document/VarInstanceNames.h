// The name analysis behind STAT values made from named instances. Each
// included instance's style name is split into words; per axis, the instances
// are grouped by their value on it and each group's shared leading words
// become the group's name, which the members then lose, so that the next axis
// sees only what is left ("Condensed Light" -> wdth "Condensed", then wght
// "Light"). All objects live for one analysis.
#pragma once

#include "model/variations/OwningList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace vt {

class TVarInstance;
class TVariationAxis;

class TVarInstanceName {
public:
    TVarInstanceName(TVarInstance *aVarInstance, bool aIsDefault, const QString &aName)
        : fVarInstance(aVarInstance), fIsDefault(aIsDefault), fName(aName)
    {
    }

    TVarInstance *fVarInstance;
    bool fIsDefault;
    // What is left of the style name.
    QString fName;
};

class TVarInstanceNamesRef : public QList<TVarInstanceName *> {};

class TVarAxisValueGroup {
public:
    explicit TVarAxisValueGroup(double aValue) : fValue(aValue) {}

    // Sorts the members with the default instance last; the match count is
    // the number of leading words of the first member that every other
    // member shares (a default member left without a name is skipped).
    void FindMatching();
    // The first fMatchCount matching words become the group name and leave
    // the names of the members that begin with them.
    void SplitMatching();
    bool Matches() const { return fMatchCount > 0; }
    QString LastMatchedWord() const { return fMatchingWords.value(fMatchCount - 1); }

    TVarInstanceNamesRef fVarInstanceNamesRef;
    double fValue;
    QString fName;
    QStringList fMatchingWords;
    int fMatchCount = 0;
};

class TVarAxisValueGroups : public TOwningList<TVarAxisValueGroup> {
public:
    // The group whose value equals aValue within the coarse tolerance, made
    // when missing; the name joins it.
    void AddByValue(TVarInstanceName *aName, double aValue);
    void SortByValue();
};

class TVarInstanceNames : public TOwningList<TVarInstanceName> {
public:
    // The groups of the last successful ProcessAxis.
    TVarAxisValueGroups &VarAxisValueGroups() const { return *fVarAxisValueGroups; }

    // Groups the names by their value on the axis and splits off the words
    // that name those values. True when all groups, or all but one, found a
    // name (an axis without groups succeeds too); the names change only then.
    bool ProcessAxis(const TVariationAxis &aAxis);

private:
    // An instance's value on the axis: its user coordinate on a used axis;
    // on a global axis 0, except the weight class on 'wght', the width
    // class's percentage on 'wdth' and 1 for a name left as "Italic" on 'ital'.
    static double ValueOnAxis(const TVariationAxis &aAxis, const TVarInstanceName &aName);

    std::unique_ptr<TVarAxisValueGroups> fVarAxisValueGroups = std::make_unique<TVarAxisValueGroups>();
};

} // namespace vt
