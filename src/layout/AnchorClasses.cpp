#include "layout/AnchorClasses.h"

namespace vt {

TAnchorClass *TAnchorClassList::CreateClass(const QString &aName)
{
    auto anchorClass = std::make_unique<TAnchorClass>(FeatureSet());
    anchorClass->SetName(aName);
    return Add(std::move(anchorClass));
}

TAnchorClass *TAnchorClassList::FindByName(const QString &aName) const
{
    for (const auto &c : *this)
        if (c->Name() == aName)
            return c.get();
    return nullptr;
}

void TAnchorClassList::Assign(const TAnchorClassList &aSource)
{
    Clear();
    for (const auto &c : aSource)
        CreateClass(c->Name())->SetComment(c->Comment());
    RebuildIds();
}

void TAnchorClassList::Merge(const TAnchorClassList &aSource)
{
    for (const auto &c : aSource)
        if (!FindByName(c->Name()))
            CreateClass(c->Name())->SetComment(c->Comment());
    RebuildIds();
}

} // namespace vt
