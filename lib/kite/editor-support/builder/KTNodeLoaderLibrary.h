#pragma once
// The loaders of a .ktbi reader by class name. The first loader registered
// under a name keeps it.

#include "kite/core/objects/KTObject.h"

#include <map>
#include <string>

namespace kite::extension {

class KTNodeLoader;

class KTNodeLoaderLibrary : public KTObject
{
public:
    /// Made with the default loaders on first use; lives for the process.
    static KTNodeLoaderLibrary* sharedKTNodeLoaderLibrary();

    KTNodeLoaderLibrary() = default;
    /// Releases every loader.
    ~KTNodeLoaderLibrary() override;

    /// The fourteen loaders of the engine's node classes.
    void registerDefaultNodeLoaders();
    /// Retains the loader, unless the name already has one.
    void registerNodeLoader(const char* pClassName, KTNodeLoader* pLoader);
    /// Null when the name has no loader.
    KTNodeLoader* getNodeLoader(const char* pClassName) const;

private:
    std::map<std::string, KTNodeLoader*> m_loaders;
};

} // namespace kite::extension
