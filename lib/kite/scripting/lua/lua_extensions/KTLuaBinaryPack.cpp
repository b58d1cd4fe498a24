#include "kite/scripting/lua/lua_extensions/KTLuaBinaryPack.h"

#include "kite/scripting/lua/lua_extensions/KTLuaNumberCodec.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

using namespace kite;

namespace {

// One code of a format string and how often it applies.
struct FormatCode {
    char code;
    size_t count;
};

// Walks a format string: each code, then an optional decimal count (default 1).
class FormatReader {
public:
    explicit FormatReader(lua_State* L, int arg)
    {
        size_t size = 0;
        m_at = luaL_checklstring(L, arg, &size);
        m_end = m_at + size;
    }

    bool next(FormatCode& out)
    {
        if (m_at == m_end)
            return false;
        out.code = *m_at++;
        out.count = 1;
        if (m_at != m_end && isDigit(*m_at))
            out.count = readCount();
        return true;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Saturates instead of wrapping: a huge count simply runs out of
    // arguments or data.
    size_t readCount()
    {
        const size_t limit = std::numeric_limits<size_t>::max() / 10 - 10;
        size_t count = 0;
        while (m_at != m_end && isDigit(*m_at)) {
            if (count < limit)
                count = count * 10 + static_cast<size_t>(*m_at - '0');
            ++m_at;
        }
        return count;
    }

    const char* m_at;
    const char* m_end;
};

enum class CodeKind { Order, Ignored, Value, Bad };

CodeKind classify(char code)
{
    switch (code) {
    case '<': case '=': case '>':
        return CodeKind::Order;
    case ' ': case ',':
        return CodeKind::Ignored;
    case 'z': case 'A': case 'p': case 'P': case 'a':
    case 'b': case 'c': case 'h': case 'H': case 'i': case 'I':
    case 'l': case 'L': case 'f': case 'd': case 'n':
        return CodeKind::Value;
    default:
        return CodeKind::Bad;
    }
}

int badCode(lua_State* L, char code)
{
    return luaL_argerror(L, 1, lua_pushfstring(L, "bad code `%c'", code));
}

// Width of the length prefix of a counted string code, 0 for other codes.
size_t prefixWidth(char code)
{
    switch (code) {
    case 'p': return 1;
    case 'P': return 2;
    case 'a': return 8;
    default: return 0;
    }
}

size_t numberWidth(char code)
{
    switch (code) {
    case 'b': case 'c': return 1;
    case 'h': case 'H': return 2;
    case 'i': case 'I': case 'f': return 4;
    default: return 8;
    }
}

uint64_t numberBits(char code, lua_Number value)
{
    switch (code) {
    case 'b': case 'c': case 'h': case 'H':
        return static_cast<uint32_t>(ktToInt32(value));
    case 'i': return static_cast<uint32_t>(ktToInt32(value));
    case 'I': return ktToUInt32(value);
    case 'l': return static_cast<uint64_t>(ktToInt64(value));
    case 'L': return ktToUInt64(value);
    case 'f': return ktFloatBits(ktToFloat(value));
    default: return ktDoubleBits(value);
    }
}

void addBytes(luaL_Buffer& buffer, uint64_t bits, size_t width, bool bigEndian)
{
    unsigned char bytes[8];
    ktStoreBytes(bits, width, bigEndian, bytes);
    luaL_addlstring(&buffer, reinterpret_cast<const char*>(bytes), width);
}

// A record that cannot be read back is refused: a prefix too narrow for the
// length, or a zero byte inside a zero-terminated string.
void packString(lua_State* L, luaL_Buffer& buffer, char code, int arg, bool bigEndian)
{
    size_t size = 0;
    const char* text = luaL_checklstring(L, arg, &size);
    const size_t width = prefixWidth(code);
    if (width > 0 && width < 8 && size >> (8 * width) != 0)
        luaL_argerror(L, arg, "string too long for its length prefix");
    if (code == 'z' && std::memchr(text, 0, size) != nullptr)
        luaL_argerror(L, arg, "string holds a zero byte");
    if (width > 0)
        addBytes(buffer, size, width, bigEndian);
    luaL_addlstring(&buffer, text, size);
    if (code == 'z')
        luaL_addchar(&buffer, '\0');
}

bool isStringCode(char code)
{
    return code == 'z' || code == 'A' || prefixWidth(code) > 0;
}

void packValue(lua_State* L, luaL_Buffer& buffer, char code, int arg, bool bigEndian)
{
    if (isStringCode(code))
        packString(L, buffer, code, arg, bigEndian);
    else
        addBytes(buffer, numberBits(code, luaL_checknumber(L, arg)), numberWidth(code), bigEndian);
}

// Walks `format`, keeping the byte order its '<', '=' and '>' codes set
// (little-endian until one does), and hands each value code to
// `onValue(item, bigEndian)`, which returns false to stop early. A code that
// is not part of the format language raises a Lua error.
template <typename OnValue>
void forEachValueCode(lua_State* L, FormatReader& format, OnValue onValue)
{
    bool bigEndian = false;
    FormatCode item;
    while (format.next(item)) {
        switch (classify(item.code)) {
        case CodeKind::Order:
            bigEndian = item.code == '>';
            break;
        case CodeKind::Ignored:
            break;
        case CodeKind::Value:
            if (!onValue(item, bigEndian))
                return;
            break;
        case CodeKind::Bad:
            badCode(L, item.code);
            return;
        }
    }
}

int pack(lua_State* L)
{
    FormatReader format(L, 1);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    int arg = 2;
    forEachValueCode(L, format, [&](const FormatCode& item, bool bigEndian) {
        for (size_t i = 0; i < item.count; ++i)
            packValue(L, buffer, item.code, arg++, bigEndian);
        return true;
    });
    luaL_pushresult(&buffer);
    return 1;
}

// The data being read; the offset may lie past the end when the caller's
// start position does, and then nothing fits.
class Reader {
public:
    Reader(const char* data, size_t size, size_t offset) : m_data(data), m_size(size), m_offset(offset) {}

    size_t offset() const { return m_offset; }
    size_t remaining() const { return m_offset < m_size ? m_size - m_offset : 0; }

    // Pushes one value read by `code` (`count` bytes for "A"); false, with
    // nothing pushed, when the value does not fit in the rest of the data.
    bool read(lua_State* L, char code, size_t count, bool bigEndian)
    {
        if (code == 'z')
            return readTerminated(L);
        if (code == 'A')
            return readBytes(L, count);
        if (prefixWidth(code) > 0)
            return readCounted(L, prefixWidth(code), bigEndian);
        return readNumber(L, code, bigEndian);
    }

private:
    // Without a zero byte the string runs to the end of the data.
    bool readTerminated(lua_State* L)
    {
        if (remaining() == 0)
            return false;
        const char* start = m_data + m_offset;
        const void* zero = std::memchr(start, 0, remaining());
        const size_t length = zero ? static_cast<const char*>(zero) - start : remaining();
        lua_pushlstring(L, start, length);
        m_offset += zero ? length + 1 : length;
        return true;
    }

    bool readBytes(lua_State* L, size_t length)
    {
        if (length > remaining())
            return false;
        lua_pushlstring(L, m_data + m_offset, length);
        m_offset += length;
        return true;
    }

    bool readCounted(lua_State* L, size_t width, bool bigEndian)
    {
        if (width > remaining())
            return false;
        const uint64_t length = ktLoadBytes(bytesAt(m_offset), width, bigEndian);
        if (length > remaining() - width)
            return false;
        lua_pushlstring(L, m_data + m_offset + width, static_cast<size_t>(length));
        m_offset += width + static_cast<size_t>(length);
        return true;
    }

    bool readNumber(lua_State* L, char code, bool bigEndian)
    {
        const size_t width = numberWidth(code);
        if (width > remaining())
            return false;
        const uint64_t bits = ktLoadBytes(bytesAt(m_offset), width, bigEndian);
        m_offset += width;
        lua_pushnumber(L, toNumber(code, bits));
        return true;
    }

    static lua_Number toNumber(char code, uint64_t bits)
    {
        switch (code) {
        case 'b': return static_cast<uint8_t>(bits);
        case 'c': return static_cast<int8_t>(static_cast<uint8_t>(bits));
        case 'h': return static_cast<int16_t>(static_cast<uint16_t>(bits));
        case 'H': return static_cast<uint16_t>(bits);
        case 'i': return static_cast<int32_t>(static_cast<uint32_t>(bits));
        case 'I': return static_cast<uint32_t>(bits);
        case 'l': return static_cast<lua_Number>(static_cast<int64_t>(bits));
        case 'L': return static_cast<lua_Number>(bits);
        case 'f': return ktFloatFromBits(static_cast<uint32_t>(bits));
        default: return ktDoubleFromBits(bits);
        }
    }

    const unsigned char* bytesAt(size_t offset) const
    {
        return reinterpret_cast<const unsigned char*>(m_data + offset);
    }

    const char* m_data;
    size_t m_size;
    size_t m_offset;
};

// Reads the values of one format code; false once a value did not fit.
bool unpackCode(lua_State* L, Reader& reader, const FormatCode& item, bool bigEndian, int& values)
{
    const size_t repetitions = item.code == 'A' ? 1 : item.count;
    for (size_t i = 0; i < repetitions; ++i) {
        luaL_checkstack(L, 1, "too many values to unpack");
        if (!reader.read(L, item.code, item.count, bigEndian))
            return false;
        ++values;
    }
    return true;
}

int unpack(lua_State* L)
{
    size_t size = 0;
    const char* data = luaL_checklstring(L, 1, &size);
    FormatReader format(L, 2);
    const lua_Integer position = luaL_optinteger(L, 3, 1);
    luaL_argcheck(L, position >= 1, 3, "position out of range");
    lua_settop(L, 3);
    Reader reader(data, size, static_cast<size_t>(position - 1));
    int values = 0;
    forEachValueCode(L, format, [&](const FormatCode& item, bool bigEndian) {
        return unpackCode(L, reader, item, bigEndian, values);
    });
    luaL_checkstack(L, 1, "too many values to unpack");
    lua_pushnumber(L, static_cast<lua_Number>(reader.offset() + 1));
    lua_insert(L, 4);
    return values + 1;
}

const luaL_Reg kPackFunctions[] = {
    {"pack", pack},
    {"unpack", unpack},
    {nullptr, nullptr},
};

} // namespace

extern "C" int luaopen_pack(lua_State* L)
{
    luaL_register(L, LUA_STRLIBNAME, kPackFunctions);
    lua_pop(L, 1);
    return 0;
}
