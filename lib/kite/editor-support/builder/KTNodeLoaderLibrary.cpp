/*
 * Keeps a map from class name to loader and holds one reference on each loader in it. The shared
 * library fills itself with the defaults when first asked for, and later registrations go into the
 * same map. A lookup hands back the stored pointer without retaining it, so the library's
 * reference is what keeps the loader alive.
 */
#include "kite/editor-support/builder/KTNodeLoaderLibrary.h"

#include "kite/editor-support/builder/KTBFileLoader.h"
#include "kite/editor-support/builder/KTControlButtonLoader.h"
#include "kite/editor-support/builder/KTLabelBMFontLoader.h"
#include "kite/editor-support/builder/KTLabelTTFLoader.h"
#include "kite/editor-support/builder/KTLayerColorLoader.h"
#include "kite/editor-support/builder/KTLayerGradientLoader.h"
#include "kite/editor-support/builder/KTLayerLoader.h"
#include "kite/editor-support/builder/KTMenuItemImageLoader.h"
#include "kite/editor-support/builder/KTMenuLoader.h"
#include "kite/editor-support/builder/KTNodeLoader.h"
#include "kite/editor-support/builder/KTParticleSystemQuadLoader.h"
#include "kite/editor-support/builder/KTScale9SpriteLoader.h"
#include "kite/editor-support/builder/KTScrollViewLoader.h"
#include "kite/editor-support/builder/KTSpriteLoader.h"

namespace kite::extension {

KTNodeLoaderLibrary* KTNodeLoaderLibrary::sharedKTNodeLoaderLibrary()
{
    // The static's initialiser runs once, so the defaults are already in the map before a caller
    // can register a loader of its own here.
    static KTNodeLoaderLibrary* s_pShared = [] {
        auto* pLibrary = new KTNodeLoaderLibrary();
        pLibrary->registerDefaultNodeLoaders();
        return pLibrary;
    }();
    return s_pShared;
}

KTNodeLoaderLibrary::~KTNodeLoaderLibrary()
{
    // Balances the single retain made for each entry when it was inserted.
    for (auto& entry : m_loaders)
        entry.second->release();
}

void KTNodeLoaderLibrary::registerDefaultNodeLoaders()
{
    // Unlike the loaders below, this one comes from new with a count of one. Registering raises it
    // to two and the release leaves the map's reference alone.
    auto* pNodeLoader = new KTNodeLoader();
    registerNodeLoader("KTNode", pNodeLoader);
    pNodeLoader->release();
    registerNodeLoader("KTLayer", KTLayerLoader::loader());
    registerNodeLoader("KTLayerColor", KTLayerColorLoader::loader());
    registerNodeLoader("KTLayerGradient", KTLayerGradientLoader::loader());
    registerNodeLoader("KTSprite", KTSpriteLoader::loader());
    registerNodeLoader("KTLabelBMFont", KTLabelBMFontLoader::loader());
    registerNodeLoader("KTLabelTTF", KTLabelTTFLoader::loader());
    registerNodeLoader("KTScale9Sprite", KTScale9SpriteLoader::loader());
    registerNodeLoader("KTScrollView", KTScrollViewLoader::loader());
    registerNodeLoader("KTBFile", KTBFileLoader::loader());
    registerNodeLoader("KTMenu", KTMenuLoader::loader());
    registerNodeLoader("KTMenuItemImage", KTMenuItemImageLoader::loader());
    registerNodeLoader("KTControlButton", KTControlButtonLoader::loader());
    registerNodeLoader("KTParticleSystemQuad", KTParticleSystemQuadLoader::loader());
}

void KTNodeLoaderLibrary::registerNodeLoader(const char* pClassName, KTNodeLoader* pLoader)
{
    if (pClassName == nullptr || pLoader == nullptr)
        return;
    // emplace leaves an existing entry as it is and gives false, so only an inserted loader is
    // retained. Registering a second "KTSprite" loader after the defaults therefore changes
    // nothing.
    if (m_loaders.emplace(pClassName, pLoader).second)
        pLoader->retain();
}

KTNodeLoader* KTNodeLoaderLibrary::getNodeLoader(const char* pClassName) const
{
    if (pClassName == nullptr)
        return nullptr;
    const auto found = m_loaders.find(pClassName);
    return found != m_loaders.end() ? found->second : nullptr;
}

} // namespace kite::extension
