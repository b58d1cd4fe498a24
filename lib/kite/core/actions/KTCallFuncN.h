#pragma once
// A call-function action that hands the node it runs on to the member
// function, and to the script function as its argument.

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/objects/TypeInfo.h"

namespace kite {

typedef void (KTObject::*SEL_CallFuncN)(KTNode*);

class KTCallFuncN : public KTCallFunc, public TypeInfo
{
public:
    /// The script function of that handler id (0: none).
    static KTCallFuncN* create(int nHandler);
    static KTCallFuncN* create(KTObject* pSelectorTarget, SEL_CallFuncN selector);

    KTCallFuncN() = default;

    /// The id of KTCallFunc (the script side knows the pair by it).
    long getClassTypeInfo() override;
    virtual bool initWithTarget(KTObject* pSelectorTarget, SEL_CallFuncN selector);
    using KTCallFunc::initWithTarget;
    /// Calls the selector with the target node, then the script function with it.
    void execute() override;

    KTObject* copyWithZone(KTZone* pZone) override;

private:
    SEL_CallFuncN m_pCallFuncN = nullptr;
};

} // namespace kite
