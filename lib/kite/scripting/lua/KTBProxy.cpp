/*
 * Gives scripts static and instance helpers around document loading and the nodes it yields. A
 * script gets a reader, loads a root node through it, asks for the class name of a node to cast
 * it, then attaches a handler by id. Naming and attaching both decide by dynamic_cast, so they
 * follow the node's real C++ type, and neither uses any state of the proxy.
 */
#include "kite/scripting/lua/KTBProxy.h"

#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/label_nodes/KTLabelBMFont.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/menu_nodes/KTMenu.h"
#include "kite/core/menu_nodes/KTMenuItemAtlasFont.h"
#include "kite/core/menu_nodes/KTMenuItemFont.h"
#include "kite/core/menu_nodes/KTMenuItemImage.h"
#include "kite/core/menu_nodes/KTMenuItemLabel.h"
#include "kite/core/menu_nodes/KTMenuItemSprite.h"
#include "kite/core/menu_nodes/KTMenuItemToggle.h"
#include "kite/core/nodes/KTLayerColor.h"
#include "kite/core/nodes/KTLayerGradient.h"
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/editor-support/builder/KTBReader.h"
#include "kite/editor-support/builder/KTNodeLoaderLibrary.h"
#include "kite/gui/KTControlButton.h"
#include "kite/gui/KTScale9Sprite.h"
#include "kite/gui/KTScrollView.h"

namespace kite {

namespace {

// True for subclasses of T as well, which is why the order of the table below matters; false for
// null.
template <typename T> bool isA(KTNode* node)
{
    return dynamic_cast<T*>(node) != nullptr;
}

/// The script classes by which nodes are named, subclasses first.
struct NamedClass {
    const char* name;
    bool (*test)(KTNode*);
};

// The first matching row wins, so a new class must go above every row whose class it derives from,
// or it is reported under its base's name. A KTBProxy, for example, has no row of its own and
// comes out as "KTLayer".
const NamedClass kNamedClasses[] = {
    {"KTLabelTTF", isA<KTLabelTTF>},
    {"KTLabelBMFont", isA<KTLabelBMFont>},
    {"KTSprite", isA<KTSprite>},
    {"KTControlButton", isA<extension::KTControlButton>},
    {"KTLayerGradient", isA<KTLayerGradient>},
    {"KTLayerColor", isA<KTLayerColor>},
    {"KTScale9Sprite", isA<extension::KTScale9Sprite>},
    {"KTMenu", isA<KTMenu>},
    {"KTMenuItemAtlasFont", isA<KTMenuItemAtlasFont>},
    {"KTMenuItemFont", isA<KTMenuItemFont>},
    {"KTMenuItemLabel", isA<KTMenuItemLabel>},
    {"KTMenuItemImage", isA<KTMenuItemImage>},
    {"KTMenuItemToggle", isA<KTMenuItemToggle>},
    {"KTMenuItemSprite", isA<KTMenuItemSprite>},
    {"KTMenuItem", isA<KTMenuItem>},
    {"KTScrollView", isA<extension::KTScrollView>},
    {"KTLayer", isA<KTLayer>},
    {"KTParticleSystemQuad", isA<KTParticleSystemQuad>},
};

/// The control event bits a handler can take (touch down ... value changed).
constexpr int kControlEventBits = 9;

} // namespace

KTBProxy* KTBProxy::create()
{
    auto* proxy = new KTBProxy();
    return ktAutoreleasedIf(proxy, proxy->init());
}

extension::KTBReader* KTBProxy::createKTBReader()
{
    auto* reader = new extension::KTBReader(extension::KTNodeLoaderLibrary::sharedKTNodeLoaderLibrary());
    // The caller gets no reference of its own and must retain the reader to keep it beyond the
    // autorelease pool.
    reader->autorelease();
    return reader;
}

KTNode* KTBProxy::readKTBFromFile(const char* fileName, extension::KTBReader* reader, bool bSetOwner)
{
    if (fileName == nullptr || *fileName == '\0' || reader == nullptr)
        return nullptr;
    return bSetOwner ? reader->load(fileName, this) : reader->load(fileName);
}

const char* KTBProxy::getNodeTypeName(KTNode* node)
{
    if (node == nullptr)
        return nullptr;
    // The names are string literals, so the returned pointer stays valid and is not to be freed.
    for (const NamedClass& entry : kNamedClasses)
        if (entry.test(node))
            return entry.name;
    return "KTNode";
}

bool KTBProxy::setCallback(KTNode* node, int handler, int controlEvents)
{
    // A menu item has a single click event, so the mask is ignored, even when it is 0. A null node
    // fails both casts and ends in false.
    if (dynamic_cast<KTMenuItem*>(node) != nullptr) {
        node->addScriptEventListener(MENU_ITEM_CLICKED_EVENT, handler, 0);
        return true;
    }
    auto* control = dynamic_cast<extension::KTControl*>(node);
    if (control == nullptr)
        return false;
    bool taken = false;
    // A mask of 0x21 registers the same handler id twice, for event values 1 and 32. Bits from 9
    // up are skipped, so 0x200 alone registers nothing and returns false, as a mask of 0 does; the
    // handler id then stays with the caller.
    for (int bit = 0; bit < kControlEventBits; ++bit)
        if ((controlEvents & (1 << bit)) != 0) {
            control->addHandleOfControlEvent(handler, static_cast<extension::KTControlEvent>(1 << bit));
            taken = true;
        }
    return taken;
}

} // namespace kite
