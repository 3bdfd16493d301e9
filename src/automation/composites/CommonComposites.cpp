/*
 * Keeps recipes in a list, finds them by code point or glyph name, and works out names and code
 * points for recipes and their members. Both lookups walk from the newest recipe back and, before
 * handing a recipe out, write the combining marks of its members through MasterCodePoint, so the
 * answer depends on the glyph-name list loaded at that moment. The shared file database is built
 * at the first Instance call under a lock; the lock covers the pointer, not later use of the
 * returned reference.
 */
#include "automation/composites/CommonComposites.h"

#include "framework/System.h"
#include "model/vocabulary/AdobeGlyphListUnit.h"
#include "model/vocabulary/UnicodeNames.h"

#include <mutex>

namespace vt {

namespace {

// Held while gFileDatabase is built, read or reset, so two first callers cannot both load the
// file.
std::mutex gFileDatabaseLock;
std::unique_ptr<TCommonCompositesInstance1> gFileDatabase;

// Capitals after a blank, "-" or "."; the small words of a name stay small.
QString titleCase(const QString &aText)
{
    QString result = aText;
    bool capital = true;
    for (QChar &c : result) {
        if (capital)
            c = c.toUpper();
        capital = c == u' ' || c == u'-' || c == u'.';
    }
    // The blanks on both sides limit the change to whole words inside the name: "Grave And Acute"
    // becomes "Grave and Acute", while a leading "A" keeps its capital.
    for (const char *word : {" With ", " And ", " An ", " A ", " In "})
        result.replace(QLatin1String(word), QString::fromLatin1(word).toLower());
    return result;
}

// The text before the first aSeparator (trimmed) and the rest after it; no
// separator leaves the whole text as the head.
QString splitAt(const QString &aText, const QString &aSeparator, QString &aRest)
{
    const int at = aText.indexOf(aSeparator);
    if (at < 0) {
        aRest.clear();
        return aText.trimmed();
    }
    aRest = aText.mid(at + aSeparator.size());
    return aText.left(at).trimmed();
}

QString friendlyCandidate(const QString &aUnicodeName)
{
    QString rest;
    const QString prefix = splitAt(aUnicodeName, QStringLiteral("LETTER"), rest);
    const QString letter = splitAt(rest, QStringLiteral("WITH"), rest);
    QString candidate;
    if (prefix == QLatin1String("LATIN")) {
        candidate = titleCase(letter.toLower());
    } else {
        if (prefix == QLatin1String("LATIN CAPITAL"))
            candidate = letter;
        else if (prefix == QLatin1String("LATIN SMALL"))
            candidate = letter.toLower();
        if (!candidate.isEmpty())
            for (const QString &piece : rest.split(QStringLiteral("AND")))
                candidate += piece.trimmed().toLower();
        candidate.remove(u' ');
    }
    // A name outside the Latin cases leaves the candidate empty: "CYRILLIC SMALL LETTER IE" comes
    // out as "Cyrillic Small Letter Ie".
    return candidate.isEmpty() ? titleCase(aUnicodeName.toLower()) : candidate;
}

// The completion places each member as the mark it stands for; names resolve
// through the glyph-name list, which may load after the recipes.
TCommonComposite *withCombiningMarks(TCommonComposite *aRecipe)
{
    for (TCommonCompositeMember &m : aRecipe->fMembers)
        m.fCombiningMark = MasterCodePoint(m);
    return aRecipe;
}

} // namespace

void TCommonCompositesInstance1::Add(std::unique_ptr<TCommonComposite> aRecipe)
{
    fItems.push_back(std::move(aRecipe));
}

TCommonComposite *TCommonCompositesInstance1::GetByGlyphCodePoint(qint32 aCodePoint)
{
    // A glyph without a code point must not match a recipe that lacks one too.
    if (aCodePoint < 0)
        return nullptr;
    for (auto it = fItems.rbegin(); it != fItems.rend(); ++it)
        if ((*it)->fCodePoint == aCodePoint)
            return withCombiningMarks(it->get());
    return nullptr;
}

TCommonComposite *TCommonCompositesInstance1::GetByGlyphName(const QString &aName)
{
    if (aName.isEmpty())
        return nullptr;
    for (auto it = fItems.rbegin(); it != fItems.rend(); ++it)
        if ((*it)->fGlyphName == aName)
            return withCombiningMarks(it->get());
    return nullptr;
}

qint32 MasterCodePoint(const TCommonCompositeMember &aMember)
{
    if (!aMember.fCodePoints.isEmpty())
        return aMember.fCodePoints.first();
    if (!GlobalGlyphNames)
        return -1;
    for (const QString &name : aMember.fGlyphNames) {
        // The suffix is cut before the lookup, so "acutecomb.case" is looked up as "acutecomb".
        const qint32 value = GlobalGlyphNames->GetUnicodeValue(name.section(u'.', 0, 0).trimmed());
        if (value >= 0)
            return value;
    }
    return -1;
}

QString FriendlyName(const TCommonComposite &aRecipe)
{
    if (aRecipe.fCodePoint < 1)
        return aRecipe.fGlyphName;
    const TUnicodeMapping *info = GlobalUnicodeNames ? GlobalUnicodeNames->GetUnicodeCodePointInfo(aRecipe.fCodePoint)
                                                     : nullptr;
    const QString candidate = info && !info->UnicodeName.isEmpty() ? friendlyCandidate(info->UnicodeName) : QString();
    const QString listed = GlobalGlyphNames ? GlobalGlyphNames->GetGlyphName(aRecipe.fCodePoint) : QString();
    // The name from the glyph-name list wins over the one formed from the Unicode name.
    return listed.isEmpty() ? candidate : listed;
}

int GetMemberCompositeGlyphMemberIndex(const TCommonComposite &aRecipe, const QString &aId)
{
    const QString id = aId.trimmed();
    if (id.isEmpty())
        return -1;
    // Members with the same id resolve to the later one; a member without an id is not found, as a
    // blank id was refused above.
    for (int i = int(aRecipe.fMembers.size()) - 1; i >= 0; --i)
        if (aRecipe.fMembers[i].FObjectId.compare(id, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TCommonCompositesInstance1 &TCommonComposites::Instance()
{
    const std::lock_guard<std::mutex> lock(gFileDatabaseLock);
    if (!gFileDatabase) {
        gFileDatabase = std::make_unique<TCommonCompositesInstance1>();
        QString path;
        // Without a data path the database stays empty, and the path is not searched for again
        // until FreeInstance drops it.
        if (TSystemUtils::GetBestDataPath(QStringLiteral("Composites"), QStringLiteral("CompositeData.xml"), path))
            gFileDatabase->LoadFromFile(path);
    }
    return *gFileDatabase;
}

// References from Instance end here; the next Instance call loads the file anew.
void TCommonComposites::FreeInstance()
{
    const std::lock_guard<std::mutex> lock(gFileDatabaseLock);
    gFileDatabase.reset();
}

} // namespace vt
