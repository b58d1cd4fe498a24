/*
 * Supplies the linear half of the two-step clone: a new linear parameter, then the margin from a
 * model of either kind and the gravity from a linear one only.
 */
#include "kite/gui/LinearLayoutParameter.h"

namespace kite::ui {

LinearLayoutParameter* LinearLayoutParameter::create()
{
    LinearLayoutParameter* parameter = new LinearLayoutParameter();
    parameter->autorelease();
    return parameter;
}

LayoutParameter* LinearLayoutParameter::createCloneInstance()
{
    return create();
}

void LinearLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model))
        setGravity(linear->getGravity());
}

} // namespace kite::ui
