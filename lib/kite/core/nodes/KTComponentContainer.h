#pragma once
// The components of one node, by name. Every node owns one (made by the
// node's constructor, deleted by its destructor). Components are retained
// while they are in the container; the owner is not retained. Main thread only.

namespace kite {

class KTComponent;
class KTDictionary;
class KTNode;

class KTComponentContainer
{
public:
    explicit KTComponentContainer(KTNode* pNode) : m_pOwner(pNode) {}
    /// Releases the components without calling their onExit.
    virtual ~KTComponentContainer();
    KTComponentContainer(const KTComponentContainer&) = delete;
    KTComponentContainer& operator=(const KTComponentContainer&) = delete;

    /// The component of that name, or null (also for a null name).
    virtual KTComponent* get(const char* pName) const;
    /// False for null or when a component of the same name is already there;
    /// else the component's owner becomes the container's and it gets onEnter.
    virtual bool add(KTComponent* pCom);
    /// False when no component has that name; else it gets onExit, loses its
    /// owner and is released.
    virtual bool remove(const char* pName);
    /// As remove(name) for the entry holding the component; false when the
    /// component is not there.
    virtual bool remove(KTComponent* pCom);
    /// Removes every component (each gets onExit) and unschedules the
    /// owner's update.
    virtual void removeAll();
    /// Every component's update, in the order they were added; the enabled
    /// flag is not consulted.
    virtual void visit(float dt);
    bool isEmpty() const;

private:
    /// Created by the first add; retained.
    KTDictionary* m_pComponents = nullptr;
    /// Not retained.
    KTNode* m_pOwner;
};

} // namespace kite
