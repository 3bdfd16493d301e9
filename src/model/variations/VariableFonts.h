// Variable-font definitions: several variable fonts exported from one design
// space, each restricted by one subset per axis it changes (pinned to a user
// value, or given a new minimum, default and maximum). They mirror the
// variable-font definitions of designspace sources; the document applies one
// definition to a copy of the font when it exports it.
#pragma once

#include "model/variations/OwningList.h"
#include "model/vocabulary/FontDataTypes.sets.h"
#include "framework/utils.exceptions.h"

#include <QIODevice>
#include <QString>

namespace vt {

class TVariationAxis;

enum TVFSubsetInclude : quint8 { siUserValue, siUserMinimum, siUserMaximum, siUserDefault };
using TVFSubsetIncludes = TEnumSet<TVFSubsetInclude, quint8>;

class TVFSubset : public TObjectEx {
public:
    // The restricted axis's default-language name.
    QString Name() const { return fName; }
    void SetName(const QString &aName) { fName = aName; }
    TVFSubsetIncludes Includes() const { return fIncludes; }
    void SetIncludes(TVFSubsetIncludes aIncludes) { fIncludes = aIncludes; }

    // Setting a value includes it for good.
    double UserValue() const { return fUserValue; }
    void SetUserValue(double aValue);
    double UserMinimum() const { return fUserMinimum; }
    void SetUserMinimum(double aValue);
    double UserMaximum() const { return fUserMaximum; }
    void SetUserMaximum(double aValue);
    double UserDefault() const { return fUserDefault; }
    void SetUserDefault(double aValue);

    void Assign(const TVFSubset &aSource);
    void LoadFromStream(QIODevice &aStream);
    void SaveToStream(QIODevice &aStream) const;

private:
    QString fName;
    double fUserValue = 0;
    double fUserMinimum = 0;
    double fUserMaximum = 0;
    double fUserDefault = 0;
    TVFSubsetIncludes fIncludes;
};

class TVFVariableFont : public TOwningList<TVFSubset> {
public:
    QString Name() const { return fName; }
    void SetName(const QString &aName) { fName = aName; }
    QString FileName() const { return fFileName; }
    void SetFileName(const QString &aFileName) { fFileName = aFileName; }

    // The new user minimum, default and maximum of a used axis under this
    // definition (found by the axis's default-language name): pinned to the
    // default without a subset, or for a discrete axis without a user value;
    // pinned to the user value when one is given; otherwise the subset's values
    // where included and the axis's own limits where not.
    void AxisLimits(const TVariationAxis &aAxis, double &aMin, double &aDef, double &aMax) const;
    // A new subset with no value included.
    TVFSubset *AddSubset();
    // Case-sensitive; the last of several matches; nil when none.
    TVFSubset *FindSubset(const QString &aName) const;
    void Assign(const TVFVariableFont &aSource);
    void LoadFromStream(QIODevice &aStream);
    void SaveToStream(QIODevice &aStream) const;

private:
    QString fName;
    QString fFileName;
};

class TVFVariableFonts : public TOwningList<TVFVariableFont> {
public:
    void Assign(const TVFVariableFonts &aSource);
    // Version 1. Reading appends; a newer version is left unread after its
    // version number.
    void LoadFromStream(QIODevice &aStream);
    void SaveToStream(QIODevice &aStream) const;
};

} // namespace vt
