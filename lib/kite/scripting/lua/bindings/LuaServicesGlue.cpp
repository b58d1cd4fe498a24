/*
 * Carries byte strings between Lua and the crypto, store, file and HTTP services without losing
 * zero bytes. Input is read again from the Lua stack where its length matters, because a plain
 * char pointer cannot tell where the bytes end. The cipher functions share one path: both
 * arguments are clamped, the cipher fills a native buffer, and the result is pushed as a Lua
 * string. Functions that push a value return its stack index, and a failed or empty conversion
 * mostly becomes nil rather than a Lua error.
 */
#include "kite/scripting/lua/bindings/LuaServicesGlue.h"

#include "kite/core/data/CZHelperFunc.h"
#include "kite/external/extra/crypto/KTCrypto.h"
#include "kite/external/extra/crypto/base64.h"
#include "kite/external/extra/store/KTStore.h"
#include "kite/external/extra/xxtea/xxtea.h"
#include "kite/network/KTHTTPRequest.h"
#include "kite/scripting/lua/bindings/LuaKiteGlue.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kite::glue {

namespace {

using extra::KTCrypto;

// Stack positions, with index 1 taken by the class or object the function is called on. Each
// length follows its bytes, at 3 and 5.
constexpr int kDataIndex = 2;
constexpr int kKeyIndex = 4;

// The XXTEA functions hand back a buffer that the caller must release with free, so the default
// delete would not match.
struct FreeDeleter {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};

// A byte-string argument as the script passed it.
struct Bytes {
    // Points into the Lua string and owns nothing, so it is valid only while that argument stays
    // on the stack. It is never null, even for an argument that is no string.
    const char* data = "";
    size_t size = 0;
};

// The bytes argument at index with the length the script gave: false when
// that length is negative; clamped to the string's own size.
bool bytesArgument(lua_State* L, int index, int length, Bytes* bytes)
{
    // Must come before the cast below: -1 as size_t is the largest value and would pass as the
    // whole string.
    if (length < 0)
        return false;
    size_t available = 0;
    const char* data = lua_tolstring(L, index, &available);
    bytes->data = data != nullptr ? data : "";
    // For a 4-byte string, a given length of 10 yields 4 and a length of 2 yields 2.
    bytes->size = data != nullptr ? std::min(static_cast<size_t>(length), available) : 0;
    return true;
}

// The data and key arguments of the cipher functions.
bool dataAndKeyArguments(lua_State* L, int dataLength, int keyLength, Bytes* data, Bytes* key)
{
    return bytesArgument(L, kDataIndex, dataLength, data) && bytesArgument(L, kKeyIndex, keyLength, key);
}

// Lua copies the bytes, so callers may pass local buffers that die on return.
int pushBytes(lua_State* L, const void* bytes, size_t size)
{
    lua_pushlstring(L, static_cast<const char*>(bytes), size);
    return lua_gettop(L);
}

int pushNil(lua_State* L)
{
    lua_pushnil(L);
    return lua_gettop(L);
}

int cryptAES256Lua(lua_State* L, bool isDecrypt, int dataLength, int keyLength)
{
    Bytes data;
    Bytes key;
    if (!dataAndKeyArguments(L, dataLength, keyLength, &data, &key))
        return pushNil(L);
    // The result can be longer than the input, so the buffer has one key length of extra room; its
    // whole capacity is passed to the cipher.
    std::vector<char> out(data.size + static_cast<size_t>(KTCrypto::getAES256KeyLength()));
    const int length = KTCrypto::cryptAES256(isDecrypt, data.data, static_cast<int>(data.size), out.data(),
                                             static_cast<int>(out.size()), key.data, static_cast<int>(key.size));
    return length > 0 ? pushBytes(L, out.data(), static_cast<size_t>(length)) : pushNil(L);
}

using XXTEAFunction = unsigned char* (*)(const unsigned char*, uint32_t, const unsigned char*, uint32_t,
                                         uint32_t*);

// The direction is chosen by the function passed in. The length starts at 0, so a null result and
// an empty one both end as nil.
int cryptXXTEALua(lua_State* L, XXTEAFunction crypt, int dataLength, int keyLength)
{
    Bytes data;
    Bytes key;
    if (!dataAndKeyArguments(L, dataLength, keyLength, &data, &key))
        return pushNil(L);
    uint32_t length = 0;
    std::unique_ptr<unsigned char, FreeDeleter> out(
        crypt(reinterpret_cast<const unsigned char*>(data.data), static_cast<uint32_t>(data.size),
              reinterpret_cast<const unsigned char*>(key.data), static_cast<uint32_t>(key.size), &length));
    return out && length > 0 ? pushBytes(L, out.get(), length) : pushNil(L);
}

} // namespace

// The pointer parameters of the four cipher functions stay unnamed because the bytes are taken
// from the stack with their real size.
int encryptAES256(lua_State* L, const char*, int dataLength, const char*, int keyLength)
{
    return cryptAES256Lua(L, false, dataLength, keyLength);
}

int decryptAES256(lua_State* L, const char*, int dataLength, const char*, int keyLength)
{
    return cryptAES256Lua(L, true, dataLength, keyLength);
}

int encryptXXTEA(lua_State* L, const char*, int dataLength, const char*, int keyLength)
{
    return cryptXXTEALua(L, xxtea_encrypt, dataLength, keyLength);
}

int decryptXXTEA(lua_State* L, const char*, int dataLength, const char*, int keyLength)
{
    return cryptXXTEALua(L, xxtea_decrypt, dataLength, keyLength);
}

int encodeBase64(lua_State* L, const char*, int dataLength)
{
    Bytes data;
    if (!bytesArgument(L, kDataIndex, dataLength, &data) || data.size == 0)
        return pushNil(L);
    std::vector<char> out(static_cast<size_t>(extra::base64EncodedLength(static_cast<int>(data.size))));
    const int written = KTCrypto::encodeBase64(reinterpret_cast<const unsigned char*>(data.data),
                                               static_cast<int>(data.size), out.data(), static_cast<int>(out.size()));
    // The count includes one byte after the text, which is not pushed: 3 input bytes give 4
    // characters and a count of 5.
    return written > 1 ? pushBytes(L, out.data(), static_cast<size_t>(written - 1)) : pushNil(L);
}

int decodeBase64(lua_State* L, const char* text)
{
    text = bindings::orEmpty(text);
    // This size is only the capacity; the decoder returns how many bytes it really wrote.
    std::vector<unsigned char> out(static_cast<size_t>(extra::base64DecodedLength(text)));
    const int length = extra::base64DecodeText(out.data(), text);
    return length > 0 ? pushBytes(L, out.data(), static_cast<size_t>(length)) : pushNil(L);
}

int MD5(lua_State* L, const char* input, bool isRawOutput)
{
    unsigned char digest[KTCrypto::kMD5Length];
    // A nil input holds no bytes: the digest of the empty text.
    input = bindings::orEmpty(input);
    KTCrypto::computeMD5(input, static_cast<int>(std::strlen(input)), digest);
    if (isRawOutput)
        return pushBytes(L, digest, sizeof digest);
    const std::string text = KTCrypto::bin2hex(digest);
    return pushBytes(L, text.data(), text.size());
}

int MD5File(lua_State* L, const char* path)
{
    unsigned char digest[KTCrypto::kMD5Length];
    // The digest is uninitialised until this succeeds, so it must not be read on failure.
    if (!KTCrypto::computeMD5File(path, digest))
        return pushNil(L);
    const std::string text = KTCrypto::bin2hex(digest);
    return pushBytes(L, text.data(), text.size());
}

int getHelperFileData(lua_State* L, const char* path)
{
    unsigned long size = 0;
    unsigned char* data = CZHelperFunc::getFileData(path, "rb", &size);
    return pushBuffer(L, data, size);
}

int pushLength(lua_State* L, size_t length)
{
    // Going through a 32-bit int would turn 3000000000 into -1294967296.
    lua_pushnumber(L, static_cast<lua_Number>(length));
    return lua_gettop(L);
}

int getResponseDataLua(KTHTTPRequest* self, lua_State* L)
{
    const char* body = self->getResponseBuffer();
    // A missing body gives an empty string, not nil, so scripts can use the result as a string
    // without a check.
    return body != nullptr ? pushBytes(L, body, self->getResponseDataLength()) : pushBytes(L, "", 0);
}

int getResponseDataLengthLua(KTHTTPRequest* self, lua_State* L)
{
    return pushLength(L, self->getResponseDataLength());
}

void setPOSTData(KTHTTPRequest* self, lua_State* L, const char* data)
{
    size_t size = 0;
    // Takes the size from Lua because the pointer alone would stop at a zero byte: "a", zero, "b"
    // counts as 3, not 1.
    lua_tolstring(L, kDataIndex, &size);
    // A length of 0 means "the text's length" natively; an empty string
    // gives 0 there as well, so only the form values are cleared.
    self->setPOSTData(data, size);
}

// The table index must be absolute, since the traversal pushes keys and values above it and a
// relative index would then mean another slot. Identifiers arrive in the traversal's order, which
// Lua does not define, and duplicates are kept. The store is called even when none were found.
void loadProducts(KTStore* self, lua_State* L, int tableIndex, int listener)
{
    std::vector<std::string> productIds;
    lua_pushnil(L);
    while (lua_next(L, tableIndex) != 0) {
        // lua_isstring is true for numbers too; they are read as their text
        // on a copy, so the traversal's key stays as it is.
        if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
            lua_pushvalue(L, -1);
            productIds.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        // Drops the value, also one that was skipped, and leaves the key on top, where lua_next
        // expects it.
        lua_pop(L, 1);
    }
    self->loadProducts(productIds, listener);
}

} // namespace kite::glue
