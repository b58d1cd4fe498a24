#pragma once
// The game server's binary format: typed values to bytes and back, the zlib
// form of compressed bodies and the packet header. Numbers are big-endian.
//
// Reading trusts nothing: every count and length is checked against the
// bytes that are left before anything is allocated for it, nesting is
// bounded, and inflating stops at a limit. Failures throw GSCodecError.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace kite {

class GSObject;
class GSValue;

using GSBytes = std::vector<uint8_t>;

/// A value that cannot be written in the format, or bytes that are not a
/// well-formed value.
struct GSCodecError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

class GSCodec
{
public:
    /// Header bits: always binary; compressed body; 4-byte size field.
    static constexpr uint8_t kHeaderBinary = 0x80;
    static constexpr uint8_t kHeaderCompressed = 0x20;
    static constexpr uint8_t kHeaderBigSize = 0x08;
    /// Objects and arrays nested deeper than this are malformed (the
    /// outermost object is level 1).
    static constexpr int kMaxNesting = 64;
    /// The controllers of messages: the system's (handshake, login, join,
    /// goodbye...) and the extensions'; no other is well formed.
    static constexpr uint8_t kSystemController = 0;
    static constexpr uint8_t kExtensionController = 1;

    /// Appends the object as a GS_OBJECT value. Throws for a text, key or
    /// element count longer than its size field holds.
    static void writeObject(const GSObject& object, GSBytes& out);
    static void writeValue(const GSValue& value, GSBytes& out);
    /// Appends a message: the object {"c" BYTE controller, "a" SHORT action,
    /// "p" parameters}, without copying the parameters.
    static void writeMessage(uint8_t controller, int16_t action, const GSObject& parameters, GSBytes& out);

    /// The GS_OBJECT that fills exactly these bytes.
    static GSObject readObject(const uint8_t* data, size_t size);

    /// The zlib form (RFC 1950, default level).
    static GSBytes deflate(const uint8_t* data, size_t size);
    /// Inflates zlib data; throws when it is not zlib data or would exceed
    /// limit bytes.
    static GSBytes inflate(const uint8_t* data, size_t size, size_t limit);

    /// Appends the header byte, the size field (4 bytes above 65535) and
    /// the body.
    static void appendPacket(const uint8_t* body, size_t size, bool compressed, GSBytes& out);

private:
    /// The count and the entries of an object, after its type byte.
    static void writeEntries(const GSObject& object, GSBytes& out);
};

} // namespace kite
