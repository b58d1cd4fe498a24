// What update and download servers answer, read by the clients that take
// code and resources from them. The first byte picks the client:
//   0: the hot updater downloads a file, then unpacks it as a zip;
//   1: the hot updater asks for the headers alone;
//   2: the scripts' downloader fetches a zip and unpacks it;
//   3: the assets manager reads the version file (a new version each time,
//      so that it goes on) and then downloads and unpacks the package;
// and its bit 2 whether the rest is the server's whole answer or the body
// of a plain "200 OK" answer. Every connection reaches the loopback
// answerer (it is the process's proxy); nothing unpacked may land outside
// the documents folder.

#include "FuzzSupport.h"
#include "LoopbackAnswerer.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/game_client/DownLoad.h"
#include "kite/game_client/RVUpdater.h"
#include "kite/network/AssetsManager.h"
#include "kite/network/KTPackageVerifier.h"

#include "support/RecordingScriptEngine.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace kite;
using kite::extension::AssetsManager;

namespace {

namespace fs = std::filesystem;

constexpr int kHandler = 1;

/// The script engine the clients' handler reports to, recording every
/// event; installed on first use, with plain http allowed for the answerer.
test::RecordingScriptEngine& engine()
{
    static test::RecordingScriptEngine* recording = [] {
        auto* made = new test::RecordingScriptEngine();
        KTScriptEngineManager::sharedManager()->setScriptEngine(made);
        KTPackageVerifier::sharedVerifier()->setPlainHTTPAllowed(true);
        return made;
    }();
    return *recording;
}

bool heardTheEnd()
{
    for (const auto& call : engine().callsNamed("executeEvent")) {
        const std::string& name = call.texts.at(0);
        if (name == "success" || name.compare(0, 5, "error") == 0)
            return true;
    }
    return false;
}

std::string plainAnswer(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string url(const std::string& path)
{
    return "http://127.0.0.1:" + std::to_string(fuzz::proxyingAnswerer().port()) + path;
}

/// Frames until only the caller holds the node: its job has ended.
void runJob(KTNode* client)
{
    if (!fuzz::runFramesUntil([client] { return client->retainCount() == 1; }))
        std::abort(); // the server ended its side: the job must end too
}

void updaterDownloads(const std::string& documents)
{
    RVUpdater* updater = RVUpdater::create();
    updater->retain();
    updater->setConnectionTimeout(2);
    const std::string file = documents + "update.bin";
    std::remove(file.c_str()); // no resume from the last input's file
    updater->update(url("/update.bin").c_str(), file.c_str());
    runJob(updater);
    updater->uncompressZip(file.c_str(), (documents + "unpacked/").c_str());
    runJob(updater);
    updater->release();
}

void updaterAsksForHeaders()
{
    RVUpdater* updater = RVUpdater::create();
    updater->retain();
    updater->setConnectionTimeout(2);
    updater->requestHeader(url("/update.bin").c_str());
    runJob(updater);
    updater->getResponseHeadersString();
    updater->release();
}

void downloaderUnpacks(const std::string& documents)
{
    DownLoad* download = DownLoad::create(url("/scripts.zip").c_str(), (documents + "scripts").c_str(), true, kHandler);
    download->retain();
    runJob(download);
    download->release();
}

void assetsManagerUpdates(const std::string& documents)
{
    AssetsManager manager(url("/package.zip").c_str(), url("/version").c_str(), (documents + "assets").c_str());
    manager.setConnectionTimeout(2);
    manager.registerScriptHandler(kHandler);
    manager.update();
    if (!fuzz::runFramesUntil(heardTheEnd))
        std::abort();
}

/// Whether a file lies outside the documents folder.
bool wroteOutside(const std::string& documents)
{
    for (const auto& entry : fs::recursive_directory_iterator(fuzz::scratchFolder()))
        if (entry.is_regular_file() && entry.path().string().compare(0, documents.size(), documents) != 0)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static int versions = 0;
    const std::string version = "v" + std::to_string(++versions);
    const bool whole = (data[0] & 4) != 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    fuzz::proxyingAnswerer().setAnswer([whole, rest, version](const std::string& head) {
        if (head.find("/version ") != std::string::npos)
            return plainAnswer(version);
        return whole ? rest : plainAnswer(rest);
    });
    engine().clear();
    const std::string documents = fuzz::scratchFolder() + "/documents/";
    switch (data[0] % 4) {
    case 0:
        updaterDownloads(documents);
        break;
    case 1:
        updaterAsksForHeaders();
        break;
    case 2:
        downloaderUnpacks(documents);
        break;
    default:
        assetsManagerUpdates(documents);
        break;
    }
    fuzz::endFrame();
    if (wroteOutside(documents))
        std::abort();
    fs::remove_all(documents);
    fs::create_directories(documents);
    return 0;
}
