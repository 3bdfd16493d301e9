// A group of glyphs that kern alike, as the pair-to-class conversion forms
// them: glyphs with one right side bearing on the left of a pair, or one
// left side bearing on its right.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/variations/OwningList.h"

#include <QList>
#include <QString>

namespace vt {

enum TFontKernDirection { fkdBoth, fkdLeft, fkdRight };

class TFontKerningClass;

// Classes referred to, not owned.
using TFontKerningClassRefs = QList<TFontKerningClass *>;

class TFontKerningClass : public TObjectEx {
public:
    QList<int> &Glyphs() { return fGlyphs; }
    const QList<int> &Glyphs() const { return fGlyphs; }
    const QString &Name() const { return fName; }
    void SetName(const QString &aName) { fName = aName; }
    TFontKernDirection Direction() const { return fDirection; }
    void SetDirection(TFontKernDirection aDirection) { fDirection = aDirection; }
    TFontKerningClassRefs &SubClasses() { return fSubClasses; }

private:
    QList<int> fGlyphs;
    QString fName;
    TFontKernDirection fDirection = fkdBoth;
    TFontKerningClassRefs fSubClasses;
};

class TFontKerningClasses : public TOwningList<TFontKerningClass> {
public:
    bool FindByName(const QString &aName, TFontKerningClass *&aClass) const;
};

} // namespace vt
