#pragma once
// Fixture of the KiteBuilder document tests: documents written by the
// tests' own writer into the scratch folder (the search path), read on the
// shared loader library, a fixed-step clock for timelines, and an owner
// that takes outlets, custom properties and callbacks and records them.

#include "kite/audio/SimpleAudioEngine.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/editor-support/builder/KTBAnimationManager.h"
#include "kite/editor-support/builder/KTBMemberVariableAssigner.h"
#include "kite/editor-support/builder/KTBReader.h"
#include "kite/editor-support/builder/KTBSelectorResolver.h"
#include "kite/editor-support/builder/KTNodeLoaderLibrary.h"

#include "gui/GuiTestSupport.h"
#include "support/KtbiWriter.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kite::test {

/// A node record of a class with properties and children.
inline KtbiNode node(const std::string& className, std::vector<KtbiProperty> properties = {},
                     std::vector<KtbiNode> children = {})
{
    KtbiNode record;
    record.className = className;
    record.properties = std::move(properties);
    record.children = std::move(children);
    return record;
}

/// A document around a root record.
inline KtbiDocument document(KtbiNode root)
{
    KtbiDocument doc;
    doc.root = std::move(root);
    return doc;
}

/// The owner of the tests: records what it is given and when it is called
/// (by name, in order), and resolves every selector name it is asked for.
class RecordingOwner : public KTNode,
                       public extension::KTBMemberVariableAssigner,
                       public extension::KTBSelectorResolver
{
public:
    static RecordingOwner* create()
    {
        auto* owner = new RecordingOwner();
        owner->init();
        owner->autorelease();
        return owner;
    }

    bool onAssignKTBMemberVariable(KTObject*, const char* name, KTNode* node) override
    {
        members[name] = node;
        calls.push_back(std::string("member ") + name);
        return true;
    }
    bool onAssignKTBMemberVariable(KTObject*, const char* name, KTDictionary* values) override
    {
        std::string line = std::string("props ") + name;
        KTDICT_FOREACH(values, element)
        line += std::string(" ") + element->getStrKey() + "=" +
                static_cast<KTString*>(element->getObject())->getCString();
        calls.push_back(line);
        return true;
    }
    SEL_MenuHandler onResolveKTBMenuItemSelector(KTObject*, const char* name) override
    {
        calls.push_back(std::string("resolve menu ") + name);
        return static_cast<SEL_MenuHandler>(&RecordingOwner::menuActivated);
    }
    SEL_CallFuncN onResolveKTBCallFuncSelector(KTObject*, const char* name) override
    {
        calls.push_back(std::string("resolve callfunc ") + name);
        return static_cast<SEL_CallFuncN>(&RecordingOwner::keyframeCalled);
    }
    extension::SEL_KTControlHandler onResolveKTBControlSelector(KTObject*, const char* name) override
    {
        calls.push_back(std::string("resolve control ") + name);
        return static_cast<extension::SEL_KTControlHandler>(&RecordingOwner::controlEvent);
    }

    void menuActivated(KTObject*) { calls.push_back("menu activated"); }
    void keyframeCalled(KTNode*) { calls.push_back("keyframe at " + std::to_string(clock())); }
    void controlEvent(KTObject*, extension::KTControlEvent event) { calls.push_back("control " + std::to_string(int(event))); }

    /// Seconds of the test's fixed-step clock, read when keyframes call.
    std::function<float()> clock = [] { return 0.0f; };
    std::map<std::string, KTNode*> members;
    std::vector<std::string> calls;
};

class BuilderTest : public GuiTest
{
protected:
    void TearDown() override
    {
        extension::KTBReader::setResolutionScale(1.0f);
        // Sound keyframes start the audio engine.
        KiteSound::SimpleAudioEngine::end();
        GuiTest::TearDown();
    }

    void writeDocument(const std::string& name, const KtbiDocument& doc) { writeTextFile(name, ktbiBytes(doc)); }

    /// A new autoreleased reader on the shared library.
    static extension::KTBReader* newReader()
    {
        auto* reader = new extension::KTBReader(extension::KTNodeLoaderLibrary::sharedKTNodeLoaderLibrary());
        reader->autorelease();
        return reader;
    }

    /// Writes the document as "doc.ktbi" and reads it under a parent of the
    /// given size; what the reader logs is kept in `logged`.
    KTNode* read(const KtbiDocument& doc, KTObject* owner = nullptr, KTSize parent = KTSize(100, 200))
    {
        writeDocument("doc.ktbi", doc);
        return readFile("doc", owner, parent);
    }

    KTNode* readFile(const std::string& name, KTObject* owner = nullptr, KTSize parent = KTSize(100, 200))
    {
        lastReader = newReader();
        testing::internal::CaptureStdout();
        KTNode* root = lastReader->load(name.c_str(), owner, parent);
        logged = testing::internal::GetCapturedStdout();
        return root;
    }

    /// Steps the scheduler (and so every action) by dt seconds, n times.
    void step(float dt, int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            KTDirector::sharedDirector()->getScheduler()->update(dt);
            elapsed += dt;
        }
    }

    bool loggedLine(const std::string& line) const { return logged.find(line) != std::string::npos; }

    extension::KTBReader* lastReader = nullptr;
    std::string logged;
    float elapsed = 0.0f;
};

} // namespace kite::test
