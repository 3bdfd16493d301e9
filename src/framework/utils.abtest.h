// A/B tests: at most one running experiment, recorded among the named values of
// every problem report ("ab.id", "ab.active", "ab.variant").
#pragma once

#include "framework/utils.exceptions.h"

#include <QString>
#include <memory>

namespace vt {

class TAbstractABTest : public TObjectEx {
public:
    virtual QString TestId() const = 0;
    virtual bool Active() const = 0;
    // Calls the hook with the new state, then records "ab.active" again.
    void SetActive(bool aValue);
    QChar Variant() const { return QLatin1Char('A'); }

protected:
    // Records the new state; called by SetActive before it is reported.
    virtual void DoSetActive(bool aValue) { (void)aValue; }
};

class TABTestManager {
public:
    TABTestManager() = delete;

    // Frees the previous test and keeps aTest (null clears).
    static void SetActiveTest(std::unique_ptr<TAbstractABTest> aTest);
    static TAbstractABTest *ActiveTest();
    // Frees the held test; the program's end calls it.
    static void Clear();
};

bool IsABTestActive();
// The held test's variant, or a blank when none is held.
QChar ABTestVariant();

} // namespace vt
