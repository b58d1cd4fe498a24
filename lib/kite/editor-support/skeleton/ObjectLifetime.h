#pragma once
// Tells whoever holds runtime objects by address (the script bindings) when
// one dies or is taken over by the runtime, so a script's handle reads as
// dead instead of dangling, and an object a script made is not also freed by
// the script's collector once the runtime owns it. Main thread only.

namespace skeleton {

class ObjectLifetime
{
public:
    using Handler = void (*)(const void* address);

    /// Installs the handlers (null: none).
    static void setHandlers(Handler deleted, Handler adopted, Handler released);
    /// address (as the object's most derived type) is being destroyed: the
    /// runtime's non-owning pointers to it (a frame event's bone or
    /// armature, a state's armature or clip, a controller's armature) are
    /// cleared, then the handler is told.
    static void deleted(const void* address);
    /// The runtime now owns address (and will delete it).
    static void adopted(const void* address);
    /// The runtime let go of address without deleting it (a bone or slot
    /// taken out of its armature).
    static void released(const void* address);
};

} // namespace skeleton
