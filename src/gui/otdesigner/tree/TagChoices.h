// What the tree's dialogs share about tags: the default script's tag, a tag
// written as text, and the entries of the reference lists they offer.
#pragma once

#include "model/vocabulary/OpenTypeTags.h"

#include <QString>

class QAbstractButton;
class QWidget;

namespace vt::otdesigner {

inline constexpr quint32 kDefaultScriptTag = TagSignature('D', 'F', 'L', 'T');

// The tag of four characters of text ("kern").
constexpr quint32 TagOf(const char *aText)
{
    return TagSignature(aText[0], aText[1], aText[2], aText[3]);
}

// A reference list's entry: description " (" tag ")".
inline QString TagChoiceText(const char16_t *aDescription, const QString &aTag)
{
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf16(aDescription), aTag);
}

// A click into aField checks aButton (a custom tag's edit its "Custom").
void CheckOnClick(QWidget *aField, QAbstractButton *aButton);

} // namespace vt::otdesigner
