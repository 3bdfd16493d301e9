/*
 * Collects what a component offers for translation and keeps the process-wide list of handlers
 * that read or write components. A handler fills a TLocalizationProperties through the Add
 * methods, which store a value and record its kind in fFound. The registry asks its handlers in
 * priority order and stops at the first that returns true. Registering and freeing take the write
 * lock, while asking and counting take the read lock.
 */
#include "framework/localization/LocalizationHandler.h"

#include <QReadWriteLock>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vt {

namespace {

using THandlers = std::vector<std::unique_ptr<TLocalizationHandler>>;

// Handlers are registered during start-up and asked on the main thread; the
// collector may ask them from a worker too, so the registry is guarded.
QReadWriteLock gHandlersLock(QReadWriteLock::Recursive);
// Null until EnsureCreated or the first registration, and again after Free; the look-ups then
// answer false and Count gives 0.
std::unique_ptr<THandlers> gHandlers;

} // namespace

bool TLocalizationProperties::IsTranslatableText(const QString &text)
{
    return !text.isEmpty() && text != QString(QChar(0x25BE)) && text != QLatin1String("...");
}

void TLocalizationProperties::AddText(const QString &text)
{
    if (!IsTranslatableText(text))
        return;
    fText = text;
    fFound.Include(TItemPropertyType::Text);
}

void TLocalizationProperties::AddTextPrompt(const QString &text)
{
    if (!IsTranslatableText(text))
        return;
    fTextPrompt = text;
    fFound.Include(TItemPropertyType::TextPrompt);
}

void TLocalizationProperties::AddHint(const QString &text)
{
    if (!IsTranslatableText(text))
        return;
    fHint = text;
    fFound.Include(TItemPropertyType::Hint);
}

void TLocalizationProperties::AddItem(const QString &text)
{
    // Items are stored without the IsTranslatableText filter, so positions stay true: "" followed
    // by "A" gives the indexes 0 and 1.
    fItems.append(text);
    fFound.Include(TItemPropertyType::Items);
}

void TLocalizationProperties::AddColumn(const QString &text)
{
    fColumns.append(text);
    fFound.Include(TItemPropertyType::Columns);
}

void TLocalizationProperties::AddItems(const QStringList &items)
{
    // Replaces items added so far, whereas AddItem appends.
    fItems = items;
    fFound.Include(TItemPropertyType::Items);
}

void TLocalizationProperties::AddSize(float scaleFactor, float width, float height)
{
    // A zero or negative scale counts as 1, which also avoids a division by zero. With scale 2, a
    // width of 25 gives 12.5 and is stored as 12.
    if (scaleFactor <= 0)
        scaleFactor = 1;
    // nearbyint rounds half to even under the default rounding mode
    fWidth = int(std::nearbyint(double(width / scaleFactor)));
    fHeight = int(std::nearbyint(double(height / scaleFactor)));
    fFound.Include(TItemPropertyType::Size);
}

bool TLocalizationHandler::AddProperties(QObject *, TLocalizationProperties &) const
{
    return false;
}

bool TLocalizationHandler::SetProperties(QObject *, const TDetailedTranslationItem &) const
{
    return false;
}

void TLocalizationHandlers::AddHandlerInstance(std::unique_ptr<TLocalizationHandler> handler)
{
    QWriteLocker lock(&gHandlersLock);
    if (!gHandlers)
        gHandlers = std::make_unique<THandlers>();
    gHandlers->push_back(std::move(handler));
    // The stable sort keeps handlers of equal priority in the order of their registration.
    std::stable_sort(gHandlers->begin(), gHandlers->end(),
                     [](const auto &a, const auto &b) { return a->Priority() < b->Priority(); });
}

void TLocalizationHandlers::EnsureCreated()
{
    QWriteLocker lock(&gHandlersLock);
    if (!gHandlers)
        gHandlers = std::make_unique<THandlers>();
}

void TLocalizationHandlers::Free()
{
    QWriteLocker lock(&gHandlersLock);
    gHandlers.reset();
}

int TLocalizationHandlers::Count()
{
    QReadLocker lock(&gHandlersLock);
    return gHandlers ? int(gHandlers->size()) : 0;
}

bool TLocalizationHandlers::SetProperties(QObject *base, const TDetailedTranslationItem &translation)
{
    // The read lock is held while handlers run, so a handler must not register or free handlers:
    // the write lock would wait for its own thread.
    QReadLocker lock(&gHandlersLock);
    if (!gHandlers)
        return false;
    for (const auto &handler : *gHandlers)
        if (handler->SetProperties(base, translation))
            return true;
    return false;
}

bool TLocalizationHandlers::AddProperties(QObject *base, TLocalizationProperties &properties)
{
    QReadLocker lock(&gHandlersLock);
    if (!gHandlers)
        return false;
    for (const auto &handler : *gHandlers)
        if (handler->AddProperties(base, properties))
            return true;
    return false;
}

} // namespace vt
