// The reading base of the UFO and GLIF readers: the exception family, the
// value readers of property-list elements with their messages, and the walk
// over a plist dict as (key, value) pairs.
#pragma once

#include "formats/ufo/UFOXmlTree.h"
#include "framework/utils.exceptions.h"

#include <QString>

#include <functional>

namespace vt {

VT_DECLARE_EXCEPTION(EUFOException, Exception);

class TBaseXML : public TObjectEx {
public:
    TExceptionClass ExceptionClass() const override { return &ThrowAs<EUFOException>; }
    [[noreturn]] void RaiseError(const QString &aMessage) const;
    [[noreturn]] void RaiseError(const QString &aFormat, const FormatArgs &aArguments) const;
    // "%s not found" with the element or attribute expected.
    [[noreturn]] void RaiseNotFound(const QString &aName) const;

    // Numbers are read with "." whatever the locale.
    static double ParseReal(const QString &aText);

    QString ReadText(const TXmlElement &aNode) const;
    qint32 ReadInt(const TXmlElement &aNode, bool aNonNegative = false) const;
    // An integer or a real, rounded half to even.
    qint32 ReadNum(const TXmlElement &aNode, bool aNonNegative = false) const;
    // An integer or a real, kept as a real.
    double ReadValue(const TXmlElement &aNode) const;
    void CheckRange(qint32 aValue, qint32 aLower, qint32 aUpper) const;
    // One bit per listed number, each in 0..aHighest.
    void ReadBits(const TXmlElement &aNode, int aHighest, const std::function<void(int)> &aSetBit) const;
    QList<qint32> ReadIntegerList(const TXmlElement &aNode, int aCount) const;
    // Seconds since 1904-01-01 00:00 of a "yyyy/mm/dd hh:nn:ss" text.
    qint64 ReadDate(const TXmlElement &aNode) const;

    // The first child element of that name; "%s not found" without one.
    TXmlElement RequiredChild(const TXmlElement &aParent, const QString &aName) const;
    // Every (key, value) pair of a dict; an odd child count or a pair not
    // headed by "key" fails.
    void WalkDict(const TXmlElement &aDict, const std::function<void(const QString &, const TXmlElement &)> &aEntry) const;
};


} // namespace vt
