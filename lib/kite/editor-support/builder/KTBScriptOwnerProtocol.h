#pragma once
// Implemented by script-side owners that can make a fresh owner of their
// kind for another document. The reader itself does not use it.

namespace kite::extension {

class KTBSelectorResolver;

class KTBScriptOwnerProtocol
{
public:
    virtual ~KTBScriptOwnerProtocol() = default;
    /// A new owner, autoreleased.
    virtual KTBSelectorResolver* createNew() = 0;
};

} // namespace kite::extension
