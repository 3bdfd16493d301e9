// The per-script check of mark combinations on one base: each script groups
// its marks into classes and counts the marks of each class since the last
// base. A class counted twice (and for Arabic, marks of the two vowel
// classes together) cannot combine, and the shaping puts a dotted circle
// before the mark. Marks that no class lists are never limited.
#pragma once

#include "framework/utils.exceptions.h"

#include <QList>

#include <memory>
#include <vector>

namespace vt {

class TAbstractInvalidCombiningMarks : public TObjectEx {
public:
    void Reset();
    // Counts the mark in the first class that lists it.
    void AddMark(qint32 aCodepoint);
    virtual bool IsValid() const;

    // The check for a segment script ('arab', 'hebr', 'thai', 'lao '), none
    // for other scripts.
    static std::unique_ptr<TAbstractInvalidCombiningMarks> ForScript(quint32 aScript);

protected:
    using TMarkClasses = std::vector<QList<qint32>>;
    explicit TAbstractInvalidCombiningMarks(const TMarkClasses &aClasses);

    const TMarkClasses &fClasses;
    std::vector<int> fCounters;
};

class TInvalidCombiningMarksArabic : public TAbstractInvalidCombiningMarks {
public:
    TInvalidCombiningMarksArabic();
    bool IsValid() const override;
};

class TInvalidCombiningMarksHebrew : public TAbstractInvalidCombiningMarks {
public:
    TInvalidCombiningMarksHebrew();
};

class TInvalidCombiningMarksThai : public TAbstractInvalidCombiningMarks {
public:
    TInvalidCombiningMarksThai();
};

class TInvalidCombiningMarksLao : public TAbstractInvalidCombiningMarks {
public:
    TInvalidCombiningMarksLao();
};

} // namespace vt
