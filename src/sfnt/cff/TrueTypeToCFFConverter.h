// TTrueTypeToCFFConverter: fills a 'CFF ' table with the one font entry of a
// document exported with CFF outlines: names, version, charset, the Private
// DICT's width values, the font's style values, box and matrix. The
// charstrings are drawn from the document's glyphs at the exported master or
// instance when the table is written.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <memory>

namespace vt {

class TBaseLayer;
class TFontContainer;
class TMetricsInstance;
class TTableCFF;

class TTrueTypeToCFFConverter : public TObjectEx {
public:
    // aLayer (a master or an instance) becomes the CFF font's layer instance.
    TTrueTypeToCFFConverter(TFontContainer &aFontContainer, TTableCFF &aCFFTable,
                            const TCalculatedProperties &aCalculatedProperties, TBaseLayer &aLayer);
    ~TTrueTypeToCFFConverter() override;

    void Convert();

private:
    TFontContainer &fFontContainer;
    TCalculatedProperties fCalculatedProperties;
    TTableCFF &fCFFTable;
    std::unique_ptr<TMetricsInstance> fMetricsInstance;
};

} // namespace vt
