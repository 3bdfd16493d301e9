/*
 * Checks a proposed class name in three steps, emptiness, characters and duplicates, and returns
 * the message for the first that fails.
 */
#include "gui/otdesigner/classes/ClassNameCheck.h"

#include "layout/GlyphClass.h"

#include <algorithm>

namespace vt::otdesigner {

namespace {

bool IsClassNameCharacter(QChar aChar)
{
    // Spelled-out ASCII ranges keep out letters such as é, which QChar::isLetter would accept.
    const ushort c = aChar.unicode();
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

} // namespace

QString ClassNameProblem(const TGlyphClassList &aClasses, const TGlyphClass *aClass, const QString &aName)
{
    const QString name = aName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Please provide a class name.");
    if (!std::all_of(name.begin(), name.end(), IsClassNameCharacter))
        return QStringLiteral("A class name may contain only letters, digits, underscores, periods and hyphens.");
    // Leaving out aClass itself lets "Caps" be renamed to "caps"; single-glyph classes take no
    // part in the comparison.
    for (int i = 0; i < aClasses.Count(); ++i) {
        const TGlyphClass *other = aClasses.Items(i);
        if (other != aClass && !other->IsSingleClass() && other->Name().compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("This class name already exists. Please provide another name.");
    }
    return {};
}

} // namespace vt::otdesigner
