/*
 * Implements the shared base of feature set objects: copying, project stream records and name
 * cleaning. Assign and AssignByRef check their source, then hand over to the virtual DoAssign and
 * DoAssignByRef, which here copy just name and comment. The project record holds the same two
 * texts.
 */
#include "layout/FeatureSetObject.h"

#include "layout/FeatureSetStream.h"

#include <typeinfo>

namespace vt {

int TAbstractFeatureSetObject::LogTag() const
{
    static const int tag = RegLogTag(QStringLiteral("DBG:FeatureSet"));
    return tag;
}

void TAbstractFeatureSetObject::Assign(const TAbstractFeatureSetObject *aSource)
{
    if (!aSource)
        RaiseError(QStringLiteral("Cannot assign \"nil\" to \"%s\""), {ClassName()});
    DoAssign(aSource);
}

// Compares dynamic types, so aSource must not be nil here.
bool TAbstractFeatureSetObject::AcceptsClassOf(const TAbstractFeatureSetObject *aSource) const
{
    // Only exact class matches are checked here; kinds that accept their
    // descendants say so by overriding.
    return typeid(*aSource) == typeid(*this);
}

void TAbstractFeatureSetObject::AssignByRef(const TAbstractFeatureSetObject *aSource)
{
    // The nil test comes first because the later tests dereference aSource.
    if (!aSource)
        RaiseError(QStringLiteral("Cannot assign \"nil\" to \"%s\""), {ClassName()});
    if (!AcceptsClassOf(aSource))
        RaiseError(QStringLiteral("Cannot assign \"%s\" to \"%s\""), {aSource->ClassName(), ClassName()});
    // Unlike Assign, a by-reference copy is refused across feature sets.
    if (aSource->fFeatureSet != fFeatureSet)
        RaiseError(QStringLiteral("Cannot assign \"%s\" by reference to \"%s\" because they are not part of the same featureset!"),
                   {aSource->ClassName(), ClassName()});
    DoAssignByRef(aSource);
}

void TAbstractFeatureSetObject::DoAssign(const TAbstractFeatureSetObject *aSource)
{
    SetName(aSource->fName);
    fComment = aSource->fComment;
}

void TAbstractFeatureSetObject::DoAssignByRef(const TAbstractFeatureSetObject *aSource)
{
    SetName(aSource->fName);
    fComment = aSource->fComment;
}

void TAbstractFeatureSetObject::AssignVX14(const TAbstractFeatureSetObject *aSource)
{
    Clear();
    SetName(aSource->fName);
    fComment = aSource->fComment;
}

void TAbstractFeatureSetObject::LoadFromProjectStreamVX13(QIODevice &aStream, int)
{
    // Clear runs before reading, so old content doesn't mix with the record. Name then comment
    // must match the order in SaveToProjectStreamVX14.
    Clear();
    SetName(fss::ReadText(aStream));
    fComment = fss::ReadText(aStream);
}

void TAbstractFeatureSetObject::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    fss::WriteText(aStream, fName);
    fss::WriteText(aStream, fComment);
}

void TAbstractFeatureSetObject::ForceValidName()
{
    SetName(ValidIdentifierName(fName));
}

QString ValidIdentifierName(const QString &aName)
{
    static const QString reserved = QStringLiteral("%()/<>[]{}");
    QString result;
    for (QChar c : aName) {
        // Characters without an ASCII form turn into "?", which is kept.
        const ushort code = c.unicode() < 0x80 ? c.unicode() : ushort('?');
        if (code >= 0x21 && code <= 0x7E && !reserved.contains(QChar(code)))
            result.append(QChar(code));
    }
    return result;
}

void WriteListCount(QIODevice &aStream, int aCount) { fss::WriteU32(aStream, quint32(aCount)); }
// A negative id wraps: -1 is written as 0xFFFFFFFF.
void WriteReferenceId(QIODevice &aStream, qint32 aId) { fss::WriteU32(aStream, quint32(aId)); }

} // namespace vt
