// TInstalledFonts: the process-wide list of the fonts installed on the
// system. It is created empty at start; the installed-fonts collector fills
// it later.
#pragma once

#include "framework/utils.exceptions.h"

#include <QString>
#include <memory>
#include <vector>

namespace vt {

class TInstalledFontItem : public TObjectEx {
public:
    QString fFamilyName;
    QString fFileName;
};

class TInstalledFonts : public TObjectEx {
public:
    int Count() const { return int(fItems.size()); }
    TInstalledFontItem *Items(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }
    TInstalledFontItem *Add(std::unique_ptr<TInstalledFontItem> aItem);
    void Clear() { fItems.clear(); }

private:
    std::vector<std::unique_ptr<TInstalledFontItem>> fItems;
};

// The process-wide list; none before the unit's initialization.
TInstalledFonts *GlobalInstalledFonts();

void InitializeInstalledFontsUnit();
void FinalizeInstalledFontsUnit();

} // namespace vt
