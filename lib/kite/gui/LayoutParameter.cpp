/*
 * Copies a parameter in two virtual steps: clone() has the subclass create an instance of its own
 * class, then has it copy the fields, of which the margin is handled here.
 */
#include "kite/gui/LayoutParameter.h"

namespace kite::ui {

LayoutParameter* LayoutParameter::create()
{
    LayoutParameter* parameter = new LayoutParameter();
    parameter->autorelease();
    return parameter;
}

LayoutParameter* LayoutParameter::clone()
{
    LayoutParameter* copy = createCloneInstance();
    copy->copyProperties(this);
    return copy;
}

LayoutParameter* LayoutParameter::createCloneInstance()
{
    return create();
}

void LayoutParameter::copyProperties(LayoutParameter* model)
{
    if (model != nullptr)
        m_margin = model->m_margin;
}

} // namespace kite::ui
