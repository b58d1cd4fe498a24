/*
 * Keeps a list of retained layers and shows at most one of them as a child. The create functions
 * with layers pass them to initWithLayers, which lists them and shows the first; switching removes
 * the layer of the enabled entry and adds another through show. The list's own reference keeps
 * hidden layers alive, and entries are emptied rather than erased, so indexes stay valid.
 */
#include "kite/core/nodes/KTLayerMultiplex.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cstdarg>
#include <cstddef>

namespace kite {

namespace {

constexpr size_t kInitialCapacity = 5;

} // namespace

KTLayerMultiplex* KTLayerMultiplex::create()
{
    KTLayerMultiplex* pMultiplex = new KTLayerMultiplex();
    // Calls the base init directly, because initWithLayers refuses an empty list.
    return ktAutoreleasedIf(pMultiplex, pMultiplex->KTLayer::init());
}

KTLayerMultiplex* KTLayerMultiplex::create(KTLayer* layer, ...)
{
    std::vector<KTLayer*> layers;
    layers.reserve(kInitialCapacity);
    va_list args;
    va_start(args, layer);
    // The null pointer is the only end mark, so the caller's argument list must close with one.
    for (KTLayer* next = layer; next != nullptr; next = va_arg(args, KTLayer*))
        layers.push_back(next);
    va_end(args);
    KTLayerMultiplex* pMultiplex = new KTLayerMultiplex();
    return ktAutoreleasedIf(pMultiplex, pMultiplex->initWithLayers(layers));
}

KTLayerMultiplex* KTLayerMultiplex::createWithLayer(KTLayer* layer)
{
    return create(layer, nullptr);
}

KTLayerMultiplex* KTLayerMultiplex::createWithArray(KTArray* arrayOfLayers)
{
    std::vector<KTLayer*> layers;
    for (unsigned int i = 0; arrayOfLayers != nullptr && i < arrayOfLayers->count(); ++i) {
        // Other objects are skipped, which shifts the later indexes: of {layer, sprite, layer} the
        // third becomes entry 1.
        if (auto* pLayer = dynamic_cast<KTLayer*>(arrayOfLayers->objectAtIndex(i)))
            layers.push_back(pLayer);
    }
    KTLayerMultiplex* pMultiplex = new KTLayerMultiplex();
    return ktAutoreleasedIf(pMultiplex, pMultiplex->initWithLayers(layers));
}

KTLayerMultiplex::~KTLayerMultiplex()
{
    for (KTLayer* pLayer : m_layers) {
        if (pLayer != nullptr)
            pLayer->release();
    }
}

bool KTLayerMultiplex::initWithLayers(const std::vector<KTLayer*>& layers)
{
    if (layers.empty() || !KTLayer::init())
        return false;
    for (KTLayer* pLayer : layers)
        addLayer(pLayer);
    m_uEnabledLayer = 0;
    show(0);
    return true;
}

void KTLayerMultiplex::addLayer(KTLayer* layer)
{
    if (layer == nullptr)
        return;
    layer->retain();
    m_layers.push_back(layer);
}

void KTLayerMultiplex::show(unsigned int n)
{
    // Precondition: n is below m_layers.size(). The switch methods test it, and initWithLayers has
    // refused an empty list.
    if (m_layers[n] != nullptr)
        addChild(m_layers[n]);
}

void KTLayerMultiplex::switchTo(unsigned int n)
{
    if (n >= m_layers.size()) {
        KTLog("KTLayerMultiplex: no layer %u (it holds %zu)", n, m_layers.size());
        return;
    }
    if (m_uEnabledLayer < m_layers.size() && m_layers[m_uEnabledLayer] != nullptr)
        removeChild(m_layers[m_uEnabledLayer], true);
    m_uEnabledLayer = n;
    show(n);
}

void KTLayerMultiplex::switchToAndReleaseMe(unsigned int n)
{
    if (n >= m_layers.size()) {
        KTLog("KTLayerMultiplex: no layer %u (it holds %zu)", n, m_layers.size());
        return;
    }
    KTLayer* pShown = m_uEnabledLayer < m_layers.size() ? m_layers[m_uEnabledLayer] : nullptr;
    if (pShown != nullptr) {
        // The list's reference keeps the layer alive through its exit and cleanup, so it is
        // released last.
        removeChild(pShown, true);
        m_layers[m_uEnabledLayer] = nullptr;
        pShown->release();
    }
    m_uEnabledLayer = n;
    show(n);
}

} // namespace kite
