#pragma once
// The fixture of the downloader and updater tests: a recording script
// engine that keeps every event with its value's text (the value objects
// are autoreleased), a loopback HTTP server whose routes the test adds, a
// scratch folder as the writable path, and plain http allowed for the
// loopback server (every setting is put back afterwards).

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTString.h"
#include "kite/network/KTPackageVerifier.h"
#include "network/NetworkTestSupport.h"
#include "support/ObjectTest.h"
#include "support/RecordingScriptEngine.h"
#include "support/ScratchFolder.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kite::test {

/// One call of a handler: its id, the event name and the value as text.
struct HeardEvent
{
    int handler;
    std::string name;
    std::string value;
};

class TransferTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        m_engine = new RecordingScriptEngine();
        m_engine->answer = [this](const RecordingScriptEngine::Call& call) {
            if (call.name == "executeEvent")
                m_heard.push_back({static_cast<int>(call.numbers.at(0)), call.texts.at(0), valueText(call)});
            return 0;
        };
        KTScriptEngineManager::sharedManager()->setScriptEngine(m_engine);
        runFrame();
        KTFileUtils::sharedFileUtils()->setWritablePath(m_scratch.path().c_str());
        KTPackageVerifier::sharedVerifier()->setPlainHTTPAllowed(true);
    }

    void TearDown() override
    {
        KTPackageVerifier::sharedVerifier()->setPlainHTTPAllowed(false);
        KTPackageVerifier::sharedVerifier()->setPublicKey("");
        KTFileUtils::sharedFileUtils()->setWritablePath("");
        ObjectTest::TearDown();
    }

    /// The events one handler heard, in order.
    std::vector<HeardEvent> heard(int handler) const
    {
        std::vector<HeardEvent> events;
        for (const HeardEvent& event : m_heard)
            if (event.handler == handler)
                events.push_back(event);
        return events;
    }
    /// The event names (the texts of a downloader) one handler heard.
    std::vector<std::string> names(int handler) const
    {
        std::vector<std::string> list;
        for (const HeardEvent& event : heard(handler))
            list.push_back(event.name);
        return list;
    }
    /// Runs frames until the handler heard an event named like one of
    /// finals (by prefix); whether it did in time.
    bool runUntilHeard(int handler, const std::vector<std::string>& finals)
    {
        return runFramesUntil([&] {
            for (const HeardEvent& event : heard(handler))
                for (const std::string& final : finals)
                    if (event.name.compare(0, final.size(), final) == 0)
                        return true;
            return false;
        });
    }

    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static void writeFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    /// Serves bytes at path (Range requests answered by the server).
    void serve(const std::string& path, const std::string& bytes, const char* type = "application/zip")
    {
        m_server.server().Get(path, [bytes, type](const httplib::Request&, httplib::Response& response) {
            response.set_content(bytes, type);
        });
    }

    ScratchFolder m_scratch;
    LoopbackServer<httplib::Server> m_server;
    RecordingScriptEngine* m_engine = nullptr;
    std::vector<HeardEvent> m_heard;

private:
    static std::string valueText(const RecordingScriptEngine::Call& call)
    {
        KTObject* value = static_cast<KTObject*>(const_cast<void*>(call.objects.at(0)));
        if (auto* text = dynamic_cast<KTString*>(value))
            return text->getCString();
        if (auto* number = dynamic_cast<KTInteger*>(value))
            return std::to_string(number->getValue());
        return "";
    }
};

} // namespace kite::test
