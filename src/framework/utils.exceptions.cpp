/*
 * Raises errors, names classes and registers log tags for TObjectEx. The three raising methods all
 * end in RaiseWith, which calls the chosen family's throwing routine, so control leaves them by
 * exception. Class names come from the run-time type, and tags pass through a per-class cache
 * before reaching TLogCollector.
 */
#include "framework/utils.exceptions.h"

#include "framework/debug.logging.h"

#include <QRegularExpression>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace vt {

void RaiseWith(TExceptionClass exceptionClass, const QString &text)
{
    exceptionClass(text);
    std::abort(); // an exception class always throws
}

QString ClassNameOf(const std::type_info &aType)
{
    int status = 0;
    // The demangler allocates its result with malloc, so the text is copied into name before the
    // free; on failure the pointer is null, which free accepts.
    char *demangled = abi::__cxa_demangle(aType.name(), nullptr, nullptr, &status);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled : aType.name());
    std::free(demangled);
    // Namespaces, also those of template arguments, are not part of the name.
    static const QRegularExpression qualifier(QStringLiteral(R"((\(anonymous namespace\)|[A-Za-z_][A-Za-z_0-9]*)::)"));
    // Removes every match, so "vt::TList<vt::TItem>" becomes "TList<TItem>".
    name.remove(qualifier);
    return name;
}

QString TObjectEx::ClassName() const
{
    // Inside a constructor or destructor this yields the class being constructed or destroyed, not
    // the most derived one.
    return ClassNameOf(typeid(*this));
}

int TObjectEx::CachedLogTag(std::atomic<int> &aCache, const QString &aName) const
{
    int tag = aCache.load();
    // Zero means unregistered; two threads may both see it and register the same name, so
    // registration must tolerate repeats.
    if (tag == 0) {
        tag = RegLogTag(aName);
        aCache.store(tag);
    }
    return tag;
}

int TObjectEx::LogTag() const
{
    static std::atomic<int> cache{0};
    return CachedLogTag(cache, QStringLiteral("Default"));
}

int TObjectEx::RegLogTag(const QString &aName) const
{
    return TLogCollector::RegLogTag(aName);
}

void TObjectEx::LogCommand(const QString &aText, int aTag) const
{
    TLogCollector::LogCommand(aText, aTag);
}

bool TObjectEx::Equals(const TObjectEx *) const
{
    LogAssert(false, QStringLiteral("TObjectEx.Equals -> This is probably not what you are looking for!"));
    return false;
}

QString TObjectEx::ToString() const
{
    LogAssert(false, QStringLiteral("TObjectEx.ToString -> This is probably not what you are looking for!"));
    return QString();
}

void TObjectEx::RaiseError(const QString &text) const
{
    RaiseWith(ExceptionClass(), text);
}

void TObjectEx::RaiseError(const QString &format, const FormatArgs &args) const
{
    RaiseWith(ExceptionClass(), SafeFormat(format, args));
}

void TObjectEx::RaiseQualifiedError(TExceptionClass aClass, const QString &text) const
{
    const QString message = ClassName() + QLatin1Char('.') + text;
    LogError(message);
    RaiseWith(aClass, message);
}

} // namespace vt
