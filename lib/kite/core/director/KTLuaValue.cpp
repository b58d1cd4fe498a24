/*
 * Implements a tagged union whose type tag decides which field is live and what must be freed.
 * Numbers and booleans sit in the union itself, while strings, maps and lists are heap copies
 * owned by the value, and objects are shared by reference count. Construction, assignment and
 * destruction all go through copyFrom, moveFrom and release, so a new kind that owns memory needs
 * a case in both copyFrom and release.
 */
#include "kite/core/director/KTLuaValue.h"

#include "kite/core/objects/KTObject.h"

namespace kite {

namespace {

const std::string& emptyString()
{
    // Static, because the readers return references that must stay valid after the call.
    static const std::string empty;
    return empty;
}

} // namespace

KTLuaValue KTLuaValue::intValue(int intValue)
{
    // A default value already carries the integer tag, so only the field is set.
    KTLuaValue value;
    value.m_field.intValue = intValue;
    return value;
}

KTLuaValue KTLuaValue::floatValue(float floatValue)
{
    KTLuaValue value;
    value.m_type = KTLuaValueTypeFloat;
    value.m_field.floatValue = floatValue;
    return value;
}

KTLuaValue KTLuaValue::doubleValue(double doubleValue)
{
    KTLuaValue value;
    value.m_type = KTLuaValueTypeDouble;
    value.m_field.doubleValue = doubleValue;
    return value;
}

KTLuaValue KTLuaValue::booleanValue(bool booleanValue)
{
    KTLuaValue value;
    value.m_type = KTLuaValueTypeBoolean;
    value.m_field.booleanValue = booleanValue;
    return value;
}

KTLuaValue KTLuaValue::stringValue(const char* stringValue)
{
    // The explicit std::string selects the other overload, and the null check comes first because
    // std::string must not be built from a null pointer.
    return KTLuaValue::stringValue(std::string(stringValue != nullptr ? stringValue : ""));
}

KTLuaValue KTLuaValue::stringValue(const std::string& stringValue)
{
    KTLuaValue value;
    value.m_type = KTLuaValueTypeString;
    value.m_field.stringValue = new std::string(stringValue);
    return value;
}

KTLuaValue KTLuaValue::dictValue(const KTLuaValueDict& dictValue)
{
    KTLuaValue value;
    value.m_type = KTLuaValueTypeDict;
    value.m_field.dictValue = new KTLuaValueDict(dictValue);
    return value;
}

KTLuaValue KTLuaValue::arrayValue(const KTLuaValueArray& arrayValue)
{
    KTLuaValue value;
    value.m_type = KTLuaValueTypeArray;
    value.m_field.arrayValue = new KTLuaValueArray(arrayValue);
    return value;
}

KTLuaValue KTLuaValue::ktobjectValue(KTObject* object, const char* objectTypename)
{
    KTLuaValue value;
    value.m_type = KTLuaValueTypeObject;
    value.m_field.ktobjectValue = object;
    if (object != nullptr)
        object->retain();
    // Set even when the object is null: copyFrom dereferences the name of every object value
    // without a check.
    value.m_ktobjectTypename = new std::string(objectTypename != nullptr ? objectTypename : "KTObject");
    return value;
}

KTLuaValue::KTLuaValue() : m_type(KTLuaValueTypeInt), m_ktobjectTypename(nullptr)
{
    m_field.intValue = 0;
}

// Delegating to the default constructor first gives a valid integer 0 with a null type name, which
// copyFrom leaves untouched for kinds other than objects.
KTLuaValue::KTLuaValue(const KTLuaValue& rhs) : KTLuaValue()
{
    copyFrom(rhs);
}

KTLuaValue::KTLuaValue(KTLuaValue&& rhs) noexcept : KTLuaValue()
{
    moveFrom(rhs);
}

KTLuaValue& KTLuaValue::operator=(const KTLuaValue& rhs)
{
    if (this != &rhs) {
        // Copy first: rhs may live inside this value's own map or list.
        KTLuaValue copy(rhs);
        // The old contents go only once the copy is complete; moveFrom then empties the copy, so
        // its destructor frees nothing.
        release();
        moveFrom(copy);
    }
    return *this;
}

KTLuaValue& KTLuaValue::operator=(KTLuaValue&& rhs) noexcept
{
    if (this != &rhs) {
        // The contents are taken out before release, since rhs may be an element of this value's
        // own list: deleting the list would destroy rhs before it was read.
        KTLuaValue taken;
        taken.moveFrom(rhs);
        release();
        moveFrom(taken);
    }
    return *this;
}

KTLuaValue::~KTLuaValue()
{
    release();
}

int KTLuaValue::asInt() const
{
    // The readers never convert between kinds: an integer 3 read with asFloat or asDouble gives 0,
    // and a float 2.5 read here gives 0 too.
    return m_type == KTLuaValueTypeInt ? m_field.intValue : 0;
}

float KTLuaValue::asFloat() const
{
    return m_type == KTLuaValueTypeFloat ? m_field.floatValue : 0.0f;
}

double KTLuaValue::asDouble() const
{
    return m_type == KTLuaValueTypeDouble ? m_field.doubleValue : 0.0;
}

bool KTLuaValue::asBoolean() const
{
    return m_type == KTLuaValueTypeBoolean && m_field.booleanValue;
}

const std::string& KTLuaValue::asString() const
{
    return m_type == KTLuaValueTypeString ? *m_field.stringValue : emptyString();
}

const KTLuaValueDict& KTLuaValue::asDict() const
{
    static const KTLuaValueDict empty;
    return m_type == KTLuaValueTypeDict ? *m_field.dictValue : empty;
}

const KTLuaValueArray& KTLuaValue::asArray() const
{
    static const KTLuaValueArray empty;
    return m_type == KTLuaValueTypeArray ? *m_field.arrayValue : empty;
}

KTObject* KTLuaValue::asObject() const
{
    return m_type == KTLuaValueTypeObject ? m_field.ktobjectValue : nullptr;
}

const std::string& KTLuaValue::getObjectTypename() const
{
    return m_ktobjectTypename != nullptr ? *m_ktobjectTypename : emptyString();
}

// Overwrites the fields without freeing them, so the destination must own nothing when this is
// called.
void KTLuaValue::copyFrom(const KTLuaValue& rhs)
{
    m_type = rhs.m_type;
    switch (m_type) {
    case KTLuaValueTypeString:
        m_field.stringValue = new std::string(*rhs.m_field.stringValue);
        break;
    case KTLuaValueTypeDict:
        // Copying the container runs the copy constructor of each element, so nested maps and
        // lists are duplicated all the way down.
        m_field.dictValue = new KTLuaValueDict(*rhs.m_field.dictValue);
        break;
    case KTLuaValueTypeArray:
        m_field.arrayValue = new KTLuaValueArray(*rhs.m_field.arrayValue);
        break;
    case KTLuaValueTypeObject:
        m_field.ktobjectValue = rhs.m_field.ktobjectValue;
        // The object itself is not duplicated; both values point to it and each holds one
        // reference.
        if (m_field.ktobjectValue != nullptr)
            m_field.ktobjectValue->retain();
        m_ktobjectTypename = new std::string(*rhs.m_ktobjectTypename);
        break;
    default:
        // Copying the raw union is enough only for kinds that own nothing; a pointer copied this
        // way would be deleted twice.
        m_field = rhs.m_field;
        break;
    }
}

// Hands over pointers and the object reference without allocating or changing a count. Like
// copyFrom, it expects a destination that owns nothing.
void KTLuaValue::moveFrom(KTLuaValue& rhs) noexcept
{
    m_type = rhs.m_type;
    m_field = rhs.m_field;
    m_ktobjectTypename = rhs.m_ktobjectTypename;
    // Leaves rhs as the integer 0, so its destructor does not free what now belongs to this value.
    rhs.m_type = KTLuaValueTypeInt;
    rhs.m_field.intValue = 0;
    rhs.m_ktobjectTypename = nullptr;
}

void KTLuaValue::release()
{
    switch (m_type) {
    case KTLuaValueTypeString:
        delete m_field.stringValue;
        break;
    case KTLuaValueTypeDict:
        // Destroys the elements too, each of which releases its own contents in turn.
        delete m_field.dictValue;
        break;
    case KTLuaValueTypeArray:
        delete m_field.arrayValue;
        break;
    case KTLuaValueTypeObject:
        if (m_field.ktobjectValue != nullptr)
            m_field.ktobjectValue->release();
        delete m_ktobjectTypename;
        m_ktobjectTypename = nullptr;
        break;
    default:
        break;
    }
    // Back to the integer 0, so a further release, such as the one in the destructor, finds
    // nothing to free.
    m_type = KTLuaValueTypeInt;
    m_field.intValue = 0;
}

} // namespace kite
