// The place in the working copy that a node of the shaping trace or of the
// layout explorer points to, found by walking from the node up to its root.
#pragma once

namespace vt {

class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TOTLFDebugBase;
class TOTLFExplorerBase;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureVariation;

namespace otdesigner {

struct TDesignerLocation {
    const TOpenTypeFeatureVariation *Variation = nullptr;
    TOpenTypeFeatureScript *Script = nullptr;
    TOpenTypeFeatureLanguage *Language = nullptr;
    TOpenTypeFeature *Feature = nullptr;
    TAbstractFeatureSetLookup *Lookup = nullptr;
    TAbstractFeatureSetLookupSub *LookupSub = nullptr;
};

// Variation, script, language and feature come from the nodes nearest the root (a
// feature node gives its target feature, else its source feature); the
// lookup from the first lookup node met; a subtable only when it is met
// before any lookup node, so a rule's nested lookup never pairs with the
// outer lookup's subtable.
TDesignerLocation LocationFromTraceNode(const TOTLFDebugBase *aNode);
// The lookup and subtable of the nodes nearest the root.
TDesignerLocation LocationFromExplorerNode(const TOTLFExplorerBase *aNode);

} // namespace otdesigner
} // namespace vt
