#include "document/utils.loop.h"

#include "layout/GlyphClass.h"

#include "model/vocabulary/AdobeGlyphListUnit.h"
#include "model/vocabulary/FontDataTypes.names.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace vt {

namespace {

constexpr int kMaxExpandedNames = 9999;

const char *const kDigitNames[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// A name split for the hexadecimal rules: the suffix from the first dot on,
// a prefix of aPrefixLength characters of the part before it, and the rest.
struct TPrefixedName {
    QString fPrefix;
    QString fRest;
    QString fSuffix;

    TPrefixedName(const QString &aName, int aPrefixLength)
    {
        const qsizetype dot = aName.indexOf(u'.');
        const QString part = dot < 0 ? aName : aName.left(dot);
        fSuffix = dot < 0 ? QString() : aName.mid(dot);
        fPrefix = part.left(aPrefixLength);
        fRest = part.mid(aPrefixLength);
    }
};

// A hexadecimal text as a number; -1 when it does not read or does not fit.
qint32 hexValue(const QString &aText)
{
    if (aText.isEmpty() || aText.size() > 8)
        return -1;
    for (const QChar c : aText)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
            return -1;
    const qint64 value = aText.toLongLong(nullptr, 16);
    return value > 0x7FFFFFFF ? -1 : qint32(value);
}

// A decimal text as a number; -1 when it does not read or does not fit.
qint32 decimalValue(const QString &aText)
{
    if (aText.isEmpty() || aText.size() > 9)
        return -1;
    for (const QChar c : aText)
        if (c < u'0' || c > u'9')
            return -1;
    return aText.toInt();
}

// No surrogate code point may be generated: the range lies wholly below
// 0xD800 or wholly from 0xE000 on.
bool validCodePointRange(qint32 aFirst, qint32 aLast, qint32 aLimit)
{
    if (aFirst < 0 || aLast < aFirst || aLast > aLimit)
        return false;
    return aLast < 0xD800 || aFirst >= 0xE000;
}

// Rules 1 to 4: uniXXXX (limit 0xFFFF, four digits), and uX, $X and 0xX
// (limit 0x10FFFF, the last value's digits, at least four).
bool detectHex(const QString &aFirst, const QString &aLast, int aPrefixLength, const QString &aPrefix,
               bool aBothPrefixed, qint32 aLimit, TLoopInfo &aInfo)
{
    const TPrefixedName first(aFirst, aPrefixLength), last(aLast, aPrefixLength);
    if (first.fPrefix != aPrefix || (aBothPrefixed && last.fPrefix != aPrefix) || first.fSuffix != last.fSuffix)
        return false;
    const qint32 from = hexValue(first.fRest), to = hexValue(last.fRest);
    if (!validCodePointRange(from, to, aLimit))
        return false;
    aInfo.vLoopType = ltHex;
    aInfo.vFirst = from;
    aInfo.vLast = to;
    aInfo.vBefore = first.fPrefix;
    aInfo.vAfter = first.fSuffix;
    aInfo.vLength = aBothPrefixed ? 4 : std::max<qint32>(4, qint32(QString::number(to, 16).size()));
    return true;
}

// Rule 5: letters, numbers and digit words, all with an equal dot suffix.
bool detectPlain(const QString &aFirst, const QString &aLast, TLoopInfo &aInfo)
{
    const qsizetype firstDot = aFirst.indexOf(u'.'), lastDot = aLast.indexOf(u'.');
    const QString firstPart = firstDot < 0 ? aFirst : aFirst.left(firstDot);
    const QString lastPart = lastDot < 0 ? aLast : aLast.left(lastDot);
    const QString firstSuffix = firstDot < 0 ? QString() : aFirst.mid(firstDot);
    if (firstSuffix != (lastDot < 0 ? QString() : aLast.mid(lastDot)))
        return false;
    aInfo.vAfter = firstSuffix;
    if (firstPart.isEmpty() || lastPart.isEmpty())
        return false;
    if (firstPart.size() == 1 && lastPart.size() == 1) {
        aInfo.vLength = 1;
        aInfo.vFirst = firstPart[0].unicode();
        aInfo.vLast = lastPart[0].unicode();
        if (aInfo.vLast >= aInfo.vFirst)
            aInfo.vLoopType = ltChar;
        return aInfo.vLoopType != ltNone;
    }
    if (firstPart.size() == lastPart.size()) {
        aInfo.vLength = qint32(firstPart.size());
        aInfo.vFirst = decimalValue(firstPart);
        aInfo.vLast = decimalValue(lastPart);
        if (aInfo.vFirst >= 0 && aInfo.vFirst <= aInfo.vLast) {
            aInfo.vLoopType = ltNumber;
            return true;
        }
    }
    aInfo.vFirst = DigitFromName(firstPart);
    aInfo.vLast = DigitFromName(lastPart);
    if (aInfo.vFirst >= 0 && aInfo.vFirst <= aInfo.vLast)
        aInfo.vLoopType = ltDigit;
    return aInfo.vLoopType != ltNone;
}

// The name the glyph-name list gives the glyph: a name with a Unicode value
// (A, uni0041, u0041) becomes the list's name for it, its suffix kept. The
// list's names are indexed once per text: a text of thousands of names
// would otherwise search the whole list once per name.
class TNameNormaliser {
public:
    QString Normalised(const QString &aName)
    {
        if (!GlobalGlyphList)
            return aName;
        const qsizetype dot = aName.indexOf(u'.');
        const qint32 value = UnicodeValue(dot < 0 ? aName : aName.left(dot));
        if (value < 0)
            return aName;
        const QString name = GlobalGlyphList->GetGlyphNameEx(value);
        return dot < 0 ? name : name + aName.mid(dot);
    }

private:
    // As the list's GetUnicodeValue: its first entry of the name, else the
    // code point the name spells.
    qint32 UnicodeValue(const QString &aName)
    {
        if (fCodepoints.isEmpty())
            for (int i = GlobalGlyphList->GetCount() - 1; i >= 0; --i)
                fCodepoints.insert(GlobalGlyphList->GetItem(i)->GlyphName, GlobalGlyphList->GetItem(i)->Codepoint);
        const auto found = fCodepoints.constFind(aName);
        return found != fCodepoints.constEnd() ? *found : CodePointOfPrefixedName(aName);
    }

    QHash<QString, qint32> fCodepoints;
};

class TGlyphNameReader {
public:
    TGlyphNameReader(const QString &aText, QStringList &aList) : fText(aText), fList(aList)
    {
        for (QChar &c : fText)
            if (c == QChar(8) || c == u'\t' || c == u'\n' || c == u'\r' || c == u',')
                c = u' ';
        fList.clear();
    }

    // The next item: false at the end of the text; aMark for the range mark.
    bool Next(QString &aItem, bool &aMark)
    {
        aItem.clear();
        aMark = false;
        while (fPos < fText.size() && fText[fPos] <= u' ')
            ++fPos;
        if (fPos >= fText.size())
            return false;
        if (fText[fPos] == u'"')
            return ReadQuoted(aItem);
        if (fText[fPos] == u'-') {
            aMark = true;
            ++fPos;
            return true;
        }
        qsizetype end = fPos;
        while (end < fText.size() && fText[end] != u' ' && fText[end] != u'-')
            ++end;
        aItem = fText.mid(fPos, end - fPos).replace(u'|', u'-');
        fPos = end < fText.size() && fText[end] == u' ' ? end + 1 : end;
        return true;
    }

    // False once the list holds more names than allowed.
    bool Add(const QString &aText)
    {
        const QString text = aText.trimmed();
        const QString name = text.left(text.indexOf(u'=')).trimmed();
        if (name.isEmpty())
            return true;
        const QString normalised = fNormaliser.Normalised(name);
        if (!fNormalised.contains(normalised)) {
            fNormalised.insert(normalised);
            fList << text;
        }
        return fList.size() <= kMaxExpandedNames;
    }

private:
    // A doubled quote inside the quotes is one quote of the name, the way
    // QuoteGlyphName writes it. Without a closing quote the opening one is
    // dropped and the read yields no item.
    bool ReadQuoted(QString &aItem)
    {
        QString name;
        for (qsizetype i = fPos + 1; i < fText.size(); ++i) {
            if (fText[i] != u'"') {
                name += fText[i];
            } else if (i + 1 < fText.size() && fText[i + 1] == u'"') {
                name += u'"';
                ++i;
            } else {
                aItem = name.trimmed();
                fPos = i + 1;
                return true;
            }
        }
        ++fPos;
        return true;
    }

    QString fText;
    QStringList &fList;
    QSet<QString> fNormalised;
    TNameNormaliser fNormaliser;
    qsizetype fPos = 0;
};

} // namespace

QString TLoopInfo::Name(qint32 aValue) const
{
    QString varying;
    switch (vLoopType) {
    case ltChar:
        varying = QChar(char16_t(aValue));
        break;
    case ltDigit:
        varying = DigitName(QChar(char16_t(aValue)));
        break;
    case ltNumber:
        varying = QStringLiteral("%1").arg(aValue, vLength, 10, QChar(u'0'));
        break;
    case ltHex:
        varying = QStringLiteral("%1").arg(aValue, vLength, 16, QChar(u'0')).toUpper();
        break;
    case ltNone:
        break;
    }
    return vBefore + varying + vAfter;
}

bool DetectLoop(const QString &aFirst, const QString &aLast, TLoopInfo &aInfo)
{
    aInfo.Init();
    const bool long4 = aFirst.size() > 4 && aLast.size() > 4;
    if (long4 && detectHex(aFirst, aLast, 3, QStringLiteral("uni"), true, 0xFFFF, aInfo))
        return true;
    if (long4 && detectHex(aFirst, aLast, 1, QStringLiteral("u"), false, 0x10FFFF, aInfo))
        return true;
    if (detectHex(aFirst, aLast, 1, QStringLiteral("$"), false, 0x10FFFF, aInfo))
        return true;
    if (detectHex(aFirst, aLast, 2, QStringLiteral("0x"), false, 0x10FFFF, aInfo))
        return true;
    return detectPlain(aFirst, aLast, aInfo);
}

QString DigitName(QChar aChar)
{
    if (aChar < u'0' || aChar > u'9')
        return {};
    return QString::fromLatin1(kDigitNames[aChar.unicode() - u'0']);
}

int DigitFromName(const QString &aName)
{
    for (int digit = 0; digit < 10; ++digit)
        if (aName == QLatin1String(kDigitNames[digit]))
            return u'0' + digit;
    return -1;
}

bool ExpandGlyphRanges(const QString &aStrings, QStringList &aList, bool aRanges)
{
    TGlyphNameReader reader(aStrings, aList);
    QString pending, item, end;
    bool mark = false, endMark = false;
    while (reader.Next(item, mark)) {
        if (!mark) {
            if (item.isEmpty())
                continue;
            if (!pending.isEmpty() && !reader.Add(pending))
                return false;
            pending = item;
            continue;
        }
        if (!reader.Next(end, endMark))
            end.clear();
        TLoopInfo info;
        if (aRanges && DetectLoop(pending, end, info)) {
            for (qint32 value = info.vFirst; value <= info.vLast; ++value)
                if (!reader.Add(info.Name(value)))
                    return false;
        } else if (!reader.Add(pending + u'-' + end)) {
            return false;
        }
        pending.clear();
    }
    return pending.isEmpty() || reader.Add(pending);
}

bool ExpandGlyphRanges(const QStringList &aStrings, QStringList &aList, bool aRanges)
{
    return ExpandGlyphRanges(aStrings.join(QStringLiteral("\r\n")), aList, aRanges);
}

namespace {

// Runs over aCount names read through aName; aHex: hexadecimal runs count.
bool findRun(int aCount, const std::function<QString(int)> &aName, int aStart, bool aHex, TLoopRun &aRun)
{
    aRun = TLoopRun();
    TLoopInfo info, previous;
    const QString first = aStart < aCount ? aName(aStart) : QString();
    // The names already compared with the range of the same kind, start and
    // form; only a longer range's new names need comparing then.
    int compared = 0;
    for (int i = aStart + 2; i < aCount; ++i) {
        if (!DetectLoop(first, aName(i), info) || info.vLast - info.vFirst != i - aStart ||
            (!aHex && info.vLoopType == ltHex))
            break;
        if (info.vLoopType != previous.vLoopType || info.vFirst != previous.vFirst ||
            info.vLength != previous.vLength || info.vBefore != previous.vBefore || info.vAfter != previous.vAfter)
            compared = 0;
        for (; compared <= i - aStart; ++compared)
            if (info.Name(info.vFirst + compared) != aName(aStart + compared))
                return aRun.fKind != ltNone;
        aRun = {info.vLoopType, i};
        previous = info;
    }
    return aRun.fKind != ltNone;
}

} // namespace

bool FindRangeRunEnd(const QStringList &aList, int aStart, TLoopRun &aRun)
{
    return findRun(int(aList.size()), [&aList](int aIndex) { return aList[aIndex]; }, aStart, true, aRun);
}

bool FindRangeRunEnd(const TGlyphClass &aClass, const std::function<QString(int)> &aGlyphName, int aStart,
                     TLoopRun &aRun)
{
    const QList<int> &glyphs = aClass.Glyphs();
    return findRun(
        int(glyphs.size()), [&](int aIndex) { return aGlyphName(glyphs[aIndex]); }, aStart, false, aRun);
}

QStringList GlyphClassMembersWithRanges(const TGlyphClass &aClass, const std::function<QString(int)> &aGlyphName,
                                        const std::function<QString(int)> &aWrittenName)
{
    QStringList members;
    const QList<int> &glyphs = aClass.Glyphs();
    for (int i = 0; i < glyphs.size(); ++i) {
        TLoopRun run;
        if (FindRangeRunEnd(aClass, aGlyphName, i, run) && run.fLast > i) {
            members << aWrittenName(glyphs[i]) + u'-' + aWrittenName(glyphs[run.fLast]);
            i = run.fLast;
        } else {
            members << aWrittenName(glyphs[i]);
        }
    }
    return members;
}

QString CompressToRanges(const QStringList &aList)
{
    QStringList parts;
    for (int i = 0; i < aList.size(); ++i) {
        TLoopRun run;
        parts << QuoteGlyphName(aList[i]);
        if (!FindRangeRunEnd(aList, i, run))
            continue;
        parts.last() += u'-' + QuoteGlyphName(aList[run.fLast]);
        i = run.fLast;
    }
    return parts.join(u' ');
}

QString QuoteGlyphName(const QString &aName)
{
    const bool plain = std::all_of(aName.begin(), aName.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' ||
               c == u'_' || c == u'+' || c == u'=';
    });
    if (plain)
        return aName;
    return QStringLiteral("\"") + QString(aName).replace(u'"', QStringLiteral("\"\"")) + QStringLiteral("\"");
}

} // namespace vt
