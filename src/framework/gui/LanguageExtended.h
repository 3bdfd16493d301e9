// The localization handlers of the toolbar, docking and item-view widgets,
// registered with priority 800 (asked after the standard ones).
//
//   TControlHandlerToolBar      toolbars: the title shown in the toolbar menu, and the hint
//   TControlHandlerDockPanel    dock widgets: the title and the hint
//   TControlHandlerVirtualTree  model-based tree and table views: the header captions
#pragma once

#include "framework/localization/LocalizationHandler.h"

namespace vt {

class TControlHandlerToolBar : public TLocalizationHandler {
public:
    using TLocalizationHandler::TLocalizationHandler;
    bool AddProperties(QObject *base, TLocalizationProperties &properties) const override;
    bool SetProperties(QObject *base, const TDetailedTranslationItem &translation) const override;
};

class TControlHandlerDockPanel : public TLocalizationHandler {
public:
    using TLocalizationHandler::TLocalizationHandler;
    bool AddProperties(QObject *base, TLocalizationProperties &properties) const override;
    bool SetProperties(QObject *base, const TDetailedTranslationItem &translation) const override;
};

class TControlHandlerVirtualTree : public TLocalizationHandler {
public:
    using TLocalizationHandler::TLocalizationHandler;
    bool AddProperties(QObject *base, TLocalizationProperties &properties) const override;
    bool SetProperties(QObject *base, const TDetailedTranslationItem &translation) const override;
};

// Registers the three handlers with priority 800.
void RegisterLanguageExtended();

} // namespace vt
