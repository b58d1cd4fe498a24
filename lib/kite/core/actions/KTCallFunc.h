#pragma once
// Calls a function when it runs: a member function of an object (retained
// for the action's life) and/or a script function, known by its handler id.
// The action owns its handler id from creation to destruction; a copy owns a
// second id for the same script function.

#include "kite/core/actions/KTActionInstant.h"

namespace kite {

typedef void (KTObject::*SEL_CallFunc)();

class KTCallFunc : public KTActionInstant
{
public:
    /// The script function of that handler id (0: none).
    static KTCallFunc* create(int nHandler);
    /// selector on pSelectorTarget (either may be null: nothing is called).
    static KTCallFunc* create(KTObject* pSelectorTarget, SEL_CallFunc selector);

    KTCallFunc() = default;
    /// Frees the handler id and releases the selector target.
    ~KTCallFunc() override;

    /// Retains the new selector target (null allowed), releases the old one.
    virtual bool initWithTarget(KTObject* pSelectorTarget);
    /// Calls the selector, then the script function (without arguments).
    virtual void execute();

    int getScriptHandler() const { return m_nScriptHandler; }
    KTObject* getTargetCallback() const { return m_pSelectorTarget; }

    /// The copy gets a handler id of its own for the same script function.
    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;

protected:
    /// The script engine's reallocated id of this action's handler for a copy; 0 for none.
    int copiedScriptHandler() const;

    /// Retained; may be null.
    KTObject* m_pSelectorTarget = nullptr;
    /// 0: none.
    int m_nScriptHandler = 0;
    SEL_CallFunc m_pCallFunc = nullptr;
};

} // namespace kite
