// TActionFields: the named parameters of an action, so that a script or the
// developer tool can set them by name ("fOffset=10,0", "fOpenTypeType=gotBase")
// without knowing the class. An action lists its parameters in DescribeFields;
// each binding parses the text form of one field straight into the member.
//
// Text forms: numbers as written; Booleans "true"/"false" (or 1/0);
// enumeration values by their value name or number; sets and lists as comma
// lists of the same. A field that is not listed, or text that does not parse,
// raises FontException, so that a typo never passes as a default.
#pragma once

#include "model/vocabulary/FontDataTypes.sets.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vt {

struct TCoordinatePoint;

class TActionFields {
public:
    using TSetter = std::function<void(const QString &)>;

    // The general form: any field whose text the setter parses itself.
    void Add(const QString &aName, TSetter aSetter);

    void Bind(const QString &aName, bool &aField);
    void Bind(const QString &aName, int &aField);
    void Bind(const QString &aName, double &aField);
    void Bind(const QString &aName, QString &aField);
    void Bind(const QString &aName, QList<int> &aField);
    void Bind(const QString &aName, QList<double> &aField);
    void Bind(const QString &aName, QStringList &aField);
    // "x,y".
    void Bind(const QString &aName, TCoordinatePoint &aField);

    // An enumeration whose values are named in order from 0.
    template <class E>
    void BindEnum(const QString &aName, E &aField, const QStringList &aValueNames)
    {
        Add(aName, [&aField, aValueNames, aName](const QString &aText) {
            aField = E(EnumValue(aName, aText, aValueNames));
        });
    }

    // A set of such an enumeration: a comma list of value names ("" = empty).
    template <class E, class Storage>
    void BindSet(const QString &aName, TEnumSet<E, Storage> &aField, const QStringList &aValueNames)
    {
        Add(aName, [&aField, aValueNames, aName](const QString &aText) {
            aField.Clear();
            for (const QString &word : SplitList(aText))
                aField.Include(E(EnumValue(aName, word, aValueNames)));
        });
    }

    bool Contains(const QString &aName) const;
    QStringList Names() const;
    // Raises FontException "Unknown field %s" or "Invalid value %s for
    // field %s".
    void Set(const QString &aName, const QString &aText) const;

    // Shared by the bindings and by actions that parse a field themselves.
    static int EnumValue(const QString &aName, const QString &aText, const QStringList &aValueNames);
    static QStringList SplitList(const QString &aText);
    [[noreturn]] static void RaiseInvalid(const QString &aName, const QString &aText);

private:
    struct TField {
        QString name;
        TSetter setter;
    };
    std::vector<TField> fFields;
};

} // namespace vt
