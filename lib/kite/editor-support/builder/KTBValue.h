#pragma once
// One scalar or text value of a document (a custom property or the base
// value of an animated property), tagged with its kind. Getters never
// convert between kinds: callers read the kind the property type implies.

#include "kite/core/objects/KTObject.h"

#include <string>

namespace kite::extension {

class KTBValue : public KTObject
{
public:
    enum Type
    {
        kIntValue = 0,
        kFloatValue = 1,
        kBoolValue = 2,
        kUnsignedCharValue = 3,
        kStringValue = 4,
    };

    /// Factories: autoreleased values of each kind.
    static KTBValue* create(int nValue);
    static KTBValue* create(float fValue);
    static KTBValue* create(bool bValue);
    static KTBValue* create(unsigned char byValue);
    /// Copies the characters (null reads as empty).
    static KTBValue* create(const char* pStr);

    int getIntValue() const { return m_value.nValue; }
    float getFloatValue() const { return m_value.fValue; }
    bool getBoolValue() const { return m_value.nValue == 1; }
    unsigned char getByteValue() const { return static_cast<unsigned char>(m_value.nValue); }
    const char* getStringValue() const { return m_strValue.c_str(); }
    int getType() const { return m_nType; }

private:
    KTBValue() = default;
    static KTBValue* make(int nType);

    /// The one word all scalar kinds share: bools as 1 or 0, bytes as their
    /// integer value, floats as their bits.
    union {
        int nValue;
        float fValue;
    } m_value{0};
    std::string m_strValue;
    int m_nType = kIntValue;
};

} // namespace kite::extension
