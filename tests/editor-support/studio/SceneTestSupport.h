#pragma once
// Fixture of the scene reader tests: scene documents written as JSON text
// into the scratch folder beside their .csb twins. The builders lay every
// object's members out in the order the binary form reads by position
// (scene root: game objects 11, triggers 13, components 15; game object:
// class 1, children 12, components 13; component: class 1, name 2, file data
// 3 or 4, loop 5, selected action 6), padding with unused keys, so that one
// document serves both forms.

#include "editor-support/studio/StudioTestSupport.h"

#include "audio/AudioTestSupport.h"
#include "kite/audio/ios/CDSoundEngine.h"
#include "kite/host/AudioSession.h"
#include "kite/host/OperationQueue.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTArray.h"
#include "kite/editor-support/studio/SceneReader.h"
#include "kite/editor-support/studio/TriggerMng.h"

#include <string>
#include <vector>

namespace kite::test {

/// Members joined with commas, padded with unused keys up to position at
/// (exclusive) when given.
inline std::string members(std::vector<std::string> list, size_t padTo = 0)
{
    for (size_t i = list.size(); i < padTo; ++i)
        list.push_back("\"unused" + std::to_string(i) + "\": 0");
    std::string out;
    for (const std::string& member : list)
        out += (out.empty() ? "" : ", ") + member;
    return out;
}

/// A game object: props are members such as "\"x\": 5" (at most ten).
inline std::string gameObject(const std::vector<std::string>& props, const std::string& children = "",
                              const std::string& components = "", const std::string& className = "KTNode")
{
    std::vector<std::string> list = {R"("name": "object")", R"("classname": ")" + className + "\""};
    list.insert(list.end(), props.begin(), props.end());
    return "{" + members(list, 12) + R"(, "gameobjects": [)" + children + R"(], "components": [)" + components +
           "]}";
}

/// A scene document: props of the root (at most nine), its game objects,
/// its trigger block (a JSON array) and its own components.
inline std::string sceneJson(const std::vector<std::string>& props, const std::string& children,
                             const std::string& triggers = "[]", const std::string& components = "")
{
    std::vector<std::string> list = {R"("classname": "KTNode")", R"("name": "scene")"};
    list.insert(list.end(), props.begin(), props.end());
    return "{" + members(list, 11) + R"(, "gameobjects": [)" + children + R"(], "unused12": 0, "Triggers": )" +
           triggers + R"(, "unused14": 0, "components": [)" + components + "]}";
}

/// The file data object: path, plist file, resource type.
inline std::string fileData(const std::string& path, const std::string& plist = "", int type = 0)
{
    return R"({"path": ")" + path + R"(", "plistFile": ")" + plist + R"(", "resourceType": )" +
           std::to_string(type) + "}";
}

/// A name member value: null for none.
inline std::string nameValue(const std::string& name)
{
    return name.empty() ? "null" : "\"" + name + "\"";
}

/// A render component (file data at 4, selected action at 6).
inline std::string renderComponent(const std::string& className, const std::string& file,
                                   const std::string& name = "", const std::string& action = "")
{
    return R"({"unused0": 0, "classname": ")" + className + R"(", "name": )" + nameValue(name) +
           R"(, "unused3": 0, "fileData": )" + file + R"(, "unused5": 0, "selectedactionname": )" +
           nameValue(action) + "}";
}

/// An audio component (file data at 4, loop at 5).
inline std::string audioComponent(const std::string& className, const std::string& path, int loop = 0,
                                  const std::string& name = "")
{
    return R"({"unused0": 0, "classname": ")" + className + R"(", "name": )" + nameValue(name) +
           R"(, "unused3": 0, "fileData": )" + fileData(path) + R"(, "loop": )" + std::to_string(loop) + "}";
}

/// An attribute component (file data at 3).
inline std::string attributeComponent(const std::string& path, const std::string& name = "")
{
    return R"({"unused0": 0, "classname": "KTComAttribute", "name": )" + nameValue(name) + R"(, "fileData": )" +
           fileData(path) + "}";
}

inline std::string controllerComponent()
{
    return R"({"unused0": 0, "classname": "KTComController", "name": null})";
}

class SceneTest : public StudioTest
{
protected:
    /// Sound plays on a loopback device, mixed only when a test renders it.
    void SetUp() override
    {
        StudioTest::SetUp();
        CDSoundEngine::setDeviceOpener(openRememberedLoopback);
        AudioSession::sharedInstance().reset();
        AudioSession::sharedInstance().setWaitFunction([](double) {});
        OperationQueue::drainMainQueue();
    }

    void TearDown() override
    {
        extension::SceneReader::purge();
        KTScriptEngineManager::purgeSharedManager();
        CDSoundEngine::setDeviceOpener(nullptr);
        AudioSession::sharedInstance().reset();
        alcMakeContextCurrent(nullptr);
        StudioTest::TearDown();
    }

    /// The scene from the JSON file (binary false) or its .csb twin.
    KTNode* readScene(const std::string& jsonName, bool binary, int attach = 0)
    {
        const std::string name = binary ? twinOf(jsonName) : jsonName;
        return extension::SceneReader::sharedSceneReader()->createNodeWithSceneFile(name.c_str(), attach);
    }

    /// Writes the scene (and its twin) and reads it back.
    KTNode* sceneFrom(const std::string& json, bool binary, int attach = 0)
    {
        writeLayout("scene.json", json);
        return readScene("scene.json", binary, attach);
    }

    /// The child of node at index.
    static KTNode* child(KTNode* node, unsigned int index)
    {
        return node != nullptr && index < node->getChildrenCount()
                   ? static_cast<KTNode*>(node->getChildren()->objectAtIndex(index))
                   : nullptr;
    }
};

} // namespace kite::test
