// The data a node of the feature tree carries: a category (a view's own node
// or a plain heading) or one object of the feature set. Every reference is a
// plain pointer into the feature set, which the tree is rebuilt from after
// each change; nodes own none of the objects they show.
#pragma once

#include "framework/utils.exceptions.h"

#include <QString>

namespace vt {

class TAbstractFeatureSetLookup;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;
class TOpenTypeFeatureVariation;

namespace otdesigner {

// Icons are indexes into the shared 16-pixel icon list: the base plus a code
// (a lookup's code comes with its kind, LookupKindIconIndex).
inline constexpr int kFeatureTreeIconBase = 180;
inline constexpr int kIconCodeScript = 0;
inline constexpr int kIconCodeLanguage = 1;
inline constexpr int kIconCodeFeature = 2;
inline constexpr int kIconCodeVariation = 16;

class TAbstractNodeData : public TObjectEx {
public:
    bool Ignore() const { return fIgnore; }
    void SetIgnore(bool aValue) { fIgnore = aValue; }

    // Index into the shared icon list, -1 for none.
    virtual int GetIcon() const = 0;
    virtual QString GetDisplayName() const = 0;
    virtual bool GetShowBold() const { return false; }

private:
    bool fIgnore = false;
};

class TCategoryNodeData : public TAbstractNodeData {
public:
    explicit TCategoryNodeData(const QString &aName) : fName(aName) {}
    void SetName(const QString &aName) { fName = aName; }
    int GetIcon() const override { return -1; }
    QString GetDisplayName() const override { return fName; }

private:
    QString fName;
};

// Marks a view's own category node; the view is the data.
class TRootCategoryNodeData : public TCategoryNodeData {
public:
    using TCategoryNodeData::TCategoryNodeData;
};

// The base of every node that stands for an object of the feature set.
class TFeatureSetNode : public TAbstractNodeData {};

class TScriptNodeData : public TFeatureSetNode {
public:
    explicit TScriptNodeData(TOpenTypeFeatureScript *aScript) : fScript(aScript) {}
    TOpenTypeFeatureScript *Script() const { return fScript; }
    int GetIcon() const override { return kFeatureTreeIconBase + kIconCodeScript; }
    QString GetDisplayName() const override;

private:
    TOpenTypeFeatureScript *fScript;
};

class TLanguageNodeData : public TFeatureSetNode {
public:
    explicit TLanguageNodeData(TOpenTypeFeatureLanguage *aLanguage) : fLanguage(aLanguage) {}
    TOpenTypeFeatureLanguage *Language() const { return fLanguage; }
    int GetIcon() const override { return kFeatureTreeIconBase + kIconCodeLanguage; }
    QString GetDisplayName() const override;
    bool GetShowBold() const override;

private:
    TOpenTypeFeatureLanguage *fLanguage;
};

// The language is empty in the Features view.
class TFeatureNodeData : public TFeatureSetNode {
public:
    TFeatureNodeData(TOpenTypeFeature *aFeature, TOpenTypeFeatureLanguage *aLanguage)
        : fFeature(aFeature), fLanguage(aLanguage) {}
    TOpenTypeFeature *Feature() const { return fFeature; }
    TOpenTypeFeatureLanguage *Language() const { return fLanguage; }
    int GetIcon() const override { return kFeatureTreeIconBase + kIconCodeFeature; }
    QString GetDisplayName() const override;

private:
    TOpenTypeFeature *fFeature;
    TOpenTypeFeatureLanguage *fLanguage;
};

// The feature is empty in the Lookups view; the feature set is given there only.
class TLookupNodeData : public TFeatureSetNode {
public:
    TLookupNodeData(TAbstractFeatureSetLookup *aLookup, TOpenTypeFeatureSet *aFeatureSet, TOpenTypeFeature *aFeature)
        : fLookup(aLookup), fFeatureSet(aFeatureSet), fFeature(aFeature) {}
    TAbstractFeatureSetLookup *Lookup() const { return fLookup; }
    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    TOpenTypeFeature *Feature() const { return fFeature; }
    void ReplaceLookup(TAbstractFeatureSetLookup *aLookupNew) { fLookup = aLookupNew; }
    int GetIcon() const override;
    QString GetDisplayName() const override;

private:
    TAbstractFeatureSetLookup *fLookup;
    TOpenTypeFeatureSet *fFeatureSet;
    TOpenTypeFeature *fFeature;
};

class TVariationNodeData : public TFeatureSetNode {
public:
    explicit TVariationNodeData(TOpenTypeFeatureVariation *aVariation) : fVariation(aVariation) {}
    TOpenTypeFeatureVariation *Variation() const { return fVariation; }
    int GetIcon() const override { return kFeatureTreeIconBase + kIconCodeVariation; }
    QString GetDisplayName() const override;

private:
    TOpenTypeFeatureVariation *fVariation;
};

} // namespace otdesigner
} // namespace vt
