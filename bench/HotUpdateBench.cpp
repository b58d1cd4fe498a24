// Hot update's hot paths, against a loopback HTTP server (cpp-httplib) on
// 127.0.0.1:
// - a 100 MB download by DownLoad (worker, progress messages, pump) next to
//   a bare libcurl transfer of the same body into a file;
// - unpacking a package of 1,000 files with KTZipExtractor next to a plain
//   minizip loop doing the same writes;
// - the updater pump's frame when 1,000 progress reports wait (they reach
//   the Lua handler as one event) next to a frame with one report.

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTZipExtractor.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/game_client/DownLoad.h"
#include "kite/game_client/RVUpdater.h"
#include "kite/network/KTPackageVerifier.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"
#include "kite/scripting/lua/tolua_fix.h"

#include "network/NetworkTestSupport.h"
#include "support/DataEncoders.h"
#include "support/ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <lua.hpp>
#include <unzip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kite;

namespace {

// Pairs each engine operation (download, unpacking) with a bare library loop over the same data,
// and times the updater's pump under a small and a large backlog. The server, the scratch folder
// and the package are built on first use and then shared by later passes, so their setup does not
// recur. The download needs the main thread to keep calling frame(), since its outcome is handled
// there. The unpacking loops each start from an empty folder, prepared while the clock is stopped.
constexpr size_t kDownloadBytes = 100u << 20;
constexpr size_t kChunk = 64u << 10;
constexpr int kPackageFiles = 1000;

// One turn of the main loop without a window. The scheduler runs first, so that objects
// autoreleased during its callbacks are let go by the pop that follows.
void frame()
{
    KTDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    KTPoolManager::sharedPoolManager()->pop();
}

test::ScratchFolder& scratch()
{
    static test::ScratchFolder folder;
    return folder;
}

// /big: 100 MB in 64 KiB writes.
struct HttpServer
{
    test::LoopbackServer<httplib::Server> server;
    std::vector<char> chunk = std::vector<char>(kChunk, 'k');

    // The handler captures this and reads chunk from the server's side, so the object must stay
    // where it is while serving; the static in httpServer() ensures that. The route is registered
    // before the server starts.
    HttpServer()
    {
        server.server().Get("/big", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(kDownloadBytes, "application/octet-stream",
                                          [this](size_t, size_t length, httplib::DataSink& sink) {
                                              // length is what remains of the body, so each write
                                              // is capped at one chunk: 104,857,600 / 65,536 gives
                                              // 1,600 writes.
                                              return sink.write(chunk.data(), length < kChunk ? length : kChunk);
                                          });
        });
        server.start();
    }
};

HttpServer& httpServer()
{
    static HttpServer server;
    return server;
}

void BM_DownLoad100MB(benchmark::State& state)
{
    const std::string url = httpServer().server.url("/big");
    const std::string folder = scratch().file("download");
    std::filesystem::create_directories(folder);
    // The loopback URL is plain HTTP, which the verifier has to be told to allow before the
    // download is created.
    KTPackageVerifier::sharedVerifier()->setPlainHTTPAllowed(true);
    frame();
    for (auto _ : state) {
        DownLoad* downLoad = DownLoad::create(url.c_str(), folder.c_str(), false, 0);
        // This reference keeps the object valid for the retainCount() checks below. The wait ends
        // when it is the only one left, so it relies on the download being held elsewhere until
        // its result was handled.
        downLoad->retain();
        // Frames every millisecond until the result was handled.
        while (downLoad->retainCount() > 1) {
            frame();
            // The sleep leaves the processor to the transfer, at the price of up to about a
            // millisecond of extra measured time after the last step.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        downLoad->release();
        if (std::filesystem::file_size(folder + "/big") != kDownloadBytes)
            state.SkipWithError("the download failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDownloadBytes));
}
// Wall-clock time is used because the main thread mostly sleeps while the transfer runs, and its
// CPU time would make the rate look far too high. Five fixed passes move 500 MiB.
BENCHMARK(BM_DownLoad100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// libcurl expects the number of bytes taken and aborts the transfer on any other count. fwrite
// returns whole items, hence the multiplication: 16,384 items of size 1 give 16,384, and a full
// disk gives less and ends in an error.
size_t writeToFile(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

void BM_BareCurlToFile100MB(benchmark::State& state)
{
    const std::string url = httpServer().server.url("/big");
    const std::string path = scratch().file("bare.bin");
    for (auto _ : state) {
        // Opening with "wb" empties the file, so each pass writes the full body again instead of
        // appending to it.
        FILE* file = std::fopen(path.c_str(), "wb");
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
        if (curl_easy_perform(curl) != CURLE_OK)
            state.SkipWithError("the download failed");
        curl_easy_cleanup(curl);
        // Closing flushes the last buffered bytes inside the timed loop, after the handle that
        // writes to the file is gone.
        std::fclose(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDownloadBytes));
}
BENCHMARK(BM_BareCurlToFile100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A package of 1,000 files of 2 KiB in 10 folders, written once.
const std::string& packagePath()
{
    // The folder entries come first because the plain minizip loop creates folders only when it
    // meets them, and fopen cannot create a missing one. File 123, for example, becomes
    // f3/file123.lua with 2,048 times the letter t.
    static const std::string path = [] {
        std::vector<std::pair<std::string, std::string>> entries;
        for (int folder = 0; folder < 10; ++folder)
            entries.emplace_back("f" + std::to_string(folder) + "/", "");
        for (int i = 0; i < kPackageFiles; ++i)
            entries.emplace_back("f" + std::to_string(i % 10) + "/file" + std::to_string(i) + ".lua",
                                 std::string(2048, static_cast<char>('a' + i % 26)));
        const std::string file = scratch().file("package.zip");
        std::ofstream(file, std::ios::binary) << test::zipArchive(entries);
        return file;
    }();
    return path;
}

// Deletes what the previous pass unpacked, so that files are created anew rather than overwritten.
// The closing slash lets callers append an entry's name directly.
std::string freshFolder(const char* name)
{
    const std::string folder = scratch().file(name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder + "/";
}

void BM_ExtractorUnpack1000Files(benchmark::State& state)
{
    const std::string& package = packagePath();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string destination = freshFolder("extractor");
        state.ResumeTiming();
        // The extractor is built inside the timed part, so opening the archive counts here as it
        // does in the minizip loop.
        KTZipExtractor extractor(package);
        if (!extractor.extractTo(destination))
            state.SkipWithError("the package did not unpack");
    }
    state.SetItemsProcessed(state.iterations() * kPackageFiles);
}
BENCHMARK(BM_ExtractorUnpack1000Files)->Unit(benchmark::kMillisecond);

void BM_PlainMinizipUnpack1000Files(benchmark::State& state)
{
    const std::string& package = packagePath();
    char buffer[KTZipExtractor::kBlockSize];
    for (auto _ : state) {
        state.PauseTiming();
        const std::string destination = freshFolder("minizip");
        state.ResumeTiming();
        unzFile zip = unzOpen64(package.c_str());
        for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
            // minizip adds no terminator when a name fills the 512 bytes it is given; the zeroed
            // 513th byte ends the string then.
            char name[513] = {};
            unzGetCurrentFileInfo64(zip, nullptr, name, 512, nullptr, 0, nullptr, 0);
            const std::string path = destination + name;
            // A name ending in a slash is a folder entry with no data to read.
            if (path.back() == '/') {
                std::filesystem::create_directory(path);
                continue;
            }
            unzOpenCurrentFile(zip);
            FILE* out = std::fopen(path.c_str(), "wb");
            int read = 0;
            // The read returns 0 at the end of the entry and a negative value on an error, so both
            // end the loop.
            while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
                std::fwrite(buffer, 1, static_cast<size_t>(read), out);
            std::fclose(out);
            unzCloseCurrentFile(zip);
        }
        unzClose(zip);
    }
    state.SetItemsProcessed(state.iterations() * kPackageFiles);
}
BENCHMARK(BM_PlainMinizipUnpack1000Files)->Unit(benchmark::kMillisecond);

// One pump frame with `reports` progress reports waiting, a Lua handler
// listening: the main thread's lag behind a burst.
void BM_UpdaterPumpFrame(benchmark::State& state)
{
    KTLuaEngine* engine = KTLuaEngine::defaultEngine();
    KTScriptEngineManager::sharedManager()->setScriptEngine(engine);
    lua_State* L = engine->getLuaStack()->getLuaState();
    luaL_dostring(L, "heard = 0 return function(name, value) heard = heard + 1 end");
    const int handler = toluafix_ref_function(L, lua_gettop(L), 0);
    // The reference taken above keeps the function alive, so the stack can be emptied without
    // losing the handler.
    lua_settop(L, 0);
    RVUpdater* updater = RVUpdater::create();
    updater->retain();
    updater->registerScriptHandler(handler);
    RVUpdater::Helper* pump = new RVUpdater::Helper(updater);
    const int reports = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < reports; ++i)
            pump->post({RVUpdater::kKindProgress, i % 101, false});
        state.ResumeTiming();
        // The pump is called directly instead of through the scheduler, which keeps other
        // scheduled work out of the measurement.
        pump->update(0);
    }
    // The pump was built on the updater, so it goes first. The frame then empties the pool while
    // the script engine is still installed, and the engine's manager is purged last.
    pump->release();
    updater->release();
    frame();
    KTScriptEngineManager::purgeSharedManager();
}
BENCHMARK(BM_UpdaterPumpFrame)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
