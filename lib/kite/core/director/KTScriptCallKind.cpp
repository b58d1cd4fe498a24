#include "kite/core/director/KTScriptCallKind.h"

namespace kite {

namespace {

// The innermost name on the native stack.
KTScriptCallKind* s_pInnermost = nullptr;
// Serial of the last name given; names are numbered from 1 in order.
unsigned s_uLastSerial = 0;
// Names numbered up to this one were given before the script call in
// progress began (0: no script call is in progress).
unsigned s_uFloor = 0;

} // namespace

KTScriptCallKind::KTScriptCallKind(const char* kind)
    : m_kind(kind)
    , m_uSerial(++s_uLastSerial)
    , m_pOuter(s_pInnermost)
{
    s_pInnermost = this;
}

KTScriptCallKind::~KTScriptCallKind()
{
    s_pInnermost = m_pOuter;
}

const char* KTScriptCallKind::current()
{
    // Names are given in order: walk outwards to the first one given since
    // the floor.
    const char* kind = nullptr;
    for (const KTScriptCallKind* p = s_pInnermost; p != nullptr && p->m_uSerial > s_uFloor; p = p->m_pOuter)
        kind = p->m_kind;
    return kind;
}

KTScriptCallKind::Call::Call()
    : m_kind(current())
    , m_uOuterFloor(s_uFloor)
{
    s_uFloor = s_uLastSerial;
}

KTScriptCallKind::Call::~Call()
{
    s_uFloor = m_uOuterFloor;
}

} // namespace kite
