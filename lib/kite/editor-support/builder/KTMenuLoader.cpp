/*
 * Creates a KTMenu as the node and leaves reading its properties to the inherited layer and node
 * loading.
 */
#include "kite/editor-support/builder/KTMenuLoader.h"

#include "kite/core/menu_nodes/KTMenu.h"

#include <cstring>

namespace kite::extension {

KTMenuLoader* KTMenuLoader::loader()
{
    auto* pLoader = new KTMenuLoader();
    pLoader->autorelease();
    return pLoader;
}

KTNode* KTMenuLoader::createNode(KTNode*, KTBReader*)
{
    return KTMenu::create();
}

} // namespace kite::extension
