/*
 * Holds a protocol value as a type tag beside a variant with fewer alternatives than there are
 * tags: whole numbers and booleans share int64_t, Float and Double share double, texts and byte
 * arrays share a string. The factories set tag and storage together; the getters look only at the
 * storage and give zero, empty or null when it holds something else. The codec picks its layout by
 * the tag, so the two must match.
 */
#include "kite/game_client/GSValue.h"

#include "kite/game_client/GSArray.h"
#include "kite/game_client/GSObject.h"

#include <climits>
#include <cmath>

namespace kite {

namespace {

// The getters that return references need fallbacks that outlive the call, so these are shared
// constants.
const std::string kNoText;
const std::vector<int64_t> kNoIntegers;
const std::vector<double> kNoReals;
const std::vector<std::string> kNoStrings;

// Composites are held by pointer (the types are recursive) and copied deeply.
template <typename Storage>
struct DeepCopy
{
    // Overload resolution prefers the two unique_ptr versions below; this one copies the other
    // alternatives by value. Copying a GSArray or GSObject copies its values in turn, which makes
    // the copy deep.
    template <typename T>
    Storage operator()(const T& value) const { return value; }
    Storage operator()(const std::unique_ptr<GSArray>& value) const { return std::make_unique<GSArray>(*value); }
    Storage operator()(const std::unique_ptr<GSObject>& value) const { return std::make_unique<GSObject>(*value); }
};

template <typename Storage, typename T>
const T& stored(const Storage& storage, const T& fallback)
{
    const T* value = std::get_if<T>(&storage);
    return value != nullptr ? *value : fallback;
}

int32_t truncatedInt(double value)
{
    // Casting a NaN or an out-of-range double to int32_t is undefined, so these cases are settled
    // first. NaN needs its own test because both comparisons below are false for it.
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    if (value >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

} // namespace

GSValue::GSValue()
    : m_type(GSType::Null)
{
}

GSValue::GSValue(GSType type, Storage storage)
    : m_type(type)
    , m_storage(std::move(storage))
{
}

GSValue::GSValue(const GSValue& rhs)
    : m_type(rhs.m_type)
    , m_storage(std::visit(DeepCopy<Storage>{}, rhs.m_storage))
{
}

// Defaulted here and not in the header, because destroying the unique_ptr members needs GSArray
// and GSObject to be complete. A moved-from composite keeps its type but holds a null pointer, so
// assign it anew before copying or writing it.
GSValue::GSValue(GSValue&& rhs) noexcept = default;

GSValue& GSValue::operator=(const GSValue& rhs)
{
    if (this != &rhs) {
        m_storage = std::visit(DeepCopy<Storage>{}, rhs.m_storage);
        m_type = rhs.m_type;
    }
    return *this;
}

GSValue& GSValue::operator=(GSValue&& rhs) noexcept = default;
GSValue::~GSValue() = default;

GSValue GSValue::boolValue(bool value) { return {GSType::Bool, int64_t{value ? 1 : 0}}; }
GSValue GSValue::byteValue(int8_t value) { return {GSType::Byte, int64_t{value}}; }
GSValue GSValue::shortValue(int16_t value) { return {GSType::Short, int64_t{value}}; }
GSValue GSValue::intValue(int32_t value) { return {GSType::Int, int64_t{value}}; }
GSValue GSValue::longValue(int64_t value) { return {GSType::Long, value}; }
GSValue GSValue::floatValue(float value) { return {GSType::Float, double{value}}; }
GSValue GSValue::doubleValue(double value) { return {GSType::Double, value}; }
GSValue GSValue::utfString(std::string text) { return {GSType::UtfString, std::move(text)}; }
GSValue GSValue::byteArray(std::string bytes) { return {GSType::ByteArray, std::move(bytes)}; }

// The type is taken as given. A real kind passed here would be written with a count of 0, since
// asReals finds no doubles in this storage.
GSValue GSValue::integerArray(GSType type, std::vector<int64_t> elements)
{
    return {type, std::move(elements)};
}

GSValue GSValue::realArray(GSType type, std::vector<double> elements)
{
    return {type, std::move(elements)};
}

GSValue GSValue::utfStringArray(std::vector<std::string> elements)
{
    return {GSType::UtfStringArray, std::move(elements)};
}

GSValue GSValue::array(GSArray array)
{
    return {GSType::Array, std::make_unique<GSArray>(std::move(array))};
}

GSValue GSValue::object(GSObject object)
{
    return {GSType::Object, std::make_unique<GSObject>(std::move(object))};
}

GSValue GSValue::classObject(GSObject object)
{
    return {GSType::Class, std::make_unique<GSObject>(std::move(object))};
}

int32_t GSValue::asInt() const
{
    if (const auto* integer = std::get_if<int64_t>(&m_storage))
        return static_cast<int32_t>(static_cast<uint32_t>(*integer)); // the low 32 bits
    if (const auto* real = std::get_if<double>(&m_storage))
        return truncatedInt(*real);
    return 0;
}

int64_t GSValue::asLong() const
{
    // Returning by value matters here: the fallback is a temporary that ends with this statement.
    return stored(m_storage, int64_t{0});
}

double GSValue::asDouble() const
{
    // Longs beyond 2^53 may be rounded, as a double has 53 bits of precision.
    if (const auto* integer = std::get_if<int64_t>(&m_storage))
        return static_cast<double>(*integer);
    return stored(m_storage, 0.0);
}

const std::string& GSValue::asString() const { return stored(m_storage, kNoText); }
const std::vector<int64_t>& GSValue::asIntegers() const { return stored(m_storage, kNoIntegers); }
const std::vector<double>& GSValue::asReals() const { return stored(m_storage, kNoReals); }
const std::vector<std::string>& GSValue::asStrings() const { return stored(m_storage, kNoStrings); }

const GSArray* GSValue::asArray() const
{
    const auto* array = std::get_if<std::unique_ptr<GSArray>>(&m_storage);
    return array != nullptr ? array->get() : nullptr;
}

const GSObject* GSValue::asObject() const
{
    const auto* object = std::get_if<std::unique_ptr<GSObject>>(&m_storage);
    return object != nullptr ? object->get() : nullptr;
}

} // namespace kite
