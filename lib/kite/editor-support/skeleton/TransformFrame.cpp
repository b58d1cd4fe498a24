/*
 * Deletes the owned colour and nulls the pointer, so the destructor can dispose again.
 */
#include "kite/editor-support/skeleton/TransformFrame.h"

#include "kite/editor-support/skeleton/ColorTransform.h"

namespace skeleton {

void TransformFrame::dispose()
{
    delete colorTransform;
    colorTransform = nullptr;
}

TransformFrame::~TransformFrame()
{
    dispose();
}

} // namespace skeleton
