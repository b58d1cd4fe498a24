#pragma once
// Builds the node tree of a scene saved by the studio editor, as JSON
// (".json") or in the binary tree form (".csb"): every game object a node
// with its position, scale, rotation, tag, z order and visibility and its
// components (render, audio, attribute, controller), made by class name;
// then the scene's triggers go to the trigger manager. The tree comes back
// autoreleased and belongs to whoever adds it to a scene; the reader
// remembers its root for getNodeByTag without keeping it alive.

#include <rapidjson/fwd.h>

#include <string>
#include <vector>

namespace kite {
class KTComponent;
class KTNode;
} // namespace kite

namespace kite::extension {

class CsbLoader;
class KTComRender;
struct stExpCsbNode;

class SceneReader
{
public:
    /// Game objects nested deeper than this (the root at depth 0) are left
    /// out, with a log line.
    static constexpr int kMaxDepth = 64;

    /// The reader, made on the first call.
    static SceneReader* sharedSceneReader();
    /// Deletes the JSON helper, the trigger manager and the reader, and ends
    /// the sound engine (sound stops until it is used again).
    static void purge();
    static const char* sceneReaderVersion() { return "1.2.0.0"; }

    /// The root of the scene in fileName (autoreleased), or null. attachComponent
    /// 0: each game object is a node holding its render component; other
    /// values: the render component's node is the game object itself.
    kite::KTNode* createNodeWithSceneFile(const char* fileName, int attachComponent = 0);
    /// The first node tagged nTag in the last scene built (the root, then
    /// depth first in child order), or null, also once that tree is gone.
    kite::KTNode* getNodeByTag(int nTag);

    /// A reader of its own (scripts make them too); the shared one is
    /// sharedSceneReader's.
    SceneReader();
    virtual ~SceneReader();

    /// Called by a scene root when it is destroyed.
    void forgetRoot(const kite::KTNode* root);

private:
    /// What a game object's component list gave: the render component (the
    /// last one read) and the others in order, all autoreleased.
    struct Components {
        KTComRender* render = nullptr;
        std::vector<kite::KTComponent*> kept;

        /// A render component replaces the earlier one; others are kept in
        /// order; null is skipped.
        void add(kite::KTComponent* component);
    };

    SceneReader(const SceneReader&) = delete;
    SceneReader& operator=(const SceneReader&) = delete;

    kite::KTNode* readJsonFile(const std::string& fullPath);
    kite::KTNode* readBinaryFile(const std::string& fullPath);

    kite::KTNode* nodeFromJson(const rapidjson::Value& object, kite::KTNode* parent, int depth);
    void componentsFromJson(const rapidjson::Value& object, Components& components) const;
    static void setPropertiesFromJson(const rapidjson::Value& object, kite::KTNode* node);

    kite::KTNode* nodeFromBinary(const CsbLoader* loader, const stExpCsbNode& object, kite::KTNode* parent,
                                 int depth);
    void componentsFromBinary(const CsbLoader* loader, const stExpCsbNode& list, Components& components) const;
    static void setPropertiesFromBinary(const CsbLoader* loader, const stExpCsbNode& object, kite::KTNode* node);

    /// A scene root (a node that tells the reader when it goes), autoreleased.
    kite::KTNode* newRoot();
    /// The node for a game object with a parent, added to it: the render
    /// component's node (attach mode non-zero) or a new node that keeps the
    /// render component with its others.
    kite::KTNode* childNode(kite::KTNode* parent, Components& components) const;
    static void addComponents(kite::KTNode* node, const Components& components);

    /// Of the scene being read.
    int m_nAttachComponentType = 0;
    /// Not retained: the tree is the caller's; forgetRoot clears it.
    kite::KTNode* m_pRoot = nullptr;
};

} // namespace kite::extension
