#include "document/ComplexGlyphName.h"

#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/UnicodeNames.h"

namespace vt {

namespace {

// Trims characters up to U+0020 on both ends.
QString TrimName(const QString &aName)
{
    qsizetype first = 0;
    qsizetype last = aName.size();
    while (first < last && aName[first].unicode() <= 0x20)
        ++first;
    while (last > first && aName[last - 1].unicode() <= 0x20)
        --last;
    return aName.mid(first, last - first);
}

const TUnicodeMapping *CodePointInfo(qint32 aCodepoint)
{
    return GlobalUnicodeNames && aCodepoint >= 0 ? GlobalUnicodeNames->GetUnicodeCodePointInfo(aCodepoint) : nullptr;
}

quint32 LanguageTag(const char *aText)
{
    char tag[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; i < 4 && aText[i]; ++i)
        tag[i] = aText[i];
    return TagSignature(tag[0], tag[1], tag[2], tag[3]);
}

} // namespace

TComplexGlyphName::TComplexGlyphName(const QString &aName) : fName(TrimName(aName))
{
    if (fName.startsWith(QLatin1Char('_')))
        return;
    QString rest = fName;
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        fSuffixes = rest.mid(dot + 1).split(QLatin1Char('.'));
        rest.truncate(dot);
    }
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        fScript = rest.mid(dash + 1);
        rest.truncate(dash);
    }
    if (!rest.isEmpty())
        fLigatures = rest.split(QLatin1Char('_'));
}

QString TComplexGlyphName::ToGlyphName(const QString &aBase, const QString &aScript, const QString &aSuffix)
{
    QString name = aBase;
    if (!aScript.isEmpty())
        name += QLatin1Char('-') + aScript;
    if (!aSuffix.isEmpty())
        name += QLatin1Char('.') + aSuffix;
    return name;
}

bool TComplexGlyphName::HasCapSuffix() const
{
    static const QStringList capSuffixes = {QStringLiteral("c2sc"), QStringLiteral("smcp"), QStringLiteral("c2pc"),
                                            QStringLiteral("pcap"), QStringLiteral("pc"),   QStringLiteral("sc")};
    return std::any_of(fSuffixes.begin(), fSuffixes.end(), [](const QString &s) { return capSuffixes.contains(s); });
}

bool TComplexGlyphName::ExpandLigatures()
{
    QStringList components;
    QString script;
    QStringList suffixes = fSuffixes;
    for (const QString &component : fLigatures) {
        QList<qint32> codepoints;
        if (!ParseCodePointsOfName(component, codepoints) || codepoints.isEmpty())
            return false;
        for (qint32 c : codepoints) {
            const QString name = DefaultGlyphName(c);
            if (name.isEmpty())
                return false;
            const TGlyphNameBaseSuffix parts = TGlyphNameBaseSuffix::FromGlyphName(name);
            components.append(parts.Base);
            if (script.isEmpty())
                script = parts.Script;
            if (!parts.SuffixHa.isEmpty())
                suffixes.append(parts.SuffixHa);
        }
    }
    if (fLigatures.isEmpty())
        return false;
    fLigatures = components;
    fScript = script;
    fSuffixes = suffixes;
    return true;
}

bool TComplexGlyphName::ToUpperCase()
{
    if (fLigatures.isEmpty())
        return false;
    QList<qint32> codepoints;
    if (!ParseCodePointsOfName(fLigatures.first(), codepoints) || codepoints.size() != 1)
        return false;
    const TUnicodeMapping *info = CodePointInfo(codepoints.first());
    if (!info || !info->IsLowerCase() || info->UppercaseMapping < 0)
        return false;
    const QString base = TGlyphNameBaseSuffix::FromGlyphName(DefaultGlyphName(info->UppercaseMapping)).Base;
    if (base.isEmpty())
        return false;
    const QString before = fLigatures.first();
    fLigatures.first() = base;
    // The dotted capital I is one letter of its own.
    if (base == QLatin1String("I") && !fSuffixes.isEmpty() && fSuffixes.first() == QLatin1String("dotaccent")) {
        fSuffixes.removeFirst();
        fLigatures = QStringList{QStringLiteral("Idotaccent")};
    }
    return fLigatures.first() != before;
}

bool TComplexGlyphName::AddGlyph(const QString &aName)
{
    const TComplexGlyphName other(aName);
    if (!fScript.isEmpty() && !other.fScript.isEmpty() && fScript != other.fScript)
        return false;
    if (fScript.isEmpty())
        fScript = other.fScript;
    for (const QString &suffix : other.fSuffixes)
        if (!fSuffixes.contains(suffix))
            fSuffixes.append(suffix);
    fLigatures.append(other.fLigatures);
    return true;
}

TGlyphNameBaseSuffix TGlyphNameBaseSuffix::FromGlyphName(const QString &aName)
{
    TGlyphNameBaseSuffix parts;
    parts.Name = aName;
    QString rest = aName;
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        parts.SuffixHa = rest.mid(dot + 1);
        rest.truncate(dot);
    }
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        parts.Script = rest.mid(dash + 1);
        rest.truncate(dash);
    }
    parts.Base = rest;
    return parts;
}

TLigatureDefinition::TLigatureDefinition(const QString &aDefinition)
{
    const QString text = aDefinition.trimmed();
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0) {
        fGlyphName = text;
        return;
    }
    fGlyphName = text.left(equals).trimmed();
    for (const QString &component : text.mid(equals + 1).split(QLatin1Char('+')))
        fComponents.append(component.trimmed());
}

TLoclSuffix::TLoclSuffix(const QString &aSuffix)
{
    if (aSuffix.startsWith(QLatin1String("locl")))
        fLanguages = aSuffix.mid(4).split(QLatin1Char('_'));
}

quint32 ScriptOfLanguageTag(quint32 aLanguageTag)
{
    // The languages written in the Latin script ("KON0" and "SNA0" are tags
    // of their own).
    static const char *const latin[] = {
        "AFR", "AFK", "SQI", "ARG", "AST", "AYM", "EUQ", "BEL", "BBR", "BIS",  "BOS", "BRE", "CAT", "CEB", "CHA",
        "CHR", "COR", "COS", "HRV", "CRE", "CSY", "DAN", "NLD", "FLE", "ENG",  "NTO", "ETI", "FOS", "FJI", "FIN",
        "FRA", "FAN", "FUL", "GAE", "DEU", "FRI", "KIK", "GUA", "HAI", "HAU",  "HAW", "HMO", "HMN", "HUN", "ISL",
        "IDO", "IBO", "ILO", "IND", "INA", "IRI", "IRT", "ITA", "JAV", "KSI",  "RUA", "KON0", "KOK", "KUR", "LAT",
        "LVI", "LAZ", "LIN", "LTH", "LTZ", "MRI", "MLG", "MLY", "MTS", "MNX",  "MAH", "MOL", "NAH", "NAU", "NAV",
        "NDB", "FRI", "NOR", "NSM", "OCI", "ORO", "PAU", "PLK", "PTG", "QUZ",  "ROM", "RMS", "SMO", "STQ", "SCO",
        "SRB", "CPP", "SNA0", "SKY", "SLV", "SML", "NSO", "SOT", "ESP", "SWK", "SVE", "SWZ", "TGL", "THT", "TAT",
        "TET", "TPI", "TGN", "TSG", "TNA", "TRK", "TKM", "TUA", "UZB", "VEN",  "VIT", "VOL", "VRO", "WLN", "WEL",
        "WLF", "XHS", "YBA", "ZZA", "ZUL"};
    quint32 script = cScriptNoTag;
    for (const char *tag : latin)
        if (LanguageTag(tag) == aLanguageTag)
            script = TagSignature('l', 'a', 't', 'n');
    if (aLanguageTag == LanguageTag("ELL"))
        script = TagSignature('g', 'r', 'e', 'k');
    else if (aLanguageTag == LanguageTag("ARA"))
        script = TagSignature('a', 'r', 'a', 'b');
    else if (aLanguageTag == LanguageTag("IWR"))
        script = TagSignature('h', 'e', 'b', 'r');
    else if (aLanguageTag == LanguageTag("SRB") || aLanguageTag == LanguageTag("BGR"))
        script = TagSignature('c', 'y', 'r', 'l');
    return script;
}

QString TUniqueNameList::ForceUniqueName(const QString &aName)
{
    auto asked = fNames.find(aName);
    if (asked == fNames.end()) {
        fNames.insert(aName, 0);
        return aName;
    }
    int counter = asked.value();
    QString name = aName;
    QString candidate;
    do {
        ++counter;
        const QString suffix = QLatin1Char('.') + QString::number(counter);
        if (name.size() + suffix.size() >= 64)
            name.truncate(63 - suffix.size());
        candidate = name + suffix;
    } while (fNames.contains(candidate));
    fNames[aName] = counter;
    fNames.insert(candidate, 0);
    return candidate;
}

} // namespace vt
