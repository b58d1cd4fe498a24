/*
 * Converts between Lua numbers and protocol-buffer wire bytes, and offers a fixed-size append
 * buffer to Lua as a userdata. Encoders take a Lua write function first, build the bytes in a
 * small local array and hand them over through callWriter. Decoders take a data string and a
 * zero-based position, check them with checkInput and read from there; the varint readers also
 * return the position after what they consumed, ready for the next call. luaopen_pb must run
 * before a buffer is created, because it registers the metatable that buffers are recognised by.
 */
#include "kite/scripting/lua/lua_extensions/KTLuaProtobufWire.h"

#include "kite/scripting/lua/lua_extensions/KTLuaNumberCodec.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace kite;

namespace {

// Registry key of the buffer metatable: luaopen_pb creates it, newIOString attaches it and
// checkIOString compares against it.
const char* const kIOStringType = "protobuf.IOString";
const char* const kOutOfRange = "Out of range";

// 64 KB in the userdata itself, so appends never allocate; the length stays
// below the capacity (at most 65535 bytes of content).
const size_t kIOStringCapacity = 65536;

struct IOString {
    size_t length;
    char data[kIOStringCapacity];
};

// A varint of 64 bits takes at most 10 bytes.
const size_t kMaxVarintBytes = 10;

// Emits 7 bits per byte, lowest group first, with the top bit set on every byte but the last. 300
// gives 0xAC (0x2C with the top bit), then 300 >> 7 = 2 gives 0x02. Zero still takes one byte. The
// caller's array must hold kMaxVarintBytes.
size_t encodeVarint(uint64_t value, unsigned char* out)
{
    size_t count = 0;
    while (value >= 0x80) {
        out[count++] = static_cast<unsigned char>(value | 0x80);
        value >>= 7;
    }
    out[count++] = static_cast<unsigned char>(value);
    return count;
}

// Calls the write function at index 1 with the bytes as its only argument;
// every other argument is dropped first so the call sees a clean stack.
int callWriter(lua_State* L, const void* bytes, size_t size)
{
    lua_settop(L, 1);
    // Lua copies the bytes here, so callers can pass local arrays.
    lua_pushlstring(L, static_cast<const char*>(bytes), size);
    lua_call(L, 1, 0);
    return 0;
}

int writeVarint(lua_State* L, uint64_t value)
{
    unsigned char bytes[kMaxVarintBytes];
    return callWriter(L, bytes, encodeVarint(value, bytes));
}

int varintEncoder(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    return writeVarint(L, ktToUInt64(luaL_checknumber(L, 2)));
}

// Negative numbers are sent as their 64-bit two's complement, so -1 takes the full ten bytes.
int signedVarintEncoder(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    return writeVarint(L, static_cast<uint64_t>(ktToInt64(luaL_checknumber(L, 2))));
}

// Data strings come from the network: every position is checked against the
// data before a byte is read.
struct Input {
    const unsigned char* bytes;
    size_t size;
    size_t position;
};

Input checkInput(lua_State* L, int dataArg, int positionArg, size_t width)
{
    Input in;
    in.bytes = reinterpret_cast<const unsigned char*>(luaL_checklstring(L, dataArg, &in.size));
    const lua_Number position = luaL_checknumber(L, positionArg);
    // The range is tested in doubles before the cast to size_t, and the negated form also rejects
    // NaN, for which every comparison is false. With 5 bytes of data and a width of 4, position 1
    // passes and 2 raises an error.
    if (!(position >= 0 && position + static_cast<lua_Number>(width) <= static_cast<lua_Number>(in.size)))
        luaL_error(L, kOutOfRange);
    in.position = static_cast<size_t>(position);
    return in;
}

// Returns the position just after the varint at in.position; a varint still
// open at the end of the data is truncated input.
size_t findVarintEnd(lua_State* L, const Input& in)
{
    for (size_t at = in.position; at < in.size; ++at) {
        if ((in.bytes[at] & 0x80) == 0)
            return at + 1;
    }
    // luaL_error does not return; the return after it only satisfies the compiler.
    luaL_error(L, kOutOfRange);
    return in.size;
}

// Groups of 7 bits, least significant first; shifts wrap at 64 so an overlong
// varint folds into the value instead of shifting out of range.
uint64_t decodeVarint(const Input& in, size_t end)
{
    uint64_t value = 0;
    for (size_t at = in.position; at < end; ++at) {
        // The bytes 0xAC 0x02 give 0x2C + (2 << 7) = 300. The tenth byte shifts by 63, and an
        // eleventh would wrap from 70 to 6.
        const unsigned shift = static_cast<unsigned>((7 * (at - in.position)) % 64);
        value |= static_cast<uint64_t>(in.bytes[at] & 0x7F) << shift;
    }
    return value;
}

// Returns the tag's raw varint bytes as a string, undecoded, and the position after them.
int readTag(lua_State* L)
{
    const Input in = checkInput(L, 1, 2, 1);
    const size_t end = findVarintEnd(L, in);
    lua_pushlstring(L, reinterpret_cast<const char*>(in.bytes + in.position), end - in.position);
    lua_pushinteger(L, static_cast<lua_Integer>(end));
    return 2;
}

int varintDecoder(lua_State* L)
{
    const Input in = checkInput(L, 1, 2, 1);
    const size_t end = findVarintEnd(L, in);
    // A double holds integers exactly only up to 2^53; larger values are rounded.
    lua_pushnumber(L, static_cast<lua_Number>(decodeVarint(in, end)));
    lua_pushinteger(L, static_cast<lua_Integer>(end));
    return 2;
}

int signedVarintDecoder(lua_State* L)
{
    const Input in = checkInput(L, 1, 2, 1);
    const size_t end = findVarintEnd(L, in);
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<int64_t>(decodeVarint(in, end))));
    lua_pushinteger(L, static_cast<lua_Integer>(end));
    return 2;
}

// Rejects unknown codes, so the default branches in formatBits and structUnpack are reached only
// by 'd'. Call it before either switch.
size_t formatWidth(lua_State* L, int code)
{
    switch (code) {
    case 'I': case 'i': case 'f': return 4;
    case 'Q': case 'q': case 'd': return 8;
    default:
        luaL_error(L, "Unknown, format");
        return 0;
    }
}

uint64_t formatBits(int code, lua_Number value)
{
    switch (code) {
    case 'I': return ktToUInt32(value);
    case 'i': return static_cast<uint32_t>(ktToInt32(value));
    case 'Q': return ktToUInt64(value);
    case 'q': return static_cast<uint64_t>(ktToInt64(value));
    case 'f': return ktFloatBits(ktToFloat(value));
    default: return ktDoubleBits(value);
    }
}

// The format code is a character's byte value; only its low byte counts.
int checkFormatCode(lua_State* L, int arg)
{
    return static_cast<int>(luaL_checkinteger(L, arg) & 0xFF);
}

// Every argument must be read before callWriter, which drops all but the function. Bytes go out
// little-endian: 'I' with 1 writes 01 00 00 00.
int structPack(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const int code = checkFormatCode(L, 2);
    const lua_Number value = luaL_checknumber(L, 3);
    const size_t width = formatWidth(L, code);
    unsigned char bytes[8];
    ktStoreBytes(formatBits(code, value), width, false, bytes);
    return callWriter(L, bytes, width);
}

// Takes the format code first, as its width decides how many bytes checkInput demands. Only the
// value is returned, so the caller advances the position itself.
int structUnpack(lua_State* L)
{
    const int code = checkFormatCode(L, 1);
    const size_t width = formatWidth(L, code);
    const Input in = checkInput(L, 2, 3, width);
    const uint64_t bits = ktLoadBytes(in.bytes + in.position, width, false);
    switch (code) {
    case 'I': lua_pushnumber(L, static_cast<uint32_t>(bits)); break;
    // The signed 32-bit cast restores the sign: FE FF FF FF reads as -2.
    case 'i': lua_pushinteger(L, static_cast<int32_t>(static_cast<uint32_t>(bits))); break;
    case 'Q': lua_pushnumber(L, static_cast<lua_Number>(bits)); break;
    case 'q': lua_pushnumber(L, static_cast<lua_Number>(static_cast<int64_t>(bits))); break;
    case 'f': lua_pushnumber(L, ktFloatFromBits(static_cast<uint32_t>(bits))); break;
    default: lua_pushnumber(L, ktDoubleFromBits(bits)); break;
    }
    return 1;
}

// Keeps the low 32 bits instead of saturating, so -1 becomes 0xFFFFFFFF.
uint32_t checkLow32(lua_State* L, int arg)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(luaL_checkinteger(L, arg)));
}

// Interleaves signs so that small magnitudes stay small: 0, -1, 1, -2 become 0, 1, 2, 3. For -2,
// 0xFFFFFFFE << 1 is 0xFFFFFFFC, and flipping all bits gives 3. The result is pushed as unsigned.
int zigZagEncode32(lua_State* L)
{
    const uint32_t bits = checkLow32(L, 1);
    const uint32_t sign = (bits & 0x80000000u) ? 0xFFFFFFFFu : 0;
    lua_pushnumber(L, (bits << 1) ^ sign);
    return 1;
}

int zigZagDecode32(lua_State* L)
{
    const uint32_t bits = checkLow32(L, 1);
    // The low bit selects an all-ones or all-zero mask: 3 gives 1 ^ 0xFFFFFFFF, which is -2.
    const uint32_t value = (bits >> 1) ^ (0u - (bits & 1));
    lua_pushinteger(L, static_cast<int32_t>(value));
    return 1;
}

// Same mapping on 64 bits, but out-of-range input saturates instead of losing its high bits.
int zigZagEncode64(lua_State* L)
{
    const uint64_t bits = static_cast<uint64_t>(ktToInt64(luaL_checknumber(L, 1)));
    const uint64_t sign = (bits >> 63) ? ~uint64_t(0) : 0;
    lua_pushnumber(L, static_cast<lua_Number>((bits << 1) ^ sign));
    return 1;
}

int zigZagDecode64(lua_State* L)
{
    // Negative input and NaN count as 0 here, and so decode to 0.
    const uint64_t bits = ktToUInt64(luaL_checknumber(L, 1));
    const uint64_t value = (bits >> 1) ^ (uint64_t(0) - (bits & 1));
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<int64_t>(value)));
    return 1;
}

IOString* checkIOString(lua_State* L)
{
    return static_cast<IOString*>(luaL_checkudata(L, 1, kIOStringType));
}

// Only the length is initialised; data at or beyond it is never read. Lua owns and collects the
// memory.
int newIOString(lua_State* L)
{
    IOString* buffer = static_cast<IOString*>(lua_newuserdata(L, sizeof(IOString)));
    buffer->length = 0;
    luaL_getmetatable(L, kIOStringType);
    lua_setmetatable(L, -2);
    return 1;
}

int ioStringToString(lua_State* L)
{
    const IOString* buffer = checkIOString(L);
    lua_pushlstring(L, buffer->data, buffer->length);
    return 1;
}

int ioStringLength(lua_State* L)
{
    lua_pushinteger(L, static_cast<lua_Integer>(checkIOString(L)->length));
    return 1;
}

// The subtraction cannot wrap, because length stays below the capacity. At length 65530, 5 more
// bytes fit and 6 raise an error, leaving the content unchanged.
int ioStringWrite(lua_State* L)
{
    IOString* buffer = checkIOString(L);
    size_t size = 0;
    const char* text = luaL_checklstring(L, 2, &size);
    if (size >= kIOStringCapacity - buffer->length)
        return luaL_error(L, kOutOfRange);
    std::memcpy(buffer->data + buffer->length, text, size);
    buffer->length += size;
    return 0;
}

// Positions are 1-based and inclusive: 2 to 4 copies three bytes from data + 1. Unlike string.sub,
// negative, empty or overlong ranges raise an error.
int ioStringSub(lua_State* L)
{
    const IOString* buffer = checkIOString(L);
    const lua_Integer first = luaL_checkinteger(L, 2);
    const lua_Integer last = luaL_checkinteger(L, 3);
    if (first < 1 || last < first || last > static_cast<lua_Integer>(buffer->length))
        return luaL_error(L, kOutOfRange);
    lua_pushlstring(L, buffer->data + first - 1, static_cast<size_t>(last - first + 1));
    return 1;
}

int ioStringClear(lua_State* L)
{
    checkIOString(L)->length = 0;
    return 0;
}

const luaL_Reg kPbFunctions[] = {
    {"varint_encoder", varintEncoder},
    {"signed_varint_encoder", signedVarintEncoder},
    {"read_tag", readTag},
    {"struct_pack", structPack},
    {"struct_unpack", structUnpack},
    {"varint_decoder", varintDecoder},
    {"signed_varint_decoder", signedVarintDecoder},
    {"zig_zag_decode32", zigZagDecode32},
    {"zig_zag_encode32", zigZagEncode32},
    {"zig_zag_decode64", zigZagDecode64},
    {"zig_zag_encode64", zigZagEncode64},
    {"new_iostring", newIOString},
    {nullptr, nullptr},
};

const luaL_Reg kIOStringMethods[] = {
    {"__tostring", ioStringToString},
    {"__len", ioStringLength},
    {"write", ioStringWrite},
    {"sub", ioStringSub},
    {"clear", ioStringClear},
    {nullptr, nullptr},
};

} // namespace

extern "C" int luaopen_pb(lua_State* L)
{
    luaL_newmetatable(L, kIOStringType);
    // The metatable is its own __index, so one table serves both metamethods and methods such as
    // write.
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    luaL_register(L, nullptr, kIOStringMethods);
    lua_pop(L, 1);
    // Creates the global table pb and leaves it on the stack as the result.
    luaL_register(L, "pb", kPbFunctions);
    return 1;
}
