#pragma once
// A script handler id tied to an entry id (base of the scheduler's script
// entries). The handler is given back to the script engine when the handle dies.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTScriptListenerHandle : public KTObject
{
public:
    KTScriptListenerHandle(int nHandler, int nEntryId);
    /// Asks the current script engine to removeScriptHandler the handler.
    ~KTScriptListenerHandle() override;

    int getEntryId() const { return m_nEntryId; }

protected:
    int m_nHandler;
    int m_nEntryId;
};

} // namespace kite
