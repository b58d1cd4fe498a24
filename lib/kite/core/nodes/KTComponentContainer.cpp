/*
 * Stores a node's components in a dictionary keyed by name and calls them as they join, leave and
 * update. Joining sets the owner before onEnter, and each removal goes through detach, so a
 * component can still reach its owner in onExit. Those callbacks may change the container, so
 * visit and removeAll loop over something set aside beforehand.
 */
#include "kite/core/nodes/KTComponentContainer.h"

#include "kite/core/nodes/KTComponent.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTDictionary.h"

#include <vector>

namespace kite {
namespace {

/// The component's leaving: onExit, no owner. The caller removes the entry.
void detach(KTComponent* pCom)
{
    pCom->onExit();
    pCom->setOwner(nullptr);
}

} // namespace

KTComponentContainer::~KTComponentContainer()
{
    if (m_pComponents != nullptr)
        m_pComponents->release();
}

KTComponent* KTComponentContainer::get(const char* pName) const
{
    if (pName == nullptr || m_pComponents == nullptr)
        return nullptr;
    return dynamic_cast<KTComponent*>(m_pComponents->objectForKey(std::string(pName)));
}

bool KTComponentContainer::add(KTComponent* pCom)
{
    if (pCom == nullptr)
        return false;
    // The dictionary is null before the first add and again after removeAll, so a container can be
    // refilled, even from an onExit that removeAll is running.
    if (m_pComponents == nullptr) {
        m_pComponents = KTDictionary::create();
        m_pComponents->retain();
    }
    if (m_pComponents->objectForKey(std::string(pCom->getName())) != nullptr)
        return false;
    pCom->setOwner(m_pOwner);
    m_pComponents->setObject(pCom, std::string(pCom->getName()));
    // Called last, so that onEnter already finds the component under its name and with its owner
    // set.
    pCom->onEnter();
    return true;
}

bool KTComponentContainer::remove(const char* pName)
{
    KTComponent* pCom = get(pName);
    if (pCom == nullptr)
        return false;
    // The dictionary may hold the last reference.
    pCom->retain();
    detach(pCom);
    m_pComponents->removeObjectForKey(std::string(pName));
    pCom->release();
    return true;
}

bool KTComponentContainer::remove(KTComponent* pCom)
{
    if (pCom == nullptr || m_pComponents == nullptr)
        return false;
    KTDICT_FOREACH(m_pComponents, pElement)
    {
        if (pElement->getObject() == pCom) {
            pCom->retain();
            detach(pCom);
            // The key comes from the entry, not from the component, since setName may have been
            // called after add: a component added as "a" and renamed "b" is still stored under
            // "a". The walk must end here because its current entry is gone.
            m_pComponents->removeObjectForKey(std::string(pElement->getStrKey()));
            pCom->release();
            return true;
        }
    }
    return false;
}

void KTComponentContainer::removeAll()
{
    if (m_pComponents != nullptr) {
        // Taken out first, so that an onExit that adds or removes components
        // cannot disturb the walk.
        KTDictionary* pComponents = m_pComponents;
        m_pComponents = nullptr;
        KTDICT_FOREACH(pComponents, pElement)
        {
            detach(static_cast<KTComponent*>(pElement->getObject()));
        }
        pComponents->release();
    }
    if (m_pOwner != nullptr)
        m_pOwner->unscheduleUpdate();
}

void KTComponentContainer::visit(float dt)
{
    if (m_pComponents == nullptr)
        return;
    // A snapshot, each held: a component may remove itself, another
    // component or the owner's components in its update.
    std::vector<KTComponent*> components;
    components.reserve(m_pComponents->count());
    KTDICT_FOREACH(m_pComponents, pElement)
    {
        components.push_back(static_cast<KTComponent*>(pElement->getObject()));
        components.back()->retain();
    }
    // A component removed by an earlier one in this pass still gets its update, by then with a
    // null owner; one added during the pass waits for the next visit. The loop uses only the local
    // vector, so it does not depend on the dictionary surviving the updates.
    for (KTComponent* pCom : components) {
        pCom->update(dt);
        pCom->release();
    }
}

bool KTComponentContainer::isEmpty() const
{
    return m_pComponents == nullptr || m_pComponents->count() == 0;
}

} // namespace kite
