/*
 * Delivers change events of a font to its registered listeners and groups them into batches. Every
 * Dispatch method goes through bracketed, which opens a batch, broadcasts one event and closes the
 * batch again. A caller can put its own BeginDispatch and EndDispatch around several events;
 * fUpdateCount counts the nesting, so listeners see only the outermost pair. A listener's failure
 * is kept in fFirstFailure while the batch runs and raised when the batch ends.
 */
#include "document/FontContainerEvents.h"

#include <QCoreApplication>
#include <QThread>

namespace vt {

TFontContainerEventManager::TFontContainerEventManager(TFontContainer *aFontContainer)
    : fFontContainer(aFontContainer)
{
}

TFontContainerEventManager::~TFontContainerEventManager()
{
    // Each AddListener needs its RemoveListener before the manager goes; listeners are handed the
    // manager's raw address as sender.
    LogAssert(fListeners.empty(), QStringLiteral("Not all listeners of TFontContainerEventManager have unregistered!"));
}

int TFontContainerEventManager::LogTag() const
{
    static const int tag = RegLogTag(QStringLiteral("FontContainerEvents"));
    return tag;
}

void TFontContainerEventManager::AddListener(TFontContainerEventListenerPtr aListener)
{
    // Duplicates are not filtered: a listener added twice hears each event twice and needs two
    // removals. One appended during a broadcast lies above the walk's position and waits for the
    // next broadcast.
    fListeners.push_back(std::move(aListener));
}

void TFontContainerEventManager::RemoveListener(const IFontContainerEventListener *aListener)
{
    // Compares raw addresses, so a listener can unregister with its own this pointer; an unknown
    // address changes nothing.
    auto it = std::find_if(fListeners.begin(), fListeners.end(),
                           [aListener](const TFontContainerEventListenerPtr &l) { return l.get() == aListener; });
    if (it != fListeners.end())
        fListeners.erase(it);
}

void TFontContainerEventManager::checkMainThread() const
{
    if (fListeners.empty())
        return;
    const QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is no main thread to compare with, so the check passes.
    const bool onMain = !app || QThread::currentThread() == app->thread();
    LogAssert(onMain, QStringLiteral("Dispatching must be performed in main thread context!"));
}

// Walks from the last listener to the first, reading the length before each
// call: a listener that removes itself (or another) is neither skipped nor
// called twice, and the counted reference keeps it alive for its own call.
template <class F>
void TFontContainerEventManager::broadcast(const F &aCall)
{
    for (std::size_t i = fListeners.size(); i > 0; --i) {
        // The list may have shrunk during the last call: if the call at i = 4 leaves two
        // listeners, i = 3 is passed over and i = 2 reads index 1.
        if (i > fListeners.size())
            continue;
        TFontContainerEventListenerPtr listener = fListeners[i - 1];
        try {
            aCall(*listener);
        } catch (const std::exception &e) {
            const QString text = QString::fromUtf8(e.what());
            LogError(QStringLiteral("A font listener failed: ") + text);
            // An empty fFirstFailure means that nothing failed, so an exception without text needs
            // a substitute text to be noticed by EndDispatch.
            if (fFirstFailure.isEmpty())
                fFirstFailure = text.isEmpty() ? QStringLiteral("A font listener failed") : text;
        }
    }
}

template <class F>
void TFontContainerEventManager::bracketed(const F &aCall)
{
    BeginDispatch();
    try {
        broadcast(aCall);
    } catch (...) {
        // Keeps fUpdateCount balanced when something not derived from std::exception escapes
        // broadcast. If a failure is already recorded and this closes the outermost batch,
        // EFontListenerException leaves from here instead.
        EndDispatch();
        throw;
    }
    // Stands outside the try block: an exception raised by this call must not reach the handler,
    // which would end the batch a second time.
    EndDispatch();
}

void TFontContainerEventManager::BeginDispatch()
{
    // With two events inside a caller's own pair the count runs 1, 2, 1, 2, 1, 0, and listeners
    // get one BeginDispatch and one EndDispatch.
    if (fUpdateCount++ != 0)
        return;
    checkMainThread();
    fFirstFailure.clear();
    broadcast([this](IFontContainerEventListener &l) { l.BeginDispatch(this); });
}

void TFontContainerEventManager::EndDispatch()
{
    if (!LogAssert(fUpdateCount != 0, QStringLiteral("Begin-End Dispatch out of order!")))
        return;
    if (--fUpdateCount != 0)
        return;
    checkMainThread();
    broadcast([this](IFontContainerEventListener &l) { l.EndDispatch(this); });
    if (!fFirstFailure.isEmpty()) {
        // Copied first, because the member is cleared before the throw and the exception still
        // needs the text.
        const QString failure = fFirstFailure;
        fFirstFailure.clear();
        throw EFontListenerException(failure);
    }
}

void TFontContainerEventManager::DispatchGlyphsDeleted(const TGlyphContainerList &aGlyphs)
{
    bracketed([&](IFontContainerEventListener &l) { l.GlyphsDeleted(this, aGlyphs); });
}

void TFontContainerEventManager::DispatchFontChanged(TFontChangeStates aStates)
{
    bracketed([&](IFontContainerEventListener &l) { l.FontChanged(this, aStates); });
}

void TFontContainerEventManager::DispatchGlyphsInserted(const TGlyphContainerList &aGlyphs)
{
    bracketed([&](IFontContainerEventListener &l) { l.GlyphsInserted(this, aGlyphs); });
}

void TFontContainerEventManager::DispatchGlyphsChanged(const TGlyphContainerList &aGlyphs)
{
    bracketed([&](IFontContainerEventListener &l) { l.GlyphsChanged(this, aGlyphs); });
}

void TFontContainerEventManager::DispatchGlyphPropertiesChanged(const TGlyphContainerList &aGlyphs)
{
    bracketed([&](IFontContainerEventListener &l) { l.GlyphPropertiesChanged(this, aGlyphs); });
}

void TFontContainerEventManager::DispatchGlyphOutlineSelectionChanged(const TGlyphContainerList &aGlyphs)
{
    bracketed([&](IFontContainerEventListener &l) { l.GlyphOutlineSelectionChanged(this, aGlyphs); });
}

void TFontContainerEventManager::DispatchGlyphSyncSelection()
{
    bracketed([&](IFontContainerEventListener &l) { l.GlyphSyncSelection(this); });
}

} // namespace vt
