#pragma once
// Fixture of the scene reader tests: scene documents (see SceneFixtures.h)
// written as JSON text into the scratch folder beside their .csb twins.

#include "editor-support/studio/SceneFixtures.h"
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

namespace kite::test {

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
