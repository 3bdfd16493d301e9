// System-information modules: each gathers one kind of facts about the
// machine and writes them as INI sections. Modules register under a name with
// TSystemInfoFactory while the program starts, so a caller can create one by
// name ("memory", "os").
#pragma once

#include "framework/inifiles.h"
#include "framework/oop.patterns.classfactory.h"

#include <memory>

namespace vt {

class TSystemInfoModule : public TObjectEx {
public:
    virtual void ToIni(TCustomIniFile &aIniFile) const = 0;
    virtual void Update() {}
};

// The class reference of a module class: its name and its constructor.
struct TSystemInfoModuleClassInfo {
    const char *fClassName;
    std::unique_ptr<TSystemInfoModule> (*fCreate)();
};
using TSystemInfoModuleClass = const TSystemInfoModuleClassInfo *;

template <class T>
TSystemInfoModuleClass SystemInfoModuleClass()
{
    static const TSystemInfoModuleClassInfo info{T::ClassName, []() -> std::unique_ptr<TSystemInfoModule> {
                                                     return std::make_unique<T>();
                                                 }};
    return &info;
}

class TSystemInfoFactory
    : public TClassFactory<TSystemInfoFactory, TSystemInfoModuleClass, TSystemInfoModule> {
public:
    static std::unique_ptr<TSystemInfoModule> DoCreateInstance(TSystemInfoModuleClass aClass)
    {
        return aClass->fCreate();
    }
};

} // namespace vt
