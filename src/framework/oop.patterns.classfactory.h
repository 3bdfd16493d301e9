// TClassFactory: a process-wide registry of names to class references, so
// that a caller can create an object by name. A factory for one family is a
// class that derives from TClassFactory<itself, class reference, instance> and
// supplies DoCreateInstance. Names ignore letter case. The registry exists
// from the first registration until the last entry goes or UnRegisterAll.
#pragma once

#include "framework/utils.exceptions.h"

#include <QString>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vt {

// Keeps a list of name and class pairs and creates objects by looking a name up and passing the
// class found to the descendant's DoCreateInstance. Registration, lookup and removal work on one
// shared list under one lock, both static and separate for each set of template arguments. The
// list pointer is null whenever nothing is registered, so lookups and removals test it before they
// search. Failures are raised as EClassFactoryException.
VT_DECLARE_EXCEPTION(EClassFactoryException, Exception);

template <class TFactory, class TClassRef, class TInstance>
class TClassFactory : public TObjectEx {
public:
    using TRegisteredClass = std::pair<QString, TClassRef>;

    TExceptionClass ExceptionClass() const override { return &ThrowAs<EClassFactoryException>; }

    // Reached only when the descendant declares no DoCreateInstance of its own: the function is
    // static, not virtual, and CreateInstance selects it through TFactory.
    static std::unique_ptr<TInstance> DoCreateInstance(TClassRef)
    {
        Raise(QStringLiteral("DoCreateInstance: Implement DoCreateInstance in the descendant class"));
    }

    static TClassRef FindClassType(const QString &aName)
    {
        std::lock_guard<std::recursive_mutex> lock(fLock);
        if (!fRegistry)
            Raise(QStringLiteral("FindClassType: Empty factory, cannot create instance"));
        const qsizetype i = IndexOf(aName);
        if (i < 0)
            Raise(Format(QStringLiteral("FindClassType: Class not registered \"%s\""), {aName}));
        return (*fRegistry)[i].second;
    }

    static std::unique_ptr<TInstance> CreateInstance(const QString &aName)
    {
        // FindClassType releases the lock on return, so the object is constructed without holding
        // it and a slow constructor does not block other threads.
        return TFactory::DoCreateInstance(FindClassType(aName));
    }

    static bool Registered(const QString &aName)
    {
        std::lock_guard<std::recursive_mutex> lock(fLock);
        return fRegistry && IndexOf(aName) >= 0;
    }

    // Compares class references, not names, so a class registered under several names is found by
    // its first entry.
    static bool Registered(TClassRef aClass)
    {
        std::lock_guard<std::recursive_mutex> lock(fLock);
        if (!fRegistry)
            return false;
        for (const TRegisteredClass &entry : *fRegistry) {
            if (entry.second == aClass)
                return true;
        }
        return false;
    }

    static void RegisteredClasses(std::vector<TRegisteredClass> *aList)
    {
        if (!aList)
            Raise(QStringLiteral("RegisteredClasses: Cannot store registered classes into a nil pointer"));
        std::lock_guard<std::recursive_mutex> lock(fLock);
        // Cleared even without a registry, so the caller never keeps stale entries; what it
        // receives is a copy that later registrations do not change.
        aList->clear();
        if (fRegistry)
            *aList = *fRegistry;
    }

    static void RegisterClass(const QString &aName, TClassRef aClass)
    {
        std::lock_guard<std::recursive_mutex> lock(fLock);
        if (!fRegistry)
            fRegistry = std::make_unique<std::vector<TRegisteredClass>>();
        // A new registry has no names, so this can raise only when entries exist and never leaves
        // an empty registry behind.
        if (IndexOf(aName) >= 0)
            Raise(Format(QStringLiteral("RegisterClass: Class already registered \"%s\""), {aName}));
        fRegistry->emplace_back(aName, aClass);
    }

    static void RegisterClass(std::initializer_list<QString> aNames, TClassRef aClass)
    {
        // Names are added one by one, each under its own lock. If the second of three is a
        // duplicate, the first stays registered and the third is not tried.
        for (const QString &name : aNames)
            RegisterClass(name, aClass);
    }

    static void UnRegisterClass(const QString &aName)
    {
        std::lock_guard<std::recursive_mutex> lock(fLock);
        if (!fRegistry)
            Raise(QStringLiteral("UnRegisterClass: Empty factory, cannot unregister"));
        const qsizetype i = IndexOf(aName);
        if (i < 0)
            Raise(QStringLiteral("UnRegisterClass: Class not registered, cannot unregister"));
        fRegistry->erase(fRegistry->begin() + i);
        FreeWhenEmpty();
    }

    static void UnRegisterClass(TClassRef aClass)
    {
        std::lock_guard<std::recursive_mutex> lock(fLock);
        if (!fRegistry)
            Raise(QStringLiteral("UnRegisterClass: Empty factory, cannot unregister"));
        // Removes the class under all its names. Unlike removal by name, a class that is not found
        // raises nothing.
        std::erase_if(*fRegistry, [aClass](const TRegisteredClass &entry) { return entry.second == aClass; });
        FreeWhenEmpty();
    }

    static void UnRegisterAll()
    {
        std::lock_guard<std::recursive_mutex> lock(fLock);
        fRegistry.reset();
    }

protected:
    [[noreturn]] static void Raise(const QString &aText) { RaiseWith(&ThrowAs<EClassFactoryException>, aText); }

private:
    // The caller must hold fLock and have checked that fRegistry is not null. RegisterClass
    // refuses duplicates without regard to case, so "Edit" and "EDIT" cannot both be present and
    // the first match is the only one.
    static qsizetype IndexOf(const QString &aName)
    {
        for (qsizetype i = 0; i < qsizetype(fRegistry->size()); ++i) {
            if ((*fRegistry)[i].first.compare(aName, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    // Called under the lock after a removal, to restore the rule that an existing registry has at
    // least one entry.
    static void FreeWhenEmpty()
    {
        if (fRegistry->empty())
            fRegistry.reset();
    }

    static inline std::unique_ptr<std::vector<TRegisteredClass>> fRegistry;
    static inline std::recursive_mutex fLock;
};

} // namespace vt
