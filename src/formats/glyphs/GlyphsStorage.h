// The value tree the Glyphs writer builds before it prints anything: keyed
// numbers, strings, number lists, node lists, nested dictionaries and lists
// of dictionaries. Each value prints itself; a dictionary prints its entries
// sorted by key (ordinal, UTF-16 code units), one per line, without
// indentation, as the Glyphs reader takes them.
#pragma once

#include "framework/utils.exceptions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vt {

class TSingleNameList;
class TVariationAxes;
class TVarCoordinates;

// "0.###": at most three decimals, no trailing zeros, "." whatever the
// locale; a value that rounds to zero prints "0" without a sign.
QString GlyphsNumber(double aValue);
// Bare when every character is a letter, digit, "." or "_" and the first is
// no digit; otherwise quoted with "\\", "\"" and line breaks escaped, so that
// the reader never takes a part of the text for a token of its own.
QString GlyphsQuoted(const QString &aText);

class TGlyphsStorageBase : public TObjectEx {
public:
    explicit TGlyphsStorageBase(const QString &aKey) : fKey(aKey) {}
    const QString &Key() const { return fKey; }
    virtual void ExportValue(QString &aOut) const = 0;
    // key = value;CR LF
    void ExportKeyValue(QString &aOut) const;

private:
    QString fKey;
};

class TGlyphsStorageList;

class TGlyphsDictionaryBase : public TObjectEx {
public:
    TGlyphsDictionaryBase() = default;
    TGlyphsDictionaryBase(const TGlyphsDictionaryBase &) = delete;
    TGlyphsDictionaryBase &operator=(const TGlyphsDictionaryBase &) = delete;
    ~TGlyphsDictionaryBase() override;

    int Count() const { return int(fEntries.size()); }
    const TGlyphsStorageBase *Find(const QString &aKey) const;

    void AddPair(const QString &aKey, const QString &aText);
    void AddPair(const QString &aKey, const char *aText) { AddPair(aKey, QString::fromUtf8(aText)); }
    void AddPair(const QString &aKey, qint64 aValue);
    void AddPair(const QString &aKey, int aValue) { AddPair(aKey, qint64(aValue)); }
    void AddPair(const QString &aKey, bool aValue) { AddPair(aKey, qint64(aValue ? 1 : 0)); }
    void AddPair(const QString &aKey, double aValue);
    void AddPair(const QString &aKey, const QList<qint64> &aValues, bool aAsTuple);
    void AddPairOptional(const QString &aKey, const QString &aText, const QString &aDefault);
    void AddPairOptional(const QString &aKey, qint64 aValue, qint64 aDefault);
    void AddPairOptional(const QString &aKey, bool aValue, bool aDefault);
    void AddPairOptional(const QString &aKey, double aValue, double aDefault);
    // A double list, not as a tuple, only when not empty.
    void AddPairOptional(const QString &aKey, const QList<float> &aValues);
    void AddTuple2(const QString &aKey, double a, double b);
    void AddTuple2(const QString &aKey, qint64 a, qint64 b);
    // Always quoted, only the double quotes escaped: feature code.
    void AddPairBackslash(const QString &aKey, const QString &aText);
    TGlyphsDictionaryBase &AddPairDict(const QString &aKey);
    TGlyphsStorageList &AddPairList(const QString &aKey);
    void AddNodes(const QString &aKey, const QStringList &aNodes);
    // "m%.3d"
    void AddMasterID(const QString &aKey, int aIndex);
    void AddNameValue(const QString &aName, qint64 aValue);
    void AddNameValue(const QString &aName, const QString &aValue);
    // "value": the numbers of the bits set, from bit 0 up, as a list.
    void AddNameValueBits(const QString &aName, quint32 aBits);

    // "{", the entries sorted by key, "}" without a line break.
    void Export(QString &aOut) const;

    static QString MasterID(int aIndex);

protected:
    void add(std::unique_ptr<TGlyphsStorageBase> aEntry) { fEntries.push_back(std::move(aEntry)); }

private:
    std::vector<std::unique_ptr<TGlyphsStorageBase>> fEntries;
};

class TGlyphsStorageInteger final : public TGlyphsStorageBase {
public:
    TGlyphsStorageInteger(const QString &aKey, qint64 aValue) : TGlyphsStorageBase(aKey), Value(aValue) {}
    void ExportValue(QString &aOut) const override;
    qint64 Value;
};

class TGlyphsStorageDouble final : public TGlyphsStorageBase {
public:
    TGlyphsStorageDouble(const QString &aKey, double aValue) : TGlyphsStorageBase(aKey), Value(aValue) {}
    void ExportValue(QString &aOut) const override;
    double Value;
};

class TGlyphsStorageString final : public TGlyphsStorageBase {
public:
    TGlyphsStorageString(const QString &aKey, const QString &aValue) : TGlyphsStorageBase(aKey), Value(aValue) {}
    void ExportValue(QString &aOut) const override;
    QString Value;
};

class TGlyphsStorageStringBackslash final : public TGlyphsStorageBase {
public:
    TGlyphsStorageStringBackslash(const QString &aKey, const QString &aValue)
        : TGlyphsStorageBase(aKey), Value(aValue)
    {
    }
    void ExportValue(QString &aOut) const override;
    QString Value;
};

class TGlyphsStorageIntegers final : public TGlyphsStorageBase {
public:
    TGlyphsStorageIntegers(const QString &aKey, const QList<qint64> &aValues, bool aAsTuple)
        : TGlyphsStorageBase(aKey), fValues(aValues), fAsTuple(aAsTuple)
    {
    }
    void ExportValue(QString &aOut) const override;

private:
    QList<qint64> fValues;
    bool fAsTuple;
};

class TGlyphsStorageDoubles final : public TGlyphsStorageBase {
public:
    TGlyphsStorageDoubles(const QString &aKey, const QList<float> &aValues, bool aAsTuple)
        : TGlyphsStorageBase(aKey), fValues(aValues), fAsTuple(aAsTuple)
    {
    }
    void ExportValue(QString &aOut) const override;

private:
    QList<float> fValues;
    bool fAsTuple;
};

class TGlyphsStorageNodes final : public TGlyphsStorageBase {
public:
    TGlyphsStorageNodes(const QString &aKey, const QStringList &aNodes) : TGlyphsStorageBase(aKey), fNodes(aNodes) {}
    void ExportValue(QString &aOut) const override;

private:
    QStringList fNodes;
};

class TGlyphsStorageDict final : public TGlyphsStorageBase {
public:
    explicit TGlyphsStorageDict(const QString &aKey) : TGlyphsStorageBase(aKey) {}
    void ExportValue(QString &aOut) const override { fDict.Export(aOut); }
    TGlyphsDictionaryBase &Dict() { return fDict; }

private:
    TGlyphsDictionaryBase fDict;
};

class TGlyphsStorageList final : public TGlyphsStorageBase {
public:
    explicit TGlyphsStorageList(const QString &aKey) : TGlyphsStorageBase(aKey) {}
    void ExportValue(QString &aOut) const override;

    int Count() const { return int(fDicts.size()); }
    template <class T = TGlyphsDictionaryBase> T &AddDict()
    {
        auto dict = std::make_unique<T>();
        T &result = *dict;
        fDicts.push_back(std::move(dict));
        return result;
    }
    // A dictionary "key" and "value", only when the value is not empty.
    void AddDictValue(const QString &aKey, const QString &aValue);
    // A dictionary "key" and "values", the entries of the list as
    // "language" ("dflt" for the default one, else the Glyphs code) and
    // "value"; nothing for an empty list. Languages without a code are left out.
    void AddDictValues(const QString &aKey, const TSingleNameList &aNames);
    // "Axis Location": per used axis its name and the coordinate in user units.
    void AddAxisLocation(const TVariationAxes &aAxes, const TVarCoordinates &aCoordinates);

private:
    std::vector<std::unique_ptr<TGlyphsDictionaryBase>> fDicts;
};

// The language of a localized entry as a Glyphs file names it: "dflt" for
// the default language, else the Glyphs code (empty when there is none).
QString GlyphsLanguage(int aLanguageID);

// The printed root as a file: UTF-8 without byte-order mark, CR LF between
// lines, no line break after the last. A file already there is replaced
// only by the whole new one; a failure leaves it as it was and says why.
void SaveGlyphsText(const QString &aText, const QString &aFileName);

} // namespace vt
