#pragma once
// One typed value of the game server's protocol: the kind fixes the bytes
// written for it (GSCodec). Numbers keep their kind (a BYTE stays a BYTE);
// composites own their contents and copy deeply.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kite {

class GSArray;
class GSObject;

/// Type ids of the wire format.
enum class GSType : uint8_t
{
    Null = 0,
    Bool = 1,
    Byte = 2,
    Short = 3,
    Int = 4,
    Long = 5,
    Float = 6,
    Double = 7,
    UtfString = 8,
    BoolArray = 9,
    ByteArray = 10,
    ShortArray = 11,
    IntArray = 12,
    LongArray = 13,
    FloatArray = 14,
    DoubleArray = 15,
    UtfStringArray = 16,
    Array = 17,
    Object = 18,
    Class = 19,
};

class GSValue
{
public:
    /// NULL.
    GSValue();
    GSValue(const GSValue& rhs);
    GSValue(GSValue&& rhs) noexcept;
    GSValue& operator=(const GSValue& rhs);
    GSValue& operator=(GSValue&& rhs) noexcept;
    ~GSValue();

    static GSValue boolValue(bool value);
    static GSValue byteValue(int8_t value);
    static GSValue shortValue(int16_t value);
    static GSValue intValue(int32_t value);
    static GSValue longValue(int64_t value);
    static GSValue floatValue(float value);
    static GSValue doubleValue(double value);
    static GSValue utfString(std::string text);
    /// The bytes of a BYTE_ARRAY.
    static GSValue byteArray(std::string bytes);
    /// type: BoolArray, ShortArray, IntArray or LongArray; each element is
    /// written in that kind's width.
    static GSValue integerArray(GSType type, std::vector<int64_t> elements);
    /// type: FloatArray or DoubleArray.
    static GSValue realArray(GSType type, std::vector<double> elements);
    static GSValue utfStringArray(std::vector<std::string> elements);
    static GSValue array(GSArray array);
    static GSValue object(GSObject object);
    /// A CLASS value: an object with its "$C" and "$F" entries.
    static GSValue classObject(GSObject object);

    GSType type() const { return m_type; }
    /// BOOL to DOUBLE.
    bool isNumber() const { return m_type >= GSType::Bool && m_type <= GSType::Double; }

    /// A number as an int: booleans 0 or 1, longs their low 32 bits, floats
    /// truncated toward zero (saturated at the int range, NaN 0); 0 for
    /// other kinds.
    int32_t asInt() const;
    /// BOOL to LONG as stored; 0 for other kinds.
    int64_t asLong() const;
    /// FLOAT and DOUBLE as stored, integers converted; 0 for other kinds.
    double asDouble() const;
    /// The text of a UTF_STRING, the bytes of a BYTE_ARRAY; empty otherwise.
    const std::string& asString() const;
    /// Elements of BOOL, SHORT, INT and LONG arrays; empty otherwise.
    const std::vector<int64_t>& asIntegers() const;
    /// Elements of FLOAT and DOUBLE arrays; empty otherwise.
    const std::vector<double>& asReals() const;
    const std::vector<std::string>& asStrings() const;
    /// Null unless the value is a GS_ARRAY.
    const GSArray* asArray() const;
    /// Null unless the value is a GS_OBJECT or a CLASS.
    const GSObject* asObject() const;

private:
    using Storage = std::variant<std::monostate, int64_t, double, std::string, std::vector<int64_t>,
                                 std::vector<double>, std::vector<std::string>, std::unique_ptr<GSArray>,
                                 std::unique_ptr<GSObject>>;

    GSValue(GSType type, Storage storage);

    GSType m_type;
    Storage m_storage;
};

} // namespace kite
