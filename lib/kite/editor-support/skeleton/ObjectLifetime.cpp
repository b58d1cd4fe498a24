#include "kite/editor-support/skeleton/ObjectLifetime.h"

namespace skeleton {
namespace {

ObjectLifetime::Handler s_deleted = nullptr;
ObjectLifetime::Handler s_adopted = nullptr;

} // namespace

void ObjectLifetime::setHandlers(Handler deleted, Handler adopted)
{
    s_deleted = deleted;
    s_adopted = adopted;
}

void ObjectLifetime::deleted(const void* address)
{
    if (s_deleted != nullptr)
        s_deleted(address);
}

void ObjectLifetime::adopted(const void* address)
{
    if (s_adopted != nullptr && address != nullptr)
        s_adopted(address);
}

} // namespace skeleton
