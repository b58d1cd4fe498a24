#include "FuzzSupport.h"

#include "kite/core/objects/KTPoolManager.h"
#include "kite/host/AppSandbox.h"

#include <lua.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

lua_State* luaState()
{
    static lua_State* L = [] {
        lua_State* state = luaL_newstate();
        luaL_openlibs(state);
        return state;
    }();
    return L;
}

} // namespace kite::fuzz
