#pragma once
// The scene component that shows a node made from a file: a sprite (from an
// image or a sprite-sheet frame), a tile map, a particle system, an armature
// playing its selected movement or a UI layout in a touch group. Added to its owner, the node becomes the owner's
// child; removed, it leaves with cleanup. The component keeps the node.

#include "kite/core/nodes/KTComponent.h"

#include <string>

namespace kite::extension {

struct ComponentData;
struct ComponentFile;

class KTComRender : public kite::KTComponent
{
public:
    /// A new autoreleased component without a node, named "KTComRender".
    static KTComRender* create();
    /// The same, holding node (retained) under name.
    static KTComRender* create(kite::KTNode* node, const char* name);
    /// Made by the object factory under "KTComRender".
    static kite::KTObject* createInstance();

    KTComRender();
    ~KTComRender() override;

    /// Adds the node to the owner with the node's own z order and tag.
    void onEnter() override;
    /// Removes the node from the owner, with cleanup.
    void onExit() override;
    /// Reads a ComponentData (r) and makes the node; false when the
    /// description names no file this component can show.
    bool serialize(void* r) override;

    virtual kite::KTNode* getNode() const { return m_pRender; }
    /// Retains the new node, releases the old one; null allowed.
    virtual void setNode(kite::KTNode* node);

private:
    /// The node for a plain file (resource type 0), or null.
    kite::KTNode* nodeFromFile(const ComponentFile& file, const std::string& filePath) const;
    /// The sprite of a sprite-sheet frame (resource type 1), or null.
    kite::KTNode* nodeFromSheet(const ComponentFile& file, const std::string& filePath,
                                const std::string& plistPath) const;
    /// The armature's movement to play, or null.
    static const char* selectedMovement(const ComponentData& data);

    kite::KTNode* m_pRender = nullptr;
};

} // namespace kite::extension
