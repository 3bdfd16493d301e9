/*
 * Implements what all layers share on top of the few virtual functions a subclass supplies.
 * Questions about masters go through FontMasterOf, which answers null for a layer that is no
 * master, and axis edits go through OwnTuple, which answers null when the layer has no tuple of
 * its own to change.
 */
#include "model/variations/BaseLayer.h"

#include "model/variations/FontMasters.h"

namespace vt {

void TBaseLayer::SetEnabled(bool aEnabled)
{
    // Stored before the hook runs, so an override of EnabledChanged already reads the new state.
    fEnabled = aEnabled;
    EnabledChanged();
}

TFontMaster *TBaseLayer::AsMaster()
{
    auto *master = const_cast<TFontMaster *>(FontMasterOf());
    if (!master)
        throw Exception(QStringLiteral("Error TBaseLayer.GetAsMaster but no master!"));
    return master;
}

const TFontMaster *TBaseLayer::AsMaster() const
{
    return const_cast<TBaseLayer *>(this)->AsMaster();
}

bool TBaseLayer::IsDefault() const
{
    const TFontMaster *master = FontMasterOf();
    return master && master->Owner() && master->Owner()->DefaultMaster() == master;
}

bool TBaseLayer::IsVisible() const
{
    const TFontMaster *master = FontMasterOf();
    return master && master->Visible();
}

int TBaseLayer::Compare(const TBaseLayer &aBaseLayer) const
{
    const int byTuple = CompareVarTuples(Tuple(), aBaseLayer.Tuple());
    if (byTuple != 0)
        return byTuple;
    return Name().compare(aBaseLayer.Name(), Qt::CaseSensitive);
}

void TBaseLayer::AddVariationAxis(int aIndex)
{
    // A master's coordinates have to change together with its tuple, which TFontMasters does for
    // both lists at once.
    if (IsMaster())
        return;
    if (TVarTuple *tuple = OwnTuple())
        InsertAxisEntry(*tuple, aIndex, 0.0);
}

void TBaseLayer::DeleteVariationAxis(int aIndex)
{
    if (IsMaster())
        return;
    if (TVarTuple *tuple = OwnTuple())
        DeleteAxisEntry(*tuple, aIndex);
}

void TBaseLayer::MoveVariationAxis(int aIndexFrom, int aIndexTo)
{
    if (IsMaster())
        return;
    if (TVarTuple *tuple = OwnTuple())
        MoveAxisEntry(*tuple, aIndexFrom, aIndexTo);
}

} // namespace vt
