/*
 * Builds tagged values: each create() overload gets an autoreleased object from make(), which sets
 * the kind, and then fills the shared scalar word or the string. The argument's C++ type picks the
 * kind, so create(1) gives an int, create(1.0f) a float and create(true) a bool.
 */
#include "kite/editor-support/builder/KTBValue.h"

namespace kite::extension {

KTBValue* KTBValue::make(int nType)
{
    auto* pValue = new KTBValue();
    pValue->m_nType = nType;
    pValue->autorelease();
    return pValue;
}

KTBValue* KTBValue::create(int nValue)
{
    KTBValue* pValue = make(kIntValue);
    pValue->m_value.nValue = nValue;
    return pValue;
}

KTBValue* KTBValue::create(float fValue)
{
    KTBValue* pValue = make(kFloatValue);
    pValue->m_value.fValue = fValue;
    return pValue;
}

KTBValue* KTBValue::create(bool bValue)
{
    KTBValue* pValue = make(kBoolValue);
    // Exactly 1 or 0, because getBoolValue() tests for equality with 1.
    pValue->m_value.nValue = bValue ? 1 : 0;
    return pValue;
}

KTBValue* KTBValue::create(unsigned char byValue)
{
    KTBValue* pValue = make(kUnsignedCharValue);
    pValue->m_value.nValue = byValue;
    return pValue;
}

KTBValue* KTBValue::create(const char* pStr)
{
    KTBValue* pValue = make(kStringValue);
    pValue->m_strValue = pStr != nullptr ? pStr : "";
    return pValue;
}

} // namespace kite::extension
