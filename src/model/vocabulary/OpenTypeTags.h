// The OpenType layout vocabulary: script, language system and feature tags,
// the built-in registry tables that describe them, the mapping of Unicode
// script names to script tags, the script classifications of the shaping
// engine and the feature builder, and the feature tag list that previews and
// exporters pass around.
#pragma once

#include <QList>
#include <QString>
#include <QByteArray>
#include <cstdint>

namespace vt {

// A tag's four bytes as one 32-bit value, the first character in the lowest
// byte (the in-memory order of the four characters).
constexpr quint32 TagSignature(char a, char b, char c, char d)
{
    return quint32(quint8(a)) | (quint32(quint8(b)) << 8) | (quint32(quint8(c)) << 16) |
           (quint32(quint8(d)) << 24);
}

// Special script values besides real script tags.
constexpr quint32 cScriptUnknown = 0;   // no script known
constexpr quint32 cScriptCommon = 1;    // characters shared by all scripts
constexpr quint32 cScriptInherited = 2; // marks that take the script of their base
constexpr quint32 cScriptNoTag = 4;     // a Unicode script without an OpenType tag
constexpr quint32 cScriptMixed = 8;     // a run of mixed scripts

// The four characters of a signature (byte i of the tag), blanks included.
QString TagSignatureToString(quint32 aSignature);
QByteArray TagSignatureToBytes(quint32 aSignature);

struct TOpenTypeScriptTag {
    quint32 Signature = 0;

    static TOpenTypeScriptTag FromSignature(quint32 v) { return TOpenTypeScriptTag{v}; }
    char Tag(int aIndex) const { return char((Signature >> (8 * aIndex)) & 0xFF); }
    quint32 Script() const { return Signature; }
    bool IsSame(const TOpenTypeScriptTag &aOther) const { return Signature == aOther.Signature; }
    QString ToString() const { return TagSignatureToString(Signature); }
    QByteArray ToAnsiString2() const { return TagSignatureToBytes(Signature); }
    bool operator==(const TOpenTypeScriptTag &) const = default;
};

struct TOpenTypeLanguageTag {
    quint32 Signature = 0; // 0: the default language system

    static TOpenTypeLanguageTag FromSignature(quint32 v) { return TOpenTypeLanguageTag{v}; }
    char Tag(int aIndex) const { return char((Signature >> (8 * aIndex)) & 0xFF); }
    quint32 Language() const { return Signature; }
    bool IsSame(const TOpenTypeLanguageTag &aOther) const { return Signature == aOther.Signature; }
    QString ToWideString() const { return TagSignatureToString(Signature); }
    QByteArray ToAnsiString() const; // "DFLT" for the default language
    bool operator==(const TOpenTypeLanguageTag &) const = default;
};

enum class TFeatureParamGroup { fpgUndefined, fpgOpticalSize, fpgStylisticSet, fpgCharacterVariants };
using enum TFeatureParamGroup;

struct TOpenTypeFeatureTagRec {
    quint32 Signature = 0;

    static TOpenTypeFeatureTagRec FromSignature(quint32 v) { return TOpenTypeFeatureTagRec{v}; }
    char Tag(int aIndex) const { return char((Signature >> (8 * aIndex)) & 0xFF); }
    quint32 Feature() const { return Signature; }
    QByteArray ToAnsiString() const { return TagSignatureToBytes(Signature); }
    QString ToWideString() const { return TagSignatureToString(Signature); }
    TFeatureParamGroup FeatureParamGroup() const;
    // The number of the third and fourth characters (ss05 5, cv12 12), or -1.
    int TagIndex() const;
    bool operator==(const TOpenTypeFeatureTagRec &) const = default;
};

// Rows of the built-in tables (generated): each table opens with the program's own rows
// in their fixed order; tags the public registry knows beyond them follow.
struct TOpenTypeScriptDesc {
    const char16_t *Description;
    const char16_t *ShortName;
    quint32 Script;
};
struct TOpenTypeLanguageDesc {
    const char16_t *Description;
    const char16_t *ShortName;
    quint32 Language;
};
struct TOpenTypeFeatureDesc {
    bool Deprecated;
    const char16_t *Description;
    const char16_t *ShortName;
    quint32 Feature;
};

extern const TOpenTypeScriptDesc OpenTypeScriptTable[];
extern const int OpenTypeScriptTableCount;
extern const TOpenTypeLanguageDesc OpenTypeLanguageTable[];
extern const int OpenTypeLanguageTableCount;
extern const TOpenTypeFeatureDesc OpenTypeFeatureTable[];
extern const int OpenTypeFeatureTableCount;

// Text and tags.
bool IsValidTagText(const QString &aText);
bool TryTextToTag(const QString &aText, quint32 &aTag);
bool TryTextToFeatureTag(const QString &aText, quint32 &aTag);
bool TryTextToLanguageTag(const QString &aText, quint32 &aTag);
bool TryFeatureTagNumber(quint32 aTag, int &aNumber);
QString ScriptTagToText(quint32 aTag);
QString LanguageTagToText(quint32 aTag);
QString FeatureTagToText(quint32 aTag);

// Look-ups in the tables (first match).
QString ScriptTagToDescription(quint32 aTag);
QString ScriptTagToDisplayName(quint32 aTag);
bool IsKnownScriptTag(quint32 aTag);
bool IsValidScriptTag(quint32 aTag);
QString LanguageTagToDescription(quint32 aTag);
QString LanguageTagToShortName(quint32 aTag);
bool IsKnownLanguageTag(quint32 aTag);
bool TryFixLanguageTagCase(quint32 aTag, quint32 &aFixed);
QString FeatureTagToDescription(quint32 aTag);
QString FeatureTagToShortName(quint32 aTag);
bool IsDeprecatedFeature(quint32 aTag);
bool IsKnownFeature(quint32 aTag);

// Script classification.
quint32 ScriptTagFromUnicodeName(const QString &aName);
quint32 IndicScriptTagV2(quint32 aTag);
bool IsNeutralScript(quint32 aScript);
bool IsBasicAlphabetScript(quint32 aScript);
bool UsesComplexPositioning(quint32 aScript);
bool IsRightToLeftScript(quint32 aScript);
bool ScriptMatchesDirection(quint32 aScript, int aDirection);
bool ScriptMatchesComplexGroup(quint32 aScript, quint32 aGlyphScript);
bool ScriptMatchesCursiveGroup(quint32 aScript, quint32 aGlyphScript);
bool ScriptMatches(quint32 aScript, quint32 aGlyphScript, bool aLatinFallback);
quint32 CombineScripts(quint32 a, quint32 b);

// A list of feature tags (plain values).
class TOpenTypeFeatureTagRecList {
public:
    int Count() const { return int(fItems.size()); }
    TOpenTypeFeatureTagRec Item(int aIndex) const { return fItems.at(aIndex); }
    const QList<TOpenTypeFeatureTagRec> &Items() const { return fItems; }
    bool Contains(TOpenTypeFeatureTagRec aTag) const { return fItems.contains(aTag); }
    void Clear() { fItems.clear(); }

    bool AddFeature(TOpenTypeFeatureTagRec aFeatureTag);
    // Adds the tag of a text, nothing when the text is no valid tag text.
    bool AddFeature(const QString &aFeatureText);
    bool RemoveFeature(TOpenTypeFeatureTagRec aFeatureTag);
    void AddAllKnownFeatures();
    void AddDefaultFeatures();
    void AddKernFeature();
    void Assign(const TOpenTypeFeatureTagRecList &aSource);
    void DoInclude(const TOpenTypeFeatureTagRecList &aSource);
    void DoExclude(const TOpenTypeFeatureTagRecList &aSource);
    void LoadFromString(const QString &aString);
    QString SaveToString() const;
    void SortByTag();

private:
    QList<TOpenTypeFeatureTagRec> fItems;
};

// Comma-separated text: items separated by commas (and unquoted blanks),
// quoted items may hold commas and blanks. Shared by the list forms above.
QStringList SplitCommaText(const QString &aText);
QString JoinCommaText(const QStringList &aItems);

} // namespace vt
