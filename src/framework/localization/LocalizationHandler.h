// Localization handlers: what a control of a given kind translates, and how it
// is read (collecting, for the translation repository) and written (applying a
// loaded translation item). The concrete handlers for the widgets live with the
// GUI framework; this is the base class and the process-wide registry the
// language manager asks.
#pragma once

#include "framework/localization/Translations.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace vt {

// What collecting found for one component.
class TLocalizationProperties {
public:
    // Texts that are empty, "▾" or "..." are never translated and are not stored.
    void AddText(const QString &text);
    void AddTextPrompt(const QString &text);
    void AddHint(const QString &text);
    void AddItem(const QString &text);
    void AddColumn(const QString &text);
    void AddItems(const QStringList &items);
    // Width and height divided by the scale factor, rounded half to even.
    void AddSize(float scaleFactor, float width, float height);
    void AddWordWrap() { fFound.Include(TItemPropertyType::WordWrap); }

    static bool IsTranslatableText(const QString &text);

    TItemPropertyTypes fFound;
    int fWidth = 0;
    int fHeight = 0;
    QString fText;
    QString fTextPrompt;
    QString fHint;
    QStringList fItems;
    QStringList fColumns;
};

class TLocalizationHandler {
public:
    explicit TLocalizationHandler(int priority) : fPriority(priority) {}
    virtual ~TLocalizationHandler() = default;

    int Priority() const { return fPriority; }
    // True when the handler serves the component; then its texts are read into aProperties.
    virtual bool AddProperties(QObject *base, TLocalizationProperties &properties) const;
    // True when the handler serves the component; then every property the item offers is written.
    virtual bool SetProperties(QObject *base, const TDetailedTranslationItem &translation) const;

private:
    int fPriority;
};

// The registry of handlers, sorted by ascending priority (a lower number is asked first).
class TLocalizationHandlers {
public:
    template <class THandler>
    static void AddHandler(int priority)
    {
        AddHandlerInstance(std::make_unique<THandler>(priority));
    }
    static void AddHandlerInstance(std::unique_ptr<TLocalizationHandler> handler);
    // Creates the (empty) registry when it does not exist yet.
    static void EnsureCreated();
    // Frees the registry and its handlers.
    static void Free();
    static int Count();

    // Asks the handlers in order; true when one answered true.
    static bool SetProperties(QObject *base, const TDetailedTranslationItem &translation);
    static bool AddProperties(QObject *base, TLocalizationProperties &properties);
};

} // namespace vt
