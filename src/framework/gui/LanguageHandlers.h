// The localization handlers of the standard widgets, registered with priority
// 500. Each serves one family of widget classes: it reads a widget's texts and
// size for the translation repository and writes a loaded translation into it.
//
//   TControlHandlerForm        dialogs and main windows: the window title
//   TControlHandlerButton      push and tool buttons, check boxes, radio buttons
//   TControlHandlerLabel       labels
//   TControlHandlerBasic       group boxes and the pages of tab widgets
//   TControlHandlerEdit        line edits and multi-line text edits
//   TControlHandlerCombo       combo boxes
//   TControlHandlerRadioGroup  group boxes whose unnamed radio buttons are its entries
//   TControlHandlerAction      actions (menu, toolbar and button commands)
//   TControlHandlerListView    tree and list widgets with their columns and items
//   TControlHandlerMenu        menus
//
// "Hint" is a widget's tool tip, "TextPrompt" its placeholder text.
#pragma once

#include "framework/localization/LocalizationHandler.h"

class QWidget;

namespace vt {

class TControlHandlerForm : public TLocalizationHandler {
public:
    using TLocalizationHandler::TLocalizationHandler;
    bool AddProperties(QObject *base, TLocalizationProperties &properties) const override;
    bool SetProperties(QObject *base, const TDetailedTranslationItem &translation) const override;
};

class TControlHandlerButton : public TLocalizationHandler {
public:
    using TLocalizationHandler::TLocalizationHandler;
    bool AddProperties(QObject *base, TLocalizationProperties &properties) const override;
    bool SetProperties(QObject *base, const TDetailedTranslationItem &translation) const override;
};

class TControlHandlerLabel : public TLocalizationHandler {
public:
    using TLocalizationHandler::TLocalizationHandler;
    bool AddProperties(QObject *base, TLocalizationProperties &properties) const override;
    bool SetProperties(QObject *base, const TDetailedTranslationItem &translation) const override;
};

class TControlHandlerBasic : public TLocalizationHandler {
public:
    using TLocalizationHandler::TLocalizationHandler;
    bool AddProperties(QObject *base, TLocalizationProperties &properties) const override;
    bool SetProperties(QObject *base, const TDetailedTranslationItem &translation) const override;
};

class TControlHandlerEdit : public TLocalizationHandler {
public:
    using TLocalizationHandler::TLocalizationHandler;
    bool AddProperties(QObject *base, TLocalizationProperties &properties) const override;
    bool SetProperties(QObject *base, const TDetailedTranslationItem &translation) const override;
};

class TControlHandlerCombo : public TLocalizationHandler {
public:
    using TLocalizationHandler::TLocalizationHandler;
    bool AddProperties(QObject *base, TLocalizationProperties &properties) const override;
    bool SetProperties(QObject *base, const TDetailedTranslationItem &translation) const override;
};

class TControlHandlerRadioGroup : public TLocalizationHandler {
public:
    using TLocalizationHandler::TLocalizationHandler;
    bool AddProperties(QObject *base, TLocalizationProperties &properties) const override;
    bool SetProperties(QObject *base, const TDetailedTranslationItem &translation) const override;
};

class TControlHandlerAction : public TLocalizationHandler {
public:
    using TLocalizationHandler::TLocalizationHandler;
    bool AddProperties(QObject *base, TLocalizationProperties &properties) const override;
    bool SetProperties(QObject *base, const TDetailedTranslationItem &translation) const override;
};

class TControlHandlerListView : public TLocalizationHandler {
public:
    using TLocalizationHandler::TLocalizationHandler;
    bool AddProperties(QObject *base, TLocalizationProperties &properties) const override;
    bool SetProperties(QObject *base, const TDetailedTranslationItem &translation) const override;
};

class TControlHandlerMenu : public TLocalizationHandler {
public:
    using TLocalizationHandler::TLocalizationHandler;
    bool AddProperties(QObject *base, TLocalizationProperties &properties) const override;
    bool SetProperties(QObject *base, const TDetailedTranslationItem &translation) const override;
};

// The scale factor of a widget against 96 dots per inch.
float WidgetScaleFactor(const QWidget *widget);

// A group box is a radio group when it holds unnamed radio buttons; these are its entries.
bool IsRadioGroup(const QObject *object);

// Registers the ten handlers with priority 500 and lets the language manager
// see widgets: dialogs and main windows are forms, TKVBaseFrame objects frames,
// and the open TKVBaseForm and TKVBaseMainForm windows are the forms of a global pass.
void RegisterLanguageHandlers();

} // namespace vt
