/*
 * Owns the one current A/B test and copies its id, state and variant into the exception handler's
 * named values when a test is set. Later state changes go through SetActive, which refreshes only
 * the state.
 */
#include "framework/utils.abtest.h"

#include "framework/utils.exceptionhandler.h"

namespace vt {

namespace {

std::unique_ptr<TAbstractABTest> &heldTest()
{
    // A local static is built on first use, so a call during another unit's static initialization
    // still finds it.
    static std::unique_ptr<TAbstractABTest> test;
    return test;
}

QString boolText(bool aValue)
{
    return aValue ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

void TAbstractABTest::SetActive(bool aValue)
{
    DoSetActive(aValue);
    // Reads the state back through Active() instead of reporting aValue, because the derived class
    // decides what it accepts.
    TExceptionHandler::StoreInfo(QStringLiteral("ab.active"), boolText(Active()));
}

void TABTestManager::SetActiveTest(std::unique_ptr<TAbstractABTest> aTest)
{
    heldTest() = std::move(aTest);
    const TAbstractABTest *test = heldTest().get();
    if (!test)
        return;
    TExceptionHandler::StoreInfo(QStringLiteral("ab.id"), test->TestId());
    TExceptionHandler::StoreInfo(QStringLiteral("ab.active"), boolText(test->Active()));
    TExceptionHandler::StoreInfo(QStringLiteral("ab.variant"), QString(test->Variant()));
}

TAbstractABTest *TABTestManager::ActiveTest()
{
    // The manager keeps ownership: the pointer is valid until the next SetActiveTest or Clear.
    return heldTest().get();
}

void TABTestManager::Clear()
{
    heldTest().reset();
}

bool IsABTestActive()
{
    const TAbstractABTest *test = TABTestManager::ActiveTest();
    return test && test->Active();
}

QChar ABTestVariant()
{
    const TAbstractABTest *test = TABTestManager::ActiveTest();
    return test ? test->Variant() : QLatin1Char(' ');
}

} // namespace vt
