#pragma once
// Told about every node a document gives, once its children are added.

namespace kite {
class KTNode;
}

namespace kite::extension {

class KTNodeLoader;

class KTNodeLoaderListener
{
public:
    virtual ~KTNodeLoaderListener() = default;
    virtual void onNodeLoaded(KTNode* pNode, KTNodeLoader* pNodeLoader) = 0;
};

} // namespace kite::extension
