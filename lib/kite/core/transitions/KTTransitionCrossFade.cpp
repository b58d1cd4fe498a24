/*
 * Draws each scene once into a texture and then animates only the opacity of the out scene's
 * picture. onEnter stacks the two snapshots on a transparent layer, the in scene's below, and the
 * fade's sequence ends by swapping the scenes' visibility and finishing. The layer is found again
 * by its tag in onExit.
 */
#include "kite/core/transitions/KTTransitionCrossFade.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTFadeTo.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTRenderTexture.h"
#include "kite/core/nodes/KTLayerColor.h"
#include "kite/core/sprite_nodes/KTSprite.h"

namespace kite {

namespace {

/// A window-sized snapshot of the scene, centred, or null.
KTRenderTexture* snapshotOf(KTScene* scene, const KTSize& size)
{
    KTRenderTexture* texture = KTRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (texture == nullptr)
        return nullptr;
    texture->getSprite()->setAnchorPoint(KTPoint(0.5f, 0.5f));
    texture->setPosition(KTPoint(size.width / 2, size.height / 2));
    texture->setAnchorPoint(KTPoint(0.5f, 0.5f));
    // Whatever is visited between begin and end is drawn into the texture instead of the window.
    texture->begin();
    scene->visit();
    texture->end();
    return texture;
}

} // namespace

KTTransitionCrossFade* KTTransitionCrossFade::create(float t, KTScene* scene)
{
    return createWith<KTTransitionCrossFade>(t, scene);
}

void KTTransitionCrossFade::onEnter()
{
    KTTransitionScene::onEnter();
    const KTSize size = KTDirector::sharedDirector()->getWinSize();
    KTLayerColor* layer = KTLayerColor::create(ktColor4B{0, 0, 0, 0});
    KTRenderTexture* inTexture = snapshotOf(m_pInScene, size);
    KTRenderTexture* outTexture = snapshotOf(m_pOutScene, size);
    // One missing piece is enough to give up: finish is called before any layer is attached or
    // action started.
    if (layer == nullptr || inTexture == nullptr || outTexture == nullptr) {
        finish();
        return;
    }
    inTexture->getSprite()->setBlendFunc(ktBlendFunc{GL_ONE, GL_ONE});
    // Opacity weighs the two pictures: where the out snapshot is opaque, opacity 51 shows 20% of
    // it over 80% of what lies beneath.
    outTexture->getSprite()->setBlendFunc(ktBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    layer->addChild(inTexture);
    layer->addChild(outTexture);
    inTexture->getSprite()->setOpacity(255);
    outTexture->getSprite()->setOpacity(255);
    outTexture->getSprite()->runAction(
        KTSequence::create(KTFadeTo::create(m_fDuration, 0), hideOutShowInAction(), finishAction(), nullptr));
    addChild(layer, 2, kKTSceneFade);
}

void KTTransitionCrossFade::onExit()
{
    // If onEnter gave up early, there is no child with this tag to remove.
    removeChildByTag(kKTSceneFade, false);
    KTTransitionScene::onExit();
}

void KTTransitionCrossFade::draw() {}

} // namespace kite
