// The shaping trace: a tree that records what shaping did to a glyph run,
// per segment the script and language, the features, their lookups and
// subtables, context rules with their matches, the single actions on glyphs,
// and the messages met on the way. Nodes are numbered in creation order; the
// run's break point compares those numbers (BreakPointState). The designer
// owns the icon image list; only the numbers are fixed here.
#pragma once

#include "framework/utils.exceptions.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace vt {

class TGlyphRun;
class TOpenTypeFeature;
class TOpenTypeFeatureVariation;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureLanguage;
class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TOTLFDebugActions;

enum TBreakPointState { bpsNone, bpsProcessed, bpsAtBreakPoint, bpsIgnored };
enum TOTLFDebugMessageType { dmtPlain, dmtInfo, dmtHint, dmtWarning, dmtError };

constexpr int kLayoutIconBase = 180;
constexpr int kWarningIcon = 158;

class TOTLFDebugBase : public TObjectEx {
public:
    // With a run the node takes the run's next trace number; without one it
    // has none (-1) until it is given one.
    explicit TOTLFDebugBase(TGlyphRun *aRoot, bool aNumbered = true);

    TGlyphRun *Root() const { return fRoot; }
    TOTLFDebugActions *Parent() const { return fParent; }
    int InternalIndex() const { return fInternalIndex; }

    virtual QString DisplayName() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual void RemoveUnused() = 0;
    virtual int GetIcon() const { return -1; }
    TBreakPointState BreakPointState() const;

protected:
    friend class TOTLFDebugActions;
    void Number();

    TGlyphRun *fRoot;
    TOTLFDebugActions *fParent = nullptr;
    int fInternalIndex = -1;
};

using TOTLFDebugBases = std::vector<std::unique_ptr<TOTLFDebugBase>>;

class TOTLFDebugActions : public TOTLFDebugBase {
public:
    using TOTLFDebugBase::TOTLFDebugBase;

    const TOTLFDebugBases &Actions() const { return fActions; }
    bool IsEmpty() const override;
    void RemoveUnused() override;
    // Drops every child. The program hands the old list to the deferred-free
    // collector; nothing else holds the nodes, so they go at once here.
    void Clear() { fActions.clear(); }
    template <class T> T *Append(std::unique_ptr<T> aNode)
    {
        aNode->fParent = this;
        T *node = aNode.get();
        fActions.push_back(std::move(aNode));
        return node;
    }
    void StoreInformation(const QString &aInfo, TOTLFDebugMessageType aMessageType, bool aInsert);
    void StoreRootPlain(const QString &aInfo) { StoreInformation(aInfo, dmtPlain, false); }

protected:
    TOTLFDebugBases fActions;
};

class TOTLFDebugRoot : public TOTLFDebugActions {
public:
    explicit TOTLFDebugRoot(TGlyphRun *aRoot) : TOTLFDebugActions(aRoot, false) {}
    QString DisplayName() const override { return QStringLiteral("Glyph Run"); }
};

class TOTLFDebugGeneric : public TOTLFDebugActions {
public:
    TOTLFDebugGeneric(TGlyphRun *aRoot, const QString &aDisplayName)
        : TOTLFDebugActions(aRoot), fDisplayName(aDisplayName) {}
    QString DisplayName() const override { return fDisplayName; }

private:
    QString fDisplayName;
};

class TOTLFDebugInfo : public TOTLFDebugBase {
public:
    TOTLFDebugInfo(TGlyphRun *aRoot, const QString &aInfo, TOTLFDebugMessageType aType)
        : TOTLFDebugBase(aRoot), fInfo(aInfo), fMessageType(aType) {}
    QString DisplayName() const override;
    bool IsEmpty() const override { return false; }
    void RemoveUnused() override {}
    int GetIcon() const override;
    TOTLFDebugMessageType MessageType() const { return fMessageType; }

private:
    QString fInfo;
    TOTLFDebugMessageType fMessageType;
};

class TOTLFDebugFeature : public TOTLFDebugActions {
public:
    TOTLFDebugFeature(TGlyphRun *aRoot, TOpenTypeFeature *aSource, TOpenTypeFeature *aTarget);
    TOpenTypeFeature *SourceFeature() const { return fSourceFeature; }
    TOpenTypeFeature *TargetFeature() const { return fTargetFeature; }
    QString DisplayName() const override;
    int GetIcon() const override { return kLayoutIconBase + 2; }

private:
    TOpenTypeFeature *fSourceFeature;
    TOpenTypeFeature *fTargetFeature;
};

class TOTLFDebugLookup : public TOTLFDebugActions {
public:
    TOTLFDebugLookup(TGlyphRun *aRoot, TAbstractFeatureSetLookup *aLookup, int aSequence)
        : TOTLFDebugActions(aRoot), fLookup(aLookup), fSequence(aSequence) {}
    TAbstractFeatureSetLookup *Lookup() const { return fLookup; }
    int Sequence() const { return fSequence; }
    QString DisplayName() const override;
    int GetIcon() const override;

private:
    TAbstractFeatureSetLookup *fLookup;
    int fSequence;
};

class TOTLFDebugLookupSub : public TOTLFDebugActions {
public:
    TOTLFDebugLookupSub(TGlyphRun *aRoot, TAbstractFeatureSetLookupSub *aLookupSub)
        : TOTLFDebugActions(aRoot), fLookupSub(aLookupSub) {}
    TAbstractFeatureSetLookupSub *LookupSub() const { return fLookupSub; }
    QString DisplayName() const override;

private:
    TAbstractFeatureSetLookupSub *fLookupSub;
};

class TOTLFDebugActionRuleMatch : public TOTLFDebugActions {
public:
    TOTLFDebugActionRuleMatch(TGlyphRun *aRoot, const QString &aInfo) : TOTLFDebugActions(aRoot), fInfo(aInfo) {}
    QString DisplayName() const override { return fInfo; }
    bool IsEmpty() const override { return false; }

private:
    QString fInfo;
};

// A context rule being applied; aRuleName is the rule's display name.
class TOTLFDebugContextRule : public TOTLFDebugActions {
public:
    TOTLFDebugContextRule(TGlyphRun *aRoot, const QString &aRuleName, bool aReverse)
        : TOTLFDebugActions(aRoot), fRuleName(aRuleName), fFromReverseChaining(aReverse) {}
    QString DisplayName() const override;
    const QString &RuleName() const { return fRuleName; }
    bool FromReverseChaining() const { return fFromReverseChaining; }

    TOTLFDebugLookup *fLastLookup = nullptr;
    TOTLFDebugLookupSub *fLastLookupSub = nullptr;
    TOTLFDebugActionRuleMatch *fLastRuleMatch = nullptr;

private:
    QString fRuleName;
    bool fFromReverseChaining;
};

// A feature variation; aName and aConditions are their display names.
class TOTLFDebugVariation : public TOTLFDebugActions {
public:
    TOTLFDebugVariation(TGlyphRun *aRoot, const QString &aName, const QString &aConditions,
                        const TOpenTypeFeatureVariation *aVariation = nullptr)
        : TOTLFDebugActions(aRoot), fName(aName), fConditions(aConditions), fVariation(aVariation) {}
    QString DisplayName() const override;
    // The variation that applied, for a viewer that shows it; may be null.
    const TOpenTypeFeatureVariation *Variation() const { return fVariation; }

private:
    QString fName;
    QString fConditions;
    const TOpenTypeFeatureVariation *fVariation;
};

class TOTLFDebugVariationSubstitution : public TOTLFDebugActions {
public:
    TOTLFDebugVariationSubstitution(TGlyphRun *aRoot, TOpenTypeFeature *aFrom, TOpenTypeFeature *aTo)
        : TOTLFDebugActions(aRoot), fFeatureFrom(aFrom), fFeatureTo(aTo) {}
    QString DisplayName() const override;
    bool IsEmpty() const override { return false; }

private:
    TOpenTypeFeature *fFeatureFrom;
    TOpenTypeFeature *fFeatureTo;
};

// Actions are leaves that say what a lookup did to glyphs; the glyphs are
// kept by name so the text stays right after the glyphs are replaced.
class TOTLFDebugActionBase : public TOTLFDebugBase {
public:
    using TOTLFDebugBase::TOTLFDebugBase;
    bool IsEmpty() const override { return false; }
    void RemoveUnused() override {}
};

class TOTLFDebugActionSingle : public TOTLFDebugActionBase {
public:
    TOTLFDebugActionSingle(TGlyphRun *aRoot, int aIndex, const QString &aGlyph, const QString &aInfo)
        : TOTLFDebugActionBase(aRoot), fIndex(aIndex), fGlyph(aGlyph), fInfo(aInfo) {}
    QString DisplayName() const override;
    const QString &Glyph() const { return fGlyph; }

private:
    int fIndex;
    QString fGlyph;
    QString fInfo;
};

class TOTLFDebugActionPair : public TOTLFDebugActionBase {
public:
    TOTLFDebugActionPair(TGlyphRun *aRoot, int aIndex, int aNextIndex, const QString &aFirst,
                         const QString &aSecond, const QString &aInfo)
        : TOTLFDebugActionBase(aRoot), fIndex(aIndex), fNextIndex(aNextIndex), fGlyphFirst(aFirst),
          fGlyphSecond(aSecond), fInfo(aInfo) {}
    QString DisplayName() const override;
    const QString &GlyphFirst() const { return fGlyphFirst; }
    const QString &GlyphSecond() const { return fGlyphSecond; }

private:
    int fIndex;
    int fNextIndex;
    QString fGlyphFirst;
    QString fGlyphSecond;
    QString fInfo;
};

class TOTLFDebugActionMark : public TOTLFDebugActionBase {
public:
    TOTLFDebugActionMark(TGlyphRun *aRoot, int aIndex, int aNextIndex, const QString &aFirst,
                         const QString &aSecond, int aComponentIndex, const QString &aInfo)
        : TOTLFDebugActionBase(aRoot), fIndex(aIndex), fNextIndex(aNextIndex), fGlyphFirst(aFirst),
          fGlyphSecond(aSecond), fComponentIndex(aComponentIndex), fInfo(aInfo) {}
    QString DisplayName() const override;
    const QString &GlyphFirst() const { return fGlyphFirst; }
    const QString &GlyphSecond() const { return fGlyphSecond; }

private:
    int fIndex;
    int fNextIndex;
    QString fGlyphFirst;
    QString fGlyphSecond;
    int fComponentIndex;
    QString fInfo;
};

class TOTLFDebugActionSubstitution : public TOTLFDebugActionBase {
public:
    TOTLFDebugActionSubstitution(TGlyphRun *aRoot, int aIndex, const QString &aInput, const QString &aOutput)
        : TOTLFDebugActionBase(aRoot), fIndex(aIndex), fInput(aInput), fOutput(aOutput) {}
    QString DisplayName() const override;
    const QString &Input() const { return fInput; }
    const QString &Output() const { return fOutput; }

private:
    int fIndex;
    QString fInput;
    QString fOutput;
};

// The actions that touched one glyph (not owned).
class TOTLFDebugActionList : public QList<TOTLFDebugActionBase *> {
public:
    bool Involve(const TOTLFDebugBase *aNode) const;
};

// The recorder of one segment. Messages go into the node that is current:
// inside an open context rule its last subtable, lookup or the rule itself;
// otherwise the last subtable, lookup, feature or this node.
class TOTLFDebugData : public TOTLFDebugActions {
public:
    explicit TOTLFDebugData(TGlyphRun *aRoot) : TOTLFDebugActions(aRoot, false) {}

    QString DisplayName() const override;
    int GetIcon() const override { return kLayoutIconBase + 1; }
    TOpenTypeFeatureScript *Script() const { return fScript; }
    TOpenTypeFeatureLanguage *Language() const { return fLanguage; }

    // Takes the run's next number when the segment's shaping starts.
    void Start() { Number(); }
    void StoreScriptLanguage(TOpenTypeFeatureScript *aScript, TOpenTypeFeatureLanguage *aLanguage,
                             quint32 aClusterScript);
    void StoreFeature(TOpenTypeFeature *aSource, TOpenTypeFeature *aTarget = nullptr);
    void StoreLookup(TAbstractFeatureSetLookup *aLookup, int aSequence = -1);
    void StoreLookupDone();
    void StoreLookupSub(TAbstractFeatureSetLookupSub *aLookupSub);
    void StoreBeginContextRule(const QString &aRuleName);
    void StoreBeginContextRuleRev();
    void StoreEndContextRule();
    void StoreRuleMatch(const QString &aInfo);
    void StoreVariation(const QString &aName, const QString &aConditions,
                        const TOpenTypeFeatureVariation *aVariation = nullptr);
    void StoreVariationSubstitution(TOpenTypeFeature *aFrom, TOpenTypeFeature *aTo);

    // Each answers the new action, or stores an error and answers none.
    TOTLFDebugActionBase *StoreSingle(int aIndex, const QString &aGlyph, const QString &aInfo);
    TOTLFDebugActionBase *StorePair(int aIndex, int aNextIndex, const QString &aFirst, const QString &aSecond,
                                    const QString &aInfo);
    TOTLFDebugActionBase *StoreMark(int aIndex, int aNextIndex, const QString &aFirst, const QString &aSecond,
                                    int aComponentIndex, const QString &aInfo);
    TOTLFDebugActionBase *StoreSubstitution(int aIndex, const QString &aInput, const QString &aOutput);

    void StoreError(const QString &aInfo) { StoreMessage(aInfo, dmtError); }
    void StoreWarning(const QString &aInfo) { StoreMessage(aInfo, dmtWarning); }
    void StoreInfo(const QString &aInfo) { StoreMessage(aInfo, dmtInfo); }
    void StorePlain(const QString &aInfo) { StoreMessage(aInfo, dmtPlain); }
    void StoreNormalization(const QString &aInfo) { StoreGroup(fNormalization, "Normalization", aInfo); }
    void StoreInvalidCombiningMarks(const QString &aInfo)
    {
        StoreGroup(fInvalidCombiningMarks, "Invalid mark combinations", aInfo);
    }
    void StoreCharacterLevelMirroring(const QString &aInfo)
    {
        StoreGroup(fCharacterLevelMirroring, "Character Level Mirroring", aInfo);
    }

    // The tag of the source feature of the last feature node, 0 for none.
    quint32 CurrentFeatureTag() const;

private:
    TOTLFDebugActions *Current() const;
    TOTLFDebugActions *CurrentSubtable() const;
    // Plain messages: with the trace off they go nowhere.
    void StoreMessage(const QString &aInfo, TOTLFDebugMessageType aType);
    void StoreGroup(TOTLFDebugGeneric *&aGroup, const char *aTitle, const QString &aInfo);
    TOTLFDebugActionBase *StoreAction(std::unique_ptr<TOTLFDebugActionBase> aAction, const char *aError);

    TOpenTypeFeatureScript *fScript = nullptr;
    TOpenTypeFeatureLanguage *fLanguage = nullptr;
    quint32 fClusterScript = 0;
    quint32 fCurrentFeatureTag = 0;
    TOTLFDebugFeature *fLastFeature = nullptr;
    TOTLFDebugLookup *fLastLookup = nullptr;
    TOTLFDebugLookupSub *fLastLookupSub = nullptr;
    TOTLFDebugContextRule *fLastContextRule = nullptr;
    TOTLFDebugVariation *fLastVariation = nullptr;
    TOTLFDebugGeneric *fNormalization = nullptr;
    TOTLFDebugGeneric *fInvalidCombiningMarks = nullptr;
    TOTLFDebugGeneric *fCharacterLevelMirroring = nullptr;
    QList<TOTLFDebugContextRule *> fStack;
};

} // namespace vt
