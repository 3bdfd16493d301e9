// TObjectEx: the root class of the program's own classes. It carries no data;
// it gives every class the logging operations under a numeric log tag and a
// uniform RaiseError whose exception family each class chooses.
//
// The logging operations are diagnostics without effect: only the tag
// registration reaches the log facade (TLogCollector, debug.logging), and the
// facade's own LogFatal writes a problem report. A class gives itself a log
// tag name with VT_LOG_TAG("Name") and an exception family by overriding
// ExceptionClass.
#pragma once

#include "framework/Exception.h"
#include "framework/Format.h"

#include <QString>
#include <atomic>
#include <memory>

namespace vt {

// An exception family as a value: a routine that throws the family's exception
// with the given message.
using TExceptionClass = void (*)(const QString &message);

template <class E>
[[noreturn]] void ThrowAs(const QString &message)
{
    throw E(message);
}

class TObjectEx {
public:
    virtual ~TObjectEx() = default;

    // Called once the most derived constructor has finished (CreateObject
    // below, and the singletons, call it); threads start here.
    virtual void AfterConstruction() {}

    // The class's name without namespaces ("TThreadEx").
    virtual QString ClassName() const;

    // The class's log tag: registered under "Default" on first use and cached.
    virtual int LogTag() const;
    virtual int RegLogTag(const QString &aName) const;

    virtual void LogTrace(const QString &) const {}
    virtual void LogInfo(const QString &) const {}
    virtual void LogInfoFmt(const QString &, const FormatArgs &) const {}
    virtual void LogError(const QString &) const {}
    virtual void LogError(const QString &, const FormatArgs &) const {}
    virtual void LogFatal(const QString &) const {}
    virtual void LogFatal(const QString &, const FormatArgs &) const {}
    virtual void LogWarning(const QString &) const {}
    virtual void LogWarning(const QString &, const FormatArgs &) const {}
    virtual void LogCommand(const QString &aText, int aTag) const;
    virtual bool LogAssert(bool aCondition, const QString &) const { return aCondition; }
    virtual bool LogAssertFmt(bool aCondition, const QString &, const FormatArgs &) const { return aCondition; }

    // The family RaiseError throws; overrides name their own family.
    virtual TExceptionClass ExceptionClass() const { return &ThrowAs<Exception>; }

    // Objects are never equal by value; both report the misuse through LogAssert.
    virtual bool Equals(const TObjectEx *aOther) const;
    virtual QString ToString() const;

    [[noreturn]] void RaiseError(const QString &text) const;
    // Formats through SafeFormat, so a bad format still raises the class's
    // exception, with a message that describes the formatting error.
    [[noreturn]] void RaiseError(const QString &format, const FormatArgs &args) const;
    [[noreturn]] void RaiseError(const QString &format, std::initializer_list<FormatArg> args) const
    {
        RaiseError(format, FormatArgs(args));
    }
    // Raises aClass with "<ClassName>.<text>", logged through LogError first.
    [[noreturn]] void RaiseQualifiedError(TExceptionClass aClass, const QString &text) const;

    void LogFmt(const QString &, const FormatArgs &) const {}
    void LogWarningFmt(const QString &, const FormatArgs &) const {}
    void CheckValidInstance() const {}

protected:
    // The cached tag of one class: registers aName on the first call and
    // again while the registration yields 0.
    int CachedLogTag(std::atomic<int> &aCache, const QString &aName) const;
};

// Gives a class its own log tag name and cache.
#define VT_LOG_TAG(TagName)                                                   \
    int LogTag() const override                                               \
    {                                                                         \
        static std::atomic<int> cache{0};                                     \
        return CachedLogTag(cache, QStringLiteral(TagName));                  \
    }

[[noreturn]] void RaiseWith(TExceptionClass exceptionClass, const QString &text);

// The demangled name of a type without namespaces and template arguments'
// namespaces ("vt::TThreadEx" -> "TThreadEx").
QString ClassNameOf(const std::type_info &aType);

// Creates an object and runs its AfterConstruction, the way every object of
// the program that needs it (threads that start at once) is created.
template <class T, class... Args>
std::unique_ptr<T> CreateObject(Args &&...args)
{
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    object->AfterConstruction();
    return object;
}

} // namespace vt
