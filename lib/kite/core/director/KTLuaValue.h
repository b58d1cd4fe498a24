#pragma once
// A small tagged value that native code hands to scripts (event tables,
// reports of native services) and receives from the native class-method
// bridge: an integer, float, boolean, string, string-keyed map, list or
// engine object. Copies are deep; an object value keeps its object retained.
// A null object value (kind object, no object) stands for "no value" where a
// list or map needs one; it reaches Lua as nil.

#include <list>
#include <map>
#include <string>

namespace kite {

class KTObject;
class KTLuaValue;

/// Entries are pushed to Lua in byte-wise key order.
using KTLuaValueDict = std::map<std::string, KTLuaValue>;
/// Values in insertion order; pushed to Lua at 1, 2, 3 ...
using KTLuaValueArray = std::list<KTLuaValue>;

enum KTLuaValueType {
    KTLuaValueTypeInt = 0,
    KTLuaValueTypeFloat = 1,
    KTLuaValueTypeBoolean = 2,
    KTLuaValueTypeString = 3,
    KTLuaValueTypeDict = 4,
    KTLuaValueTypeArray = 5,
    KTLuaValueTypeObject = 6,
    /// Numbers that need double precision (times in seconds since 1970).
    KTLuaValueTypeDouble = 7,
};

class KTLuaValue
{
public:
    static KTLuaValue intValue(int intValue);
    static KTLuaValue floatValue(float floatValue);
    static KTLuaValue doubleValue(double doubleValue);
    static KTLuaValue booleanValue(bool booleanValue);
    /// A null text is the empty string.
    static KTLuaValue stringValue(const char* stringValue);
    static KTLuaValue stringValue(const std::string& stringValue);
    static KTLuaValue dictValue(const KTLuaValueDict& dictValue);
    static KTLuaValue arrayValue(const KTLuaValueArray& arrayValue);
    /// Retains the object (which may be null) and copies the Lua class name
    /// under which it is pushed (a null name counts as "KTObject").
    static KTLuaValue ktobjectValue(KTObject* object, const char* objectTypename);

    /// The integer 0.
    KTLuaValue();
    KTLuaValue(const KTLuaValue& rhs);
    KTLuaValue(KTLuaValue&& rhs) noexcept;
    KTLuaValue& operator=(const KTLuaValue& rhs);
    KTLuaValue& operator=(KTLuaValue&& rhs) noexcept;
    ~KTLuaValue();

    KTLuaValueType getType() const { return m_type; }
    /// True for an object value without an object.
    bool isNull() const { return m_type == KTLuaValueTypeObject && m_field.ktobjectValue == nullptr; }

    // Readers: each is meant for its own kind and gives 0, false, empty or
    // null for another kind.
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBoolean() const;
    const std::string& asString() const;
    const KTLuaValueDict& asDict() const;
    const KTLuaValueArray& asArray() const;
    KTObject* asObject() const;
    /// The Lua class name of an object value; empty for other kinds.
    const std::string& getObjectTypename() const;

private:
    void copyFrom(const KTLuaValue& rhs);
    void moveFrom(KTLuaValue& rhs) noexcept;
    void release();

    union {
        int intValue;
        float floatValue;
        double doubleValue;
        bool booleanValue;
        std::string* stringValue;
        KTLuaValueDict* dictValue;
        KTLuaValueArray* arrayValue;
        KTObject* ktobjectValue;
    } m_field;
    KTLuaValueType m_type;
    /// Owned; object values only.
    std::string* m_ktobjectTypename;
};

} // namespace kite
