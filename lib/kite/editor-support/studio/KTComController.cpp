/*
 * Creates controllers by hand or through the object factory, and on entering asks the owning node
 * for per-frame updates.
 */
#include "kite/editor-support/studio/KTComController.h"

#include "kite/core/nodes/KTNode.h"
#include "kite/gui/ObjectFactory.h"

namespace kite::extension {
namespace {

const ObjectFactory::TInfo s_controllerType("KTComController", &KTComController::createInstance);

} // namespace

KTComController* KTComController::create()
{
    auto* controller = new KTComController();
    return kite::ktAutoreleasedIf(controller, controller->init());
}

kite::KTObject* KTComController::createInstance()
{
    return create();
}

KTComController::KTComController()
{
    m_sComponentName = "KTComController";
}

void KTComController::onEnter()
{
    // Without an owner there is no node to schedule, so entering then does nothing.
    if (m_pOwner != nullptr)
        m_pOwner->scheduleUpdate();
}

} // namespace kite::extension
