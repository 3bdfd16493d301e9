// The tree a Glyphs source is read into before it is mapped onto a font:
// one node per dictionary entry or array element, with the typed reads every
// mapping step uses. A node does not know whether it held a dictionary or an
// array; its children are the entries or the elements.
#pragma once

#include "featurecode/parser.errors.h"
#include "framework/utils.slotpool.h"
#include "model/vocabulary/FontDataTypes.records.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace vt {

class TGlyphsItem;
class TVariationAxes;

// The children of a node; lookups compare keys exactly and take the first match.
class TGlyphsItems {
public:
    explicit TGlyphsItems(TGlyphsItem *aParent) : fParent(aParent) {}

    TGlyphsItem *Parent() const { return fParent; }
    int Count() const { return int(fItems.size()); }
    bool IsEmpty() const { return fItems.empty(); }
    TGlyphsItem &operator[](int aIndex) const { return *fItems[size_t(aIndex)]; }
    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }
    void Clear() { fItems.clear(); }
    TGlyphsItem &Add(std::unique_ptr<TGlyphsItem> aItem);

    // The child with that key, marked found; nil when there is none.
    TGlyphsItem *Find(const QString &aKey) const;
    // The child, or the internal parser error "Key %s not found in %s. (%s)"
    // ("Key %s not found." under the root).
    TGlyphsItem &Needed(const QString &aKey) const;

    QString ValueAsText(const QString &aKey) const;
    TTag ValueAsTag(const QString &aKey) const;
    qint32 ValueAsInteger(const QString &aKey) const;
    QString ValueAsTextDef(const QString &aKey, const QString &aDefault) const;
    qint32 ValueAsIntegerDef(const QString &aKey, qint32 aDefault) const;
    // Without the key: 100 for the first two axes of the list, 0 for the others.
    void ValueAsCoordinates(const QString &aKey, const TVariationAxes &aAxes, TVarCoordinates &aCoordinates) const;

private:
    TGlyphsItem *fParent;
    std::vector<std::unique_ptr<TGlyphsItem>> fItems;
};

class TGlyphsItem {
public:
    explicit TGlyphsItem(TGlyphsItems *aParent) : fParent(aParent), fChildren(this) {}
    // One node per token or so: a source makes them by the hundred thousand.
    VT_SLOT_POOLED(TGlyphsItem)
    TGlyphsItem(const TGlyphsItem &) = delete;
    TGlyphsItem &operator=(const TGlyphsItem &) = delete;

    TGlyphsItems *Parent() const { return fParent; }
    TGlyphsItems &Children() { return fChildren; }
    const TGlyphsItems &Children() const { return fChildren; }
    const QString &Key() const { return fKey; }
    void SetKey(const QString &aKey) { fKey = aKey; }
    // Reading the value marks the node found.
    const QString &Value()
    {
        fFound = true;
        return fValue;
    }
    void SetValue(const QString &aValue) { fValue = aValue; }
    bool Found() const { return fFound; }
    void MarkFound() { fFound = true; }
    void Clear() { fChildren.Clear(); }

    // A new last child; a token gives it its position.
    TGlyphsItem &AddChild(const QString &aKey, const TAbstractToken *aToken);
    void SetPosition(int aLine, int aCol)
    {
        fLine = aLine;
        fCol = aCol;
    }
    // "(line, col) " of the token that made the node; empty without one.
    QString Debug() const;
    // The position, the key, "-> " and the value; "[#] " first when found.
    QString Info() const;
    // The parent node's path, " -> " and the key; the key alone under an empty path.
    QString Path() const;

    bool ValueAsBoolean();
    qint32 ValueAsInteger();
    qint32 ValueAsIntegerDef();
    bool TryValueAsInteger(qint32 &aValue);
    qint32 ValueAsHex();
    double ValueAsFloat();
    bool TryValueAsFloat(double &aValue);
    double KeyAsFloat() const;
    TTag KeyAsTag() const;
    TTag ValueAsTag();
    QString ValueUncurled();
    // Seconds since 1904-01-01 of "yyyy-mm-dd hh:nn:ss"; what follows the time is ignored.
    qint64 ValueAsDate();
    quint32 ValueAsBits();
    // Blue, green, red, alpha from the lowest byte.
    TAlphaColor ValueAsColor();
    // Metric keys carry no expression.
    QString ValueAsMetric(const QString &aGlyphName, int aMetricKind) const;
    std::array<quint8, 10> AsPanose();
    // The children's values; one zero per used axis when their count is not
    // the number of used axes (then false).
    bool TryValueAsCoordinates(const TVariationAxes &aAxes, TVarCoordinates &aCoordinates);

private:
    TGlyphsItems *fParent;
    TGlyphsItems fChildren;
    QString fKey;
    QString fValue;
    int fLine = 0;
    int fCol = 0;
    bool fFound = false;
};

// The "value" node of the parameter of that name in a "customParameters"
// array (nil allowed): nil when absent or disabled.
TGlyphsItem *FindCustomParameter(const TGlyphsItem *aParameters, const QString &aName);

// Raised for a missing key and for sources the reader cannot take.
[[noreturn]] void RaiseGlyphsError(const QString &aMessage);

} // namespace vt
