// The names the class manager accepts for a class. Feature code names a
// class by "@" and its name, and the look-up by name ignores case, so a name
// must be non-empty, made of the characters class names may hold, and
// distinct, ignoring case, from every other named class of the set.
#pragma once

#include <QString>

namespace vt {

class TGlyphClass;
class TGlyphClassList;

namespace otdesigner {

// Empty when aName suits aClass (nil for a new class), else the reason to
// show. aName is taken trimmed.
QString ClassNameProblem(const TGlyphClassList &aClasses, const TGlyphClass *aClass, const QString &aName);

} // namespace otdesigner
} // namespace vt
