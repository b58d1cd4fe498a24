#pragma once
// The plain layer through which scripts read KiteBuilder documents without
// an owner of their own: it makes readers on the shared loader library,
// reads with or without itself as owner (it takes no outlets or selectors:
// the reader lists them for the scripts), names the class of a node for a
// cast, and attaches Lua handlers to menu items and controls. Main thread
// only.

#include "kite/core/nodes/KTLayer.h"

namespace kite {

namespace extension {
class KTBReader;
}

class KTBProxy : public KTLayer
{
public:
    /// A new initialised proxy (autoreleased), or null.
    static KTBProxy* create();

    /// A new reader (autoreleased) on the shared loader library.
    extension::KTBReader* createKTBReader();
    /// The document's root, or null (also for no name, an empty name or no
    /// reader); with bSetOwner the proxy is the reader's owner.
    KTNode* readKTBFromFile(const char* fileName, extension::KTBReader* reader, bool bSetOwner);
    /// The script class of the node (subclasses before their bases); null
    /// for no node, "KTNode" for a class outside the list.
    static const char* getNodeTypeName(KTNode* node);
    /// A menu item's click listener, or a control's handler for each of the
    /// event bits 0-8 set in the mask; other nodes are left alone. The
    /// handler id is owned by what takes it: false when nothing took it.
    static bool setCallback(KTNode* node, int handler, int controlEvents);
};

} // namespace kite
