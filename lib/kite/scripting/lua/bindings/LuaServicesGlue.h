#pragma once
// The hand-written part of the service binding modules (crypto, helper
// functions, HTTP requests): the functions that read Lua strings as bytes
// (zero bytes included) or push byte strings. Each pushes its one result on
// the calling Lua state (so a coroutine gets it) and returns its stack index.
//
// Byte arguments come with a length argument: a length larger than the
// string is clamped to the string; a negative one gives nil.

#include <cstddef>

struct lua_State;

namespace kite::extension {
class AssetsManager;
}

namespace kite::extra {
class KTCrypto;
class KTHTTPRequest;
class KTNative;
class KTNetwork;
class KTStore;
}

namespace kite {
// The generated code names the service classes without their namespace.
using extra::KTCrypto;
using extra::KTHTTPRequest;
using extra::KTNative;
using extra::KTNetwork;
using extra::KTStore;
using extension::AssetsManager;
class CZHelperFunc;
}

namespace kite::glue {

// KTCrypto, static functions: arguments from index 2 (data, its length,
// key, its length).
int encryptAES256(lua_State* L, const char* data, int dataLength, const char* key, int keyLength);
int decryptAES256(lua_State* L, const char* data, int dataLength, const char* key, int keyLength);
int encryptXXTEA(lua_State* L, const char* data, int dataLength, const char* key, int keyLength);
int decryptXXTEA(lua_State* L, const char* data, int dataLength, const char* key, int keyLength);
/// Base64 text; nil for empty input.
int encodeBase64(lua_State* L, const char* data, int dataLength);
/// The bytes of the text's leading Base64 characters; nil when none decode.
int decodeBase64(lua_State* L, const char* text);
/// The digest of the text up to its first zero byte: 16 raw bytes, or 32
/// lowercase hex digits.
int MD5(lua_State* L, const char* input, bool isRawOutput);
/// 32 lowercase hex digits; nil when the file cannot be read.
int MD5File(lua_State* L, const char* path);

/// CZHelperFunc.getFileData: the resource file's bytes (deciphered when
/// packed); nil when unreadable or empty.
int getHelperFileData(lua_State* L, const char* path);

/// A byte count as a Lua number, exact up to 2^53: a length past 2 GiB
/// stays whole and positive.
int pushLength(lua_State* L, size_t length);

/// KTHTTPRequest:getResponseData: the whole body ("" without one).
int getResponseDataLua(KTHTTPRequest* self, lua_State* L);
/// KTHTTPRequest:getResponseDataLength: the body's byte count.
int getResponseDataLengthLua(KTHTTPRequest* self, lua_State* L);
/// KTHTTPRequest:setPOSTData with the Lua string's own length.
void setPOSTData(KTHTTPRequest* self, lua_State* L, const char* data);

/// KTStore:loadProducts: every string or number value of the table at
/// tableIndex (under any key) is a product identifier.
void loadProducts(KTStore* self, lua_State* L, int tableIndex, int listener);

} // namespace kite::glue
