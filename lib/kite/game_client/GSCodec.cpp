/*
 * Turns typed values into the server's binary form and back, and handles the zlib bodies and
 * packet header around them. Writing goes from writeObject or writeMessage through writeValue,
 * which puts a type byte, then the payload, and calls itself for nested contents. Reading starts
 * at readObject, which sets a Reader over the bytes and hands that one cursor down through
 * readValue and the body readers, so reads must follow field order. writeValue and readValue must
 * agree on each kind's layout: a change to one needs the same change in the other.
 */
#include "kite/game_client/GSCodec.h"

#include "kite/game_client/GSArray.h"
#include "kite/game_client/GSObject.h"

#include <zlib.h>

#include <cstring>
#include <string>

namespace kite {

namespace {

constexpr size_t kMaxShortCount = 0xFFFF;

void putU8(GSBytes& out, uint8_t value)
{
    out.push_back(value);
}

// Goes from the highest byte to the lowest, so the result does not depend on the machine's byte
// order. The cast to uint64_t sign-extends a negative value and each byte is cut from the low
// part: int16_t -2 becomes FF FE.
template <typename T>
void putBigEndian(GSBytes& out, T value)
{
    for (int shift = (sizeof(T) - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> shift));
}

uint32_t floatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t doubleBits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Checks before narrowing: a count of 65536 would otherwise be written as 0, and a reader would
// take the elements for the next fields.
void putCount(GSBytes& out, size_t count, const char* what)
{
    if (count > kMaxShortCount)
        throw GSCodecError(std::string(what) + " of " + std::to_string(count) + " is over 65535");
    putBigEndian<uint16_t>(out, static_cast<uint16_t>(count));
}

// The length counts bytes, not characters, so a text with multi-byte characters reaches the limit
// earlier.
void putText(GSBytes& out, const std::string& text)
{
    putCount(out, text.size(), "a text");
    out.insert(out.end(), text.begin(), text.end());
}

// One integer element in the width of its array kind.
void putIntegerElement(GSBytes& out, GSType type, int64_t element)
{
    switch (type) {
    case GSType::BoolArray: putU8(out, element != 0 ? 1 : 0); break;
    case GSType::ShortArray: putBigEndian<int16_t>(out, static_cast<int16_t>(element)); break;
    case GSType::IntArray: putBigEndian<int32_t>(out, static_cast<int32_t>(element)); break;
    default: putBigEndian<int64_t>(out, element); break;
    }
}

// Reads big-endian fields from a span, checking each against what is left.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size)
        : m_pos(data)
        , m_end(data + size)
    {
    }

    size_t left() const { return static_cast<size_t>(m_end - m_pos); }

    // Compares counts instead of moving the pointer first, so a huge count from the wire cannot
    // form a pointer past the end. The cursor stays where it was when this throws.
    void need(size_t count, const char* what) const
    {
        if (count > left())
            throw GSCodecError(std::string("short ") + what);
    }

    template <typename T>
    T big(const char* what)
    {
        need(sizeof(T), what);
        // The value is gathered in 64 unsigned bits and narrowed at the end, which brings back the
        // sign: FF FE read as int16_t gives 0xFFFE and then -2.
        uint64_t value = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            value = (value << 8) | m_pos[i];
        m_pos += sizeof(T);
        return static_cast<T>(value);
    }

    std::string bytes(size_t count, const char* what)
    {
        need(count, what);
        std::string text(reinterpret_cast<const char*>(m_pos), count);
        m_pos += count;
        return text;
    }

    std::string text() { return bytes(big<uint16_t>("text length"), "text"); }

    // A count of elements that each take at least `width` bytes.
    size_t count(size_t width, const char* what)
    {
        // n is at most 65535 and the widths passed are at most 8, so the product cannot overflow.
        // An object count of 1000 needs 3000 bytes left, or it is refused before the caller
        // reserves room.
        const size_t n = big<uint16_t>(what);
        need(n * width, what);
        return n;
    }

private:
    const uint8_t* m_pos;
    const uint8_t* m_end;
};

// Declared ahead because readValue and the two body readers call each other.
GSValue readValue(Reader& in, int depth);

// Bounds the recursion, and with it the stack a nested input can use: level 64 passes, level 65
// throws.
void checkNesting(int depth)
{
    if (depth > GSCodec::kMaxNesting)
        throw GSCodecError("nesting deeper than " + std::to_string(GSCodec::kMaxNesting) + " levels");
}

GSObject readObjectBody(Reader& in, int depth)
{
    checkNesting(depth);
    // An entry takes at least a key length and a type byte.
    const size_t entries = in.count(3, "object");
    GSObject object;
    object.reserve(entries);
    for (size_t i = 0; i < entries; ++i) {
        // The key is read in a statement of its own: both reads move the same cursor, and C++
        // leaves the order of evaluating arguments open.
        std::string key = in.text();
        object.append(std::move(key), readValue(in, depth + 1));
    }
    return object;
}

GSArray readArrayBody(Reader& in, int depth)
{
    checkNesting(depth);
    const size_t elements = in.count(1, "array");
    GSArray array;
    array.reserve(elements);
    for (size_t i = 0; i < elements; ++i)
        array.add(readValue(in, depth + 1));
    return array;
}

// Elements of each width are widened to int64_t; a signed T keeps its sign, so FF FF in a short
// array becomes -1.
template <typename T>
std::vector<int64_t> readIntegers(Reader& in)
{
    const size_t n = in.count(sizeof(T), "array");
    std::vector<int64_t> elements(n);
    for (auto& element : elements)
        element = in.big<T>("array");
    return elements;
}

float readFloat(Reader& in)
{
    const uint32_t bits = in.big<uint32_t>("float");
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double readDouble(Reader& in)
{
    const uint64_t bits = in.big<uint64_t>("double");
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

GSValue readValue(Reader& in, int depth)
{
    const uint8_t type = in.big<uint8_t>("type id");
    // A byte with no enumerator is still a valid GSType value; it matches no case and reaches the
    // throw below.
    switch (static_cast<GSType>(type)) {
    case GSType::Null: return GSValue();
    case GSType::Bool: return GSValue::boolValue(in.big<uint8_t>("bool") != 0);
    case GSType::Byte: return GSValue::byteValue(in.big<int8_t>("byte"));
    case GSType::Short: return GSValue::shortValue(in.big<int16_t>("short"));
    case GSType::Int: return GSValue::intValue(in.big<int32_t>("int"));
    case GSType::Long: return GSValue::longValue(in.big<int64_t>("long"));
    case GSType::Float: return GSValue::floatValue(readFloat(in));
    case GSType::Double: return GSValue::doubleValue(readDouble(in));
    case GSType::UtfString: return GSValue::utfString(in.text());
    case GSType::BoolArray: {
        std::vector<int64_t> elements = readIntegers<uint8_t>(in);
        for (auto& element : elements)
            element = element != 0 ? 1 : 0;
        return GSValue::integerArray(GSType::BoolArray, std::move(elements));
    }
    // The only kind with a 4-byte length; bytes checks it against what is left before making the
    // string.
    case GSType::ByteArray: return GSValue::byteArray(in.bytes(in.big<uint32_t>("byte array length"), "byte array"));
    case GSType::ShortArray: return GSValue::integerArray(GSType::ShortArray, readIntegers<int16_t>(in));
    case GSType::IntArray: return GSValue::integerArray(GSType::IntArray, readIntegers<int32_t>(in));
    case GSType::LongArray: return GSValue::integerArray(GSType::LongArray, readIntegers<int64_t>(in));
    case GSType::FloatArray: {
        std::vector<double> elements(in.count(4, "array"));
        for (auto& element : elements)
            element = readFloat(in);
        return GSValue::realArray(GSType::FloatArray, std::move(elements));
    }
    case GSType::DoubleArray: {
        std::vector<double> elements(in.count(8, "array"));
        for (auto& element : elements)
            element = readDouble(in);
        return GSValue::realArray(GSType::DoubleArray, std::move(elements));
    }
    case GSType::UtfStringArray: {
        std::vector<std::string> elements(in.count(2, "array"));
        for (auto& element : elements)
            element = in.text();
        return GSValue::utfStringArray(std::move(elements));
    }
    // Nested bodies get this depth unchanged, because the body readers add 1 when they read their
    // own elements.
    case GSType::Array: return GSValue::array(readArrayBody(in, depth));
    case GSType::Object: return GSValue::object(readObjectBody(in, depth));
    // A Class has the same layout as an Object; only the type byte tells them apart.
    case GSType::Class: return GSValue::classObject(readObjectBody(in, depth));
    }
    throw GSCodecError("unknown type id " + std::to_string(type));
}

} // namespace

void GSCodec::writeObject(const GSObject& object, GSBytes& out)
{
    putU8(out, static_cast<uint8_t>(GSType::Object));
    writeEntries(object, out);
}

void GSCodec::writeMessage(uint8_t controller, int16_t action, const GSObject& parameters, GSBytes& out)
{
    putU8(out, static_cast<uint8_t>(GSType::Object));
    // The count must stay equal to the number of entries written below it, or a reader loses its
    // place.
    putCount(out, 3, "an object");
    putText(out, "c");
    writeValue(GSValue::byteValue(static_cast<int8_t>(controller)), out);
    putText(out, "a");
    writeValue(GSValue::shortValue(action), out);
    putText(out, "p");
    writeObject(parameters, out);
}

void GSCodec::writeEntries(const GSObject& object, GSBytes& out)
{
    putCount(out, object.size(), "an object");
    for (const GSObject::Entry& entry : object) {
        putText(out, entry.first);
        writeValue(entry.second, out);
    }
}

void GSCodec::writeValue(const GSValue& value, GSBytes& out)
{
    const GSType type = value.type();
    putU8(out, static_cast<uint8_t>(type));
    switch (type) {
    case GSType::Null: break;
    case GSType::Bool: putU8(out, value.asLong() != 0 ? 1 : 0); break;
    case GSType::Byte: putU8(out, static_cast<uint8_t>(value.asLong())); break;
    case GSType::Short: putBigEndian<int16_t>(out, static_cast<int16_t>(value.asLong())); break;
    case GSType::Int: putBigEndian<int32_t>(out, static_cast<int32_t>(value.asLong())); break;
    case GSType::Long: putBigEndian<int64_t>(out, value.asLong()); break;
    // Floats are held as doubles; going back to float returns the same value, because a double
    // holds each float exactly.
    case GSType::Float: putBigEndian<uint32_t>(out, floatBits(static_cast<float>(value.asDouble()))); break;
    case GSType::Double: putBigEndian<uint64_t>(out, doubleBits(value.asDouble())); break;
    case GSType::UtfString: putText(out, value.asString()); break;
    case GSType::ByteArray: {
        const std::string& bytes = value.asString();
        if (bytes.size() > UINT32_MAX)
            throw GSCodecError("a byte array over 4 GB");
        putBigEndian<uint32_t>(out, static_cast<uint32_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
        break;
    }
    case GSType::BoolArray:
    case GSType::ShortArray:
    case GSType::IntArray:
    case GSType::LongArray:
        putCount(out, value.asIntegers().size(), "an array");
        for (int64_t element : value.asIntegers())
            putIntegerElement(out, type, element);
        break;
    case GSType::FloatArray:
        putCount(out, value.asReals().size(), "an array");
        for (double element : value.asReals())
            putBigEndian<uint32_t>(out, floatBits(static_cast<float>(element)));
        break;
    case GSType::DoubleArray:
        putCount(out, value.asReals().size(), "an array");
        for (double element : value.asReals())
            putBigEndian<uint64_t>(out, doubleBits(element));
        break;
    case GSType::UtfStringArray:
        putCount(out, value.asStrings().size(), "an array");
        for (const std::string& element : value.asStrings())
            putText(out, element);
        break;
    case GSType::Array:
        putCount(out, value.asArray()->size(), "an array");
        for (const GSValue& element : *value.asArray())
            writeValue(element, out);
        break;
    case GSType::Class:
    case GSType::Object: writeEntries(*value.asObject(), out); break;
    }
}

GSObject GSCodec::readObject(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    // Only a plain Object may be outermost, so a Class is refused here although it may appear
    // nested inside one.
    if (in.big<uint8_t>("type id") != static_cast<uint8_t>(GSType::Object))
        throw GSCodecError("the body is not an object");
    GSObject object = readObjectBody(in, 1);
    if (in.left() != 0)
        throw GSCodecError(std::to_string(in.left()) + " bytes after the object");
    return object;
}

GSBytes GSCodec::deflate(const uint8_t* data, size_t size)
{
    // compressBound is the worst case for this size, so compress has room enough; it then sets
    // length to the bytes used, and the resize cuts the rest.
    uLongf length = compressBound(size);
    GSBytes out(length);
    if (compress(out.data(), &length, data, size) != Z_OK)
        throw GSCodecError("zlib could not compress the body");
    out.resize(length);
    return out;
}

GSBytes GSCodec::inflate(const uint8_t* data, size_t size, size_t limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw GSCodecError("zlib could not start");
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    GSBytes out;
    int status = Z_OK;
    uint8_t chunk[16384];
    // Each turn gives zlib an empty chunk. When the input runs out before the stream ends, a call
    // without progress returns Z_BUF_ERROR, which leaves the loop and fails the Z_STREAM_END
    // check.
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = ::inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof chunk - stream.avail_out;
        // Checked before the chunk is added, so out stays within the limit; output of exactly
        // limit bytes passes. inflateEnd must come before the throw because z_stream has no
        // destructor to free zlib's state.
        if (out.size() + produced > limit) {
            inflateEnd(&stream);
            throw GSCodecError("the body inflates past " + std::to_string(limit) + " bytes");
        }
        out.insert(out.end(), chunk, chunk + produced);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw GSCodecError("the compressed body is not complete zlib data");
    return out;
}

void GSCodec::appendPacket(const uint8_t* body, size_t size, bool compressed, GSBytes& out)
{
    // 65535 bytes still fit the 2-byte size. An uncompressed body of 65536 gets header 0x88 and
    // size 00 01 00 00; a compressed one of 10 bytes gets 0xA0 and 00 0A.
    const bool big = size > 0xFFFF;
    putU8(out, static_cast<uint8_t>(kHeaderBinary | (compressed ? kHeaderCompressed : 0) | (big ? kHeaderBigSize : 0)));
    if (big)
        putBigEndian<uint32_t>(out, static_cast<uint32_t>(size));
    else
        putBigEndian<uint16_t>(out, static_cast<uint16_t>(size));
    out.insert(out.end(), body, body + size);
}

} // namespace kite
