// The GSUB and GPOS table readers: one binary table (header, LookupList,
// FeatureList, ScriptList, FeatureVariations) into the one feature set of a
// font. GDEF is read first (its own reader), so that lookup flags find their
// mark attachment classes and mark filtering sets; GSUB, then GPOS, land in
// the same lists: lookups, features, scripts (merged by tag). Each subtable is
// read by its own kind through LoadFromFontStream; reading tolerates damage
// lookup by lookup and never reads outside the table's bytes.
#pragma once

#include "framework/utils.exceptions.h"
#include "layout/OTLFTableReaderException.h"

#include <QList>

#include <functional>
#include <memory>
#include <vector>

namespace vt {

class TAbstractFeatureSetLookup;
class TByteReader;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;
class TOpenTypeFeatureVariation;

// One Lookup record of the table: where its Lookup table starts, the lookup
// made from it (nil when none was made: unknown kinds, failures) and its
// LookupType (the real one for an extension).
class TReaderLookup {
public:
    TReaderLookup(qint64 aOffset, TAbstractFeatureSetLookup *aLookup, int aLookupType)
        : fOffset(aOffset), fLookup(aLookup), fLookupType(aLookupType) {}
    qint64 Offset() const { return fOffset; }
    TAbstractFeatureSetLookup *Lookup() const { return fLookup; }
    int LookupType() const { return fLookupType; }

private:
    qint64 fOffset;
    TAbstractFeatureSetLookup *fLookup;
    int fLookupType;
};

// Entry k stands for lookup index k of the table; the lookups belong to the set.
class TReaderLookupList {
public:
    int Count() const { return int(fItems.size()); }
    const TReaderLookup &Items(int aIndex) const { return fItems.at(size_t(aIndex)); }
    void AddLookup(qint64 aOffset, TAbstractFeatureSetLookup *aLookup, int aLookupType)
    {
        fItems.emplace_back(aOffset, aLookup, aLookupType);
    }
    const TReaderLookup *FindByOffset(qint64 aOffset) const;

private:
    std::vector<TReaderLookup> fItems;
};

class TOpenTypeFeatureSetReader : public TObjectEx {
public:
    // Answers in aContinue whether reading goes on; preset to true.
    using TOnOTLFTableReaderWarning = std::function<void(const QString &aMsg, bool &aContinue)>;

    explicit TOpenTypeFeatureSetReader(TOpenTypeFeatureSet *aFeatureSet);
    ~TOpenTypeFeatureSetReader() override;

    TExceptionClass ExceptionClass() const override { return &ThrowAs<EOTLFTableReaderException>; }
    void SetOnWarning(TOnOTLFTableReaderWarning aHandler) { fOnWarning = std::move(aHandler); }
    const TReaderLookupList &LookupList() const { return fLookupList; }

    // aStream covers the table (nothing beyond it) and stands at its start.
    void LoadFromStream(TByteReader &aStream);

protected:
    virtual void ReadLangSys(TByteReader &aStream, qint64 aStart, TOpenTypeFeatureLanguage &aLanguage);
    virtual void ReadScriptList(TByteReader &aStream, qint64 aStart);
    virtual void ReadScript(TByteReader &aStream, qint64 aStart, TOpenTypeFeatureScript &aScript);
    virtual void ReadFeatureList(TByteReader &aStream, qint64 aStart);
    virtual void ReadFeature(TByteReader &aStream, qint64 aStart, TOpenTypeFeature &aFeature);
    virtual void ReadLookupList(TByteReader &aStream, qint64 aStart);
    virtual void ReadLookup(TByteReader &aStream, qint64 aStart);
    virtual void ReadFeatureVariations(TByteReader &aStream, qint64 aStart);
    virtual void ReadConditionSet(TByteReader &aStream, qint64 aStart, TOpenTypeFeatureVariation &aVariation);
    virtual void ReadFeatureTableSubstitution(TByteReader &aStream, qint64 aStart,
                                              TOpenTypeFeatureVariation &aVariation);
    virtual std::unique_ptr<TAbstractFeatureSetLookup> GetLookupClass(int aType) const = 0;

    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    // Goes to the warning collector and the handler, whose refusal ends the reading.
    void Warning(const QString &aMsg);

private:
    void ReadPart(const std::function<void()> &aRead);
    // Reads the subtables of aLookup at aStart + each offset; failing ones are dropped.
    void ReadSubTables(TByteReader &aStream, TAbstractFeatureSetLookup &aLookup, qint64 aStart,
                       const QList<quint16> &aOffsets);
    // The real lookup behind an extension lookup, its subtables read; nil when
    // its type is unknown. aType receives the real LookupType.
    std::unique_ptr<TAbstractFeatureSetLookup> ReadExtension(TByteReader &aStream, qint64 aStart,
                                                             const QList<quint16> &aOffsets, int &aType);
    void ReadFeatureParams(TByteReader &aStream, qint64 aStart, quint32 aTag);
    void MergeScript(TOpenTypeFeatureScript &aExisting, const TOpenTypeFeatureScript &aNew);
    TOpenTypeFeatureLanguage *TakeLanguage(TOpenTypeFeatureScript &aScript, quint32 aTag);

    TOpenTypeFeatureSet *fFeatureSet;
    qint32 fFeatureOffset = 0;
    qint32 fLookupOffset = 0;
    bool fScriptLangCheck = false;
    TOnOTLFTableReaderWarning fOnWarning;
    TReaderLookupList fLookupList;
};

class TGSUBOpenTypeFeatureSetReader : public TOpenTypeFeatureSetReader {
public:
    using TOpenTypeFeatureSetReader::TOpenTypeFeatureSetReader;

protected:
    std::unique_ptr<TAbstractFeatureSetLookup> GetLookupClass(int aType) const override;
};

class TGPOSOpenTypeFeatureSetReader : public TOpenTypeFeatureSetReader {
public:
    using TOpenTypeFeatureSetReader::TOpenTypeFeatureSetReader;

protected:
    std::unique_ptr<TAbstractFeatureSetLookup> GetLookupClass(int aType) const override;
};

// "___7", "_123": a record index as a tag, for records without a tag of their own.
quint32 MakeIndexTag(int aIndex);

} // namespace vt
