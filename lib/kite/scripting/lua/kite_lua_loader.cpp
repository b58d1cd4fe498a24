#include "kite/scripting/lua/kite_lua_loader.h"

#include "kite/core/data/KTDecipherSettings.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTZipFile.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <lua.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace kite {

namespace {

struct FreeDeleter {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};
// Buffers of the file utilities, the zip reader and the cipher are malloc'd.
using Bytes = std::unique_ptr<unsigned char, FreeDeleter>;

enum class Packing { Plain, Deciphered, Undecipherable };

// Deciphers data that begins with the sign while a Lua stack is running and
// deciphering is on; plaintext receives the result.
Packing decipherIfPacked(lua_State* L, const unsigned char* data, size_t size, Bytes& plaintext,
                         unsigned long& plaintextSize)
{
    if (KTLuaStack::stackForState(L) == nullptr)
        return Packing::Plain;
    bool packed = false;
    plaintextSize = 0;
    plaintext.reset(KTDecipherSettings::sharedSettings()->decipherIfPacked(data, size, &plaintextSize, &packed));
    if (!packed)
        return Packing::Plain;
    return plaintext ? Packing::Deciphered : Packing::Undecipherable;
}

// a.b.c and a.b.c.lua both name the file a/b/c.lua.
std::string moduleFileName(std::string name)
{
    const std::string suffix = ".lua";
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());
    for (char& c : name) {
        if (c == '.')
            c = '/';
    }
    return name + suffix;
}

std::string packagePath(lua_State* L)
{
    lua_getglobal(L, "package");
    std::string path;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "path");
        if (lua_isstring(L, -1))
            path = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return path;
}

// The prefix of one package.path entry: its text before "?.lua", without a
// leading "./" (the whole entry when it holds no "?.lua").
std::string entryPrefix(std::string entry)
{
    if (entry.compare(0, 2, "./") == 0)
        entry.erase(0, 2);
    const size_t mark = entry.find("?.lua");
    return mark == std::string::npos ? entry : entry.substr(0, mark);
}

// What findModule answers for a refused file: its message is on the stack.
constexpr int kModuleRefused = -1;

// Loads the file at fullPath: 1 value (chunk or error message), 0 when it
// cannot be read, or kModuleRefused.
int loadModuleFile(lua_State* L, const std::string& fullPath)
{
    unsigned long size = 0;
    Bytes data(KTFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size));
    if (!data)
        return 0;
    if (luaLoadBuffer(L, reinterpret_cast<const char*>(data.get()), size, fullPath.c_str(),
                      isInWritableFolder(fullPath))
        == kLuaLoadRefused)
        return kModuleRefused;
    return 1;
}

int loadThroughStandardLoader(lua_State* L, const char* name)
{
    if (luaL_loadfile(L, name) == 0)
        return 1;
    lua_pop(L, 1);
    return 0;
}

// Every entry of the archive into the table at preloadIndex; false (and
// nothing preloaded) when refusePrecompiled and an entry is precompiled.
bool preloadArchiveEntries(lua_State* L, KTZipFile* zip, int preloadIndex, bool refusePrecompiled)
{
    lua_newtable(L);
    const int loaded = lua_gettop(L);
    for (std::string name = zip->getFirstFilename(); !name.empty(); name = zip->getNextFilename()) {
        unsigned long size = 0;
        Bytes entry(zip->getFileData(name, &size));
        if (!entry || size == 0)
            continue;
        const int status =
            luaLoadBuffer(L, reinterpret_cast<const char*>(entry.get()), size, name.c_str(), refusePrecompiled);
        if (status == kLuaLoadRefused) {
            KTLog("[LUA ERROR] %s", lua_tostring(L, -1));
            lua_settop(L, loaded - 1);
            return false;
        }
        if (status == 0)
            lua_setfield(L, loaded, name.c_str());
        else
            lua_pop(L, 1);
    }
    lua_pushnil(L);
    while (lua_next(L, loaded) != 0) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_settable(L, preloadIndex);
    }
    lua_settop(L, loaded - 1);
    return true;
}

bool isPrecompiled(const char* chunk, size_t chunkSize)
{
    return chunkSize > 0 && chunk[0] == LUA_SIGNATURE[0];
}

} // namespace

int luaLoadBuffer(lua_State* L, const char* chunk, size_t chunkSize, const char* chunkName,
                  bool refusePrecompiled)
{
    Bytes plaintext;
    unsigned long plaintextSize = 0;
    switch (decipherIfPacked(L, reinterpret_cast<const unsigned char*>(chunk), chunkSize, plaintext,
                             plaintextSize)) {
    case Packing::Deciphered:
        chunk = reinterpret_cast<const char*>(plaintext.get());
        chunkSize = plaintextSize;
        break;
    case Packing::Undecipherable:
        lua_pushfstring(L, "%s: packed chunk does not decipher with the key set", chunkName);
        return LUA_ERRSYNTAX;
    case Packing::Plain:
        break;
    }
    if (refusePrecompiled && isPrecompiled(chunk, chunkSize)) {
        lua_pushfstring(L, "%s: precompiled chunks from downloaded files are refused", chunkName);
        return kLuaLoadRefused;
    }
    return luaL_loadbuffer(L, chunk, chunkSize, chunkName);
}

bool isInWritableFolder(const std::string& path)
{
    const std::string writable =
        std::filesystem::path(KTFileUtils::sharedFileUtils()->getWritablePath()).lexically_normal().string();
    const std::string normal = std::filesystem::path(path).lexically_normal().string();
    return !writable.empty() && normal.compare(0, writable.size(), writable) == 0;
}

namespace {

// The module's chunk through the search paths (see kite_lua_loader), or
// kModuleRefused. Holds every C++ value, so that the caller may raise a Lua
// error after they are gone.
int findModule(lua_State* L, const char* name)
{
    lua_getglobal(L, "DEBUG_DISABLE_QUICK_LUA_LOADER");
    const bool debuggerAttached = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (debuggerAttached)
        return loadThroughStandardLoader(L, name);

    const std::string fileName = moduleFileName(name);
    const std::string path = packagePath(L);
    KTFileUtils* fileUtils = KTFileUtils::sharedFileUtils();
    size_t begin = 0;
    while (begin <= path.size()) {
        size_t end = path.find(';', begin);
        if (end == std::string::npos)
            end = path.size();
        const std::string candidate = entryPrefix(path.substr(begin, end - begin)) + fileName;
        const std::string fullPath = fileUtils->fullPathForFilename(candidate.c_str());
        if (fileUtils->isFileExist(fullPath))
            return loadModuleFile(L, fullPath);
        begin = end + 1;
    }
    return 0;
}

} // namespace

int kite_lua_loader(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const int results = findModule(L, name);
    // A refused file is an error of require, so that no later loader of
    // require loads it after all.
    return results == kModuleRefused ? lua_error(L) : results;
}

int KTLuaLoadChunksFromZIP(lua_State* L)
{
    if (lua_gettop(L) == 0)
        return 0;
    const std::string path = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);

    const std::string fullPath = KTFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str());
    unsigned long size = 0;
    Bytes file(path.empty() ? nullptr : KTFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size));
    Bytes plaintext;
    unsigned long plaintextSize = 0;
    const Packing packing = file ? decipherIfPacked(L, file.get(), size, plaintext, plaintextSize)
                                 : Packing::Undecipherable;
    if (packing == Packing::Deciphered) {
        file.reset();
        size = plaintextSize;
    }
    const unsigned char* archive = packing == Packing::Deciphered ? plaintext.get() : file.get();
    KTZipFile* zip = packing == Packing::Undecipherable ? nullptr : KTZipFile::createWithBuffer(archive, size);

    lua_getglobal(L, "package");
    if (lua_istable(L, -1))
        lua_getfield(L, -1, "preload");
    const bool loaded = zip != nullptr && lua_istable(L, -1)
                        && preloadArchiveEntries(L, zip, lua_gettop(L), isInWritableFolder(fullPath));
    lua_settop(L, 0);
    lua_pushboolean(L, loaded);
    return 1;
}

} // namespace kite
