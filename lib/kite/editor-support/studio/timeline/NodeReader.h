#pragma once
// Builds a node tree from an editor node file: the sprite sheets it names,
// a tree of nodes by class name (plain nodes, sprites and particle systems
// here; widgets through the UI layout reader, each hung into its parent
// inside a touch group), and its timeline animation, handed to the timeline
// action cache under the same file name. Every node built carries its
// action tag in a TimelineActionData user object, which is how an action
// timeline finds the nodes it animates. Resource paths are joined to the
// folder of the node file (the JSON path); a node may name a further node
// file, read with its own folder. A process-wide instance; main thread only.

#include "kite/core/objects/KTObject.h"

#include <rapidjson/fwd.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace kite {
class KTNode;
}

namespace studio::timeline {

class NodeReader : public kite::KTObject
{
public:
    /// Node levels read below a file's root, nested files included; deeper
    /// subtrees are dropped with a log line.
    static constexpr int kMaxDepth = 64;
    /// Node files open at once (a file naming a file...); deeper ones are
    /// refused with a log line.
    static constexpr int kMaxFileDepth = 16;

    /// Made and initialised on the first call.
    static NodeReader* getInstance();
    /// Drops the instance; the next getInstance makes a new one.
    static void destroyInstance();

    /// Without init the reader knows no class and builds nothing.
    NodeReader() = default;
    ~NodeReader() override;

    /// Nothing to free.
    virtual void purge();
    /// Registers the node creators by class name.
    virtual void init();

    /// Sets the JSON path (and the UI layout reader's file path) to the
    /// file name's folder, up to its last "/" (empty when not recording
    /// paths), then reads the file as loadNodeWithFile. A file already being
    /// read, directly or through others, gives null with a log line.
    kite::KTNode* createNode(const std::string& fileName);
    /// The tree of the file found through the search paths, autoreleased;
    /// its animation goes to the timeline action cache under the same name.
    /// Null, with a log line, for an unreadable file or one that is no JSON.
    kite::KTNode* loadNodeWithFile(const std::string& fileName);
    /// The tree of a node file's text, after loading its sprite sheets; null
    /// for text that is no JSON or a tree that cannot be built.
    kite::KTNode* loadNodeWithContent(const std::string& content);

    void setRecordJsonPath(bool record) { m_recordJsonPath = record; }
    bool isRecordJsonPath() const { return m_recordJsonPath; }
    /// The folder resource paths are joined to, ending in "/" (or empty).
    void setJsonPath(const std::string& jsonPath) { m_jsonPath = jsonPath; }
    const std::string& getJsonPath() const { return m_jsonPath; }

protected:
    /// The node of a node object, added to parent (a widget inside a touch
    /// group), with its children; null for an unknown class.
    kite::KTNode* loadNode(const rapidjson::Value& json, kite::KTNode* parent);
    /// The common node keys: transform, visibility, colour, tag and action tag.
    void initNode(kite::KTNode* node, const rapidjson::Value& json);

    // The creators: a node from its options (a widget from its whole node
    // object), with the common keys applied.
    kite::KTNode* loadSimpleNode(const rapidjson::Value& json, kite::KTNode* parent);
    kite::KTNode* loadSprite(const rapidjson::Value& json, kite::KTNode* parent);
    kite::KTNode* loadParticle(const rapidjson::Value& json, kite::KTNode* parent);
    kite::KTNode* loadWidget(const rapidjson::Value& json, kite::KTNode* parent);

    /// Whether the class name is one of the widget classes.
    bool isUiWidget(const std::string& className) const;

private:
    /// The sprite sheets and the node tree of a parsed node file.
    kite::KTNode* loadTree(const rapidjson::Value& document);

    /// The creators are this reader's own member functions: a creator object
    /// holding the reader would keep the singleton alive through itself.
    using NodeCreateFunc = kite::KTNode* (NodeReader::*)(const rapidjson::Value& json, kite::KTNode* parent);

    std::unordered_map<std::string, NodeCreateFunc> m_nodeCreators;
    bool m_recordJsonPath = true;
    std::string m_jsonPath;
    /// Full paths of the node files being read, outermost first.
    std::vector<std::string> m_openFiles;
    /// Node levels being read.
    int m_depth = 0;
    bool m_depthLogged = false;
};

} // namespace studio::timeline
