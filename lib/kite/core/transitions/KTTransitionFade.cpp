/*
 * Covers the swap of two scenes with a colour layer whose opacity rises and falls. The colour is
 * stored at initialisation, and onEnter puts the layer above the scenes and runs one sequence on
 * it that also swaps and finishes.
 */
#include "kite/core/transitions/KTTransitionFade.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTFadeIn.h"
#include "kite/core/actions/KTFadeOut.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/nodes/KTLayerColor.h"

namespace kite {

KTTransitionFade* KTTransitionFade::create(float t, KTScene* scene, const ktColor3B& color)
{
    return createWith<KTTransitionFade>(t, scene, color);
}

KTTransitionFade* KTTransitionFade::create(float t, KTScene* scene)
{
    return create(t, scene, ktColor3B{0, 0, 0});
}

bool KTTransitionFade::initWithDuration(float t, KTScene* scene)
{
    return initWithDuration(t, scene, ktColor3B{0, 0, 0});
}

bool KTTransitionFade::initWithDuration(float t, KTScene* scene, const ktColor3B& color)
{
    if (!KTTransitionScene::initWithDuration(t, scene))
        return false;
    m_tColor = ktColor4B{color.r, color.g, color.b, 0};
    return true;
}

void KTTransitionFade::onEnter()
{
    KTTransitionScene::onEnter();
    KTLayerColor* layer = KTLayerColor::create(m_tColor);
    // The in scene stays hidden until the sequence reaches hideOutShowInAction under the opaque
    // layer; otherwise it could show during the first half.
    m_pInScene->setVisible(false);
    if (layer == nullptr) {
        finish();
        return;
    }
    addChild(layer, 2, kKTSceneFade);
    // For a duration of 1 second the scenes swap at 0.5 and the transition finishes at 1.
    const float half = m_fDuration / 2;
    layer->runAction(KTSequence::create(KTFadeIn::create(half), hideOutShowInAction(), KTFadeOut::create(half),
                                        finishAction(), nullptr));
}

void KTTransitionFade::onExit()
{
    KTTransitionScene::onExit();
    removeChildByTag(kKTSceneFade, false);
}

} // namespace kite
