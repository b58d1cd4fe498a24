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

    /// Installs the two handlers (null: none).
    static void setHandlers(Handler deleted, Handler adopted);
    /// address (as the object's most derived type) is being destroyed.
    static void deleted(const void* address);
    /// The runtime now owns address (and will delete it).
    static void adopted(const void* address);
};

} // namespace skeleton
