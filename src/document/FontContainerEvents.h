// Change notification of a font: the listener interface views implement, the
// font-level change kinds, and the event manager that delivers one batch of
// events to every registered listener (last registered first). Listeners are
// held by shared pointers, so one that unregisters itself during a call lives
// until the call returns.
#pragma once

#include "document/GlyphListEx.h"
#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.sets.h"

#include <QString>

#include <memory>
#include <vector>

namespace vt {

class TFontContainer;
class TFontContainerEventManager;

enum TFontChangeState : quint8 {
    fsSettings, fsIndexes, fsEncoding, fsOpenTypeFeatures, fsOptions, fsValidation, fsMasters, fsAxes
};
using TFontChangeStates = TEnumSet<TFontChangeState, quint8>;

class IFontContainerEventListener {
public:
    virtual ~IFontContainerEventListener() = default;

    virtual void BeginDispatch(TFontContainerEventManager *aSender) = 0;
    virtual void EndDispatch(TFontContainerEventManager *aSender) = 0;
    virtual void FontChanged(TFontContainerEventManager *aSender, TFontChangeStates aStates) = 0;
    virtual void GlyphsInserted(TFontContainerEventManager *aSender, const TGlyphContainerList &aGlyphs) = 0;
    virtual void GlyphsChanged(TFontContainerEventManager *aSender, const TGlyphContainerList &aGlyphs) = 0;
    virtual void GlyphsDeleted(TFontContainerEventManager *aSender, const TGlyphContainerList &aGlyphs) = 0;
    virtual void GlyphPropertiesChanged(TFontContainerEventManager *aSender, const TGlyphContainerList &aGlyphs) = 0;
    virtual void GlyphOutlineSelectionChanged(TFontContainerEventManager *aSender,
                                              const TGlyphContainerList &aGlyphs) = 0;
    virtual void GlyphSyncSelection(TFontContainerEventManager *aSender) = 0;
};

using TFontContainerEventListenerPtr = std::shared_ptr<IFontContainerEventListener>;

// A listener that raises does not stop the broadcast: the others are still
// told, the failure is logged, and once the batch has ended the first failure
// is raised again as EFontListenerException so that the caller learns of it.
VT_DECLARE_EXCEPTION(EFontListenerException, Exception);

class TFontContainerEventManager : public TObjectEx {
public:
    explicit TFontContainerEventManager(TFontContainer *aFontContainer);
    ~TFontContainerEventManager() override;

    int LogTag() const override;

    TFontContainer *FontContainer() const { return fFontContainer; }
    void AddListener(TFontContainerEventListenerPtr aListener);
    void RemoveListener(const IFontContainerEventListener *aListener);
    int ListenerCount() const { return int(fListeners.size()); }

    void BeginDispatch();
    void EndDispatch();
    void DispatchGlyphsDeleted(const TGlyphContainerList &aGlyphs);
    void DispatchFontChanged(TFontChangeStates aStates);
    void DispatchGlyphsInserted(const TGlyphContainerList &aGlyphs);
    void DispatchGlyphsChanged(const TGlyphContainerList &aGlyphs);
    void DispatchGlyphPropertiesChanged(const TGlyphContainerList &aGlyphs);
    void DispatchGlyphOutlineSelectionChanged(const TGlyphContainerList &aGlyphs);
    void DispatchGlyphSyncSelection();

private:
    template <class F>
    void broadcast(const F &aCall);
    template <class F>
    void bracketed(const F &aCall);
    void checkMainThread() const;

    int fUpdateCount = 0;
    TFontContainer *fFontContainer;
    std::vector<TFontContainerEventListenerPtr> fListeners;
    QString fFirstFailure; // kept from the first raising listener until the outermost EndDispatch
};

} // namespace vt
