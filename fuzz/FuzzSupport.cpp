#include "FuzzSupport.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/host/AppSandbox.h"
#include "kite/host/EGLSurfaceContext.h"

#include <lua.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

// Read by the leak checker before main runs. OpenSSL keeps state per thread
// (error queues, a TLS context libwebsockets made) that unwinds no further
// than OpenSSL itself, as in the tests: its own allocations are exempt.
// libsndfile loses a Vorbis header block when it refuses a malformed Ogg
// file (sf_open returns null, so there is nothing the caller could free).
// fontconfig keeps its configuration for the process (text labels).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcrypto.so\n"
           "leak:libssl.so\n"
           "leak:vorbis_info_init\n"
           "leak:libfontconfig\n";
}

namespace kite::fuzz {

namespace fs = std::filesystem;

namespace {

// The folder goes with the process.
struct Scratch {
    std::string path;
    ~Scratch()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

} // namespace

const std::string& scratchFolder()
{
    static const Scratch scratch = [] {
        std::string pattern = (fs::temp_directory_path() / "kite-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        for (const char* sub : {"bundle", "documents", "caches"})
            fs::create_directories(fs::path(pattern) / sub);
        AppSandbox* sandbox = AppSandbox::sharedSandbox();
        sandbox->setBundlePath(pattern + "/bundle");
        sandbox->setDocumentsPath(pattern + "/documents");
        sandbox->setCachesPath(pattern + "/caches");
        return Scratch{pattern};
    }();
    return scratch.path;
}

std::string writeInput(const uint8_t* data, size_t size, const std::string& name)
{
    const std::string path = scratchFolder() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

void endFrame()
{
    KTPoolManager::sharedPoolManager()->finalize();
}

bool runFramesUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        KTDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
        endFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

lua_State* luaState()
{
    static lua_State* L = [] {
        lua_State* state = luaL_newstate();
        luaL_openlibs(state);
        return state;
    }();
    return L;
}

bool glContext()
{
    static const std::unique_ptr<EGLSurfaceContext> context = EGLSurfaceContext::createHeadless(16, 16);
    return context != nullptr;
}

bool glContextWithImages(std::initializer_list<const char*> names)
{
    static bool written = false;
    if (written || !glContext())
        return glContext();
    written = true;
    constexpr int kSide = 16;
    std::vector<unsigned char> pixels(kSide * kSide * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 4 == 3 ? 255 : static_cast<unsigned char>(i * 13);
    auto* image = new KTImage();
    if (!image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), KTImage::kFmtRawData, kSide, kSide))
        std::abort();
    for (const char* name : names)
        if (!image->saveToFile((scratchFolder() + "/bundle/" + name).c_str(), false))
            std::abort();
    image->release();
    return true;
}

} // namespace kite::fuzz
