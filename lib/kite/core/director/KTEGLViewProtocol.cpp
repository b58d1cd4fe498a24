/*
 * Converts between frame pixels and design points in both directions, and tracks the touches that
 * are down. Setting the design resolution computes the scales and the centred viewport rectangle,
 * which the viewport, scissor and touch code then share, so the frame size has to be set first.
 * Raw touches are matched to a slot by platform id when they begin, keep the same touch object
 * through moves, and give the slot back when they end or are cancelled.
 */
#include "kite/core/director/KTEGLViewProtocol.h"

#include "kite/core/director/EGLTouchDelegate.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/objects/KTSaturate.h"
#include "kite/core/objects/KTSet.h"
#include "kite/host/OpenGLES.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace kite {

namespace {

constexpr int kMaxTouches = 5;
constexpr size_t kMaxViewName = 50;

// Touch bookkeeping shared by every GL view, as the platform has one screen.
// A slot owns its touch (one reference) from began until ended or cancelled.
unsigned int s_uIndexBitsUsed = 0;
// A slot's bit, its pointer here and its entry in the id map are set together when a touch begins
// and cleared together when it finishes; code that changes one must change the other two.
KTTouch* s_pTouches[kMaxTouches] = {};
// Platform touch id -> slot.
std::unordered_map<int, int> s_TouchIdReorderMap;

// The lowest free slot, or -1 when all five are taken.
int takeUnusedSlot()
{
    for (int slot = 0; slot < kMaxTouches; ++slot) {
        const unsigned int bit = 1u << slot;
        if ((s_uIndexBitsUsed & bit) == 0) {
            s_uIndexBitsUsed |= bit;
            return slot;
        }
    }
    return -1;
}

void freeSlot(int slot)
{
    s_uIndexBitsUsed &= ~(1u << slot);
}

// A new set, owned by the caller: the receivers retain what they keep.
KTSet* newTouchSet()
{
    return new KTSet();
}

} // namespace

KTEGLViewProtocol::KTEGLViewProtocol()
{
    std::memset(m_szViewName, 0, sizeof(m_szViewName));
}

KTEGLViewProtocol::~KTEGLViewProtocol() = default;

const KTSize& KTEGLViewProtocol::getFrameSize() const
{
    return m_obScreenSize;
}

// The scales, the viewport rectangle and the director's window size keep their old values here;
// setDesignResolutionSize has to follow to bring them in line with the new frame.
void KTEGLViewProtocol::setFrameSize(float width, float height)
{
    m_obScreenSize = KTSize(width, height);
    m_obDesignResolutionSize = m_obScreenSize;
}

KTSize KTEGLViewProtocol::getVisibleSize() const
{
    // With no border the scaled design may overhang the frame, so the visible part is the frame
    // divided by the scale. A 960x640 frame and a 480x360 design give scale 2, a visible size of
    // 480x320 and a visible origin of (0, 20).
    if (m_eResolutionPolicy == kResolutionNoBorder)
        return KTSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    return m_obDesignResolutionSize;
}

KTPoint KTEGLViewProtocol::getVisibleOrigin() const
{
    if (m_eResolutionPolicy == kResolutionNoBorder)
        return KTPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    return KTPointZero;
}

void KTEGLViewProtocol::setDesignResolutionSize(float width, float height, int resolutionPolicy)
{
    // Both values are divisors below.
    if (width == 0.0f || height == 0.0f)
        return;

    m_obDesignResolutionSize = KTSize(width, height);
    m_fScaleX = m_obScreenSize.width / width;
    m_fScaleY = m_obScreenSize.height / height;
    // Exact fit takes the default branch and keeps the two separate scales. For a 1136x640 frame
    // and a 480x320 design, show-all picks scale 2 and a 960x640 viewport starting at x 88, while
    // fixed height widens the design to 568 points.
    switch (resolutionPolicy) {
    case kResolutionNoBorder:
        m_fScaleX = m_fScaleY = std::max(m_fScaleX, m_fScaleY);
        break;
    case kResolutionShowAll:
        m_fScaleX = m_fScaleY = std::min(m_fScaleX, m_fScaleY);
        break;
    case kResolutionFixedHeight:
        m_fScaleX = m_fScaleY;
        // Rounding up keeps the viewport at least as wide as the frame, so no strip is left
        // uncovered: 1334x750 pixels at a design height of 320 gives 569.17, stored as 570, and a
        // viewport origin just under -0.97.
        m_obDesignResolutionSize.width = std::ceil(m_obScreenSize.width / m_fScaleX);
        break;
    case kResolutionFixedWidth:
        m_fScaleY = m_fScaleX;
        m_obDesignResolutionSize.height = std::ceil(m_obScreenSize.height / m_fScaleY);
        break;
    default:
        break;
    }

    const float viewPortW = m_obDesignResolutionSize.width * m_fScaleX;
    const float viewPortH = m_obDesignResolutionSize.height * m_fScaleY;
    m_obViewPortRect = KTRect((m_obScreenSize.width - viewPortW) / 2,
                              (m_obScreenSize.height - viewPortH) / 2, viewPortW, viewPortH);
    m_eResolutionPolicy = resolutionPolicy;

    // The director takes the adjusted design size, which fixed height or width may have changed
    // from the arguments. It is stored before the GL defaults are applied, because the projection
    // is built from the window size.
    KTDirector* pDirector = KTDirector::sharedDirector();
    pDirector->m_obWinSizeInPoints = m_obDesignResolutionSize;
    pDirector->createStatsLabel();
    pDirector->setGLDefaultValues();
}

const KTSize& KTEGLViewProtocol::getDesignResolutionSize() const
{
    return m_obDesignResolutionSize;
}

void KTEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* pDelegate)
{
    m_pDelegate = pDelegate;
}

void KTEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    // GL uses the viewport in force when a draw is issued, so quads batched so far must go out
    // before it changes. The scissor box below needs the same.
    ktFlushQuadBatch();
    glViewport(ktSaturate<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
               ktSaturate<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y),
               ktSaturate<GLsizei>(w * m_fScaleX), ktSaturate<GLsizei>(h * m_fScaleY));
}

void KTEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    ktFlushQuadBatch();
    glScissor(ktSaturate<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
              ktSaturate<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y),
              ktSaturate<GLsizei>(w * m_fScaleX), ktSaturate<GLsizei>(h * m_fScaleY));
}

bool KTEGLViewProtocol::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
}

KTRect KTEGLViewProtocol::getScissorRect()
{
    // Inverts the mapping of setScissorInPoints, except for what was lost when the box was
    // converted to whole pixels.
    GLfloat params[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, params);
    return KTRect((params[0] - m_obViewPortRect.origin.x) / m_fScaleX,
                  (params[1] - m_obViewPortRect.origin.y) / m_fScaleY, params[2] / m_fScaleX,
                  params[3] / m_fScaleY);
}

void KTEGLViewProtocol::setViewName(const char* pszViewName)
{
    if (pszViewName == nullptr || pszViewName[0] == '\0')
        return;
    std::memset(m_szViewName, 0, sizeof(m_szViewName));
    // The buffer has 51 zeroed bytes and at most 50 are copied, so a longer name is cut but still
    // ends in a zero byte.
    std::strncpy(m_szViewName, pszViewName, kMaxViewName);
}

void KTEGLViewProtocol::handleTouchesBegin(int num, int ids[], float xs[], float ys[])
{
    KTSet* pSet = newTouchSet();
    for (int i = 0; i < num; ++i) {
        // An id that is already down is skipped; a second slot for it would overwrite its map
        // entry and leave the first slot taken for good.
        if (s_TouchIdReorderMap.count(ids[i]) != 0)
            continue;
        const int slot = takeUnusedSlot();
        if (slot < 0)
            continue;
        KTTouch* pTouch = new KTTouch();
        s_pTouches[slot] = pTouch;
        // Receivers see the slot number as the touch id, not the platform's. The viewport is
        // centred, so its y offset is the same from the top, where touches are measured, as from
        // the bottom, where GL measures. With scale 2 and a viewport at x 88, pixel 288 becomes
        // point 100.
        pTouch->setTouchInfo(slot, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                             (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
        s_TouchIdReorderMap[ids[i]] = slot;
        pSet->addObject(pTouch);
    }
    if (pSet->count() > 0) {
        // The boost depends on a new touch being accepted, not on a delegate being set.
        KTDirector::sharedDirector()->boostFrameRate();
        if (m_pDelegate != nullptr)
            m_pDelegate->touchesBegan(pSet, nullptr);
    }
    // Drops the caller's reference to the set; the reference from creating each touch stays with
    // its slot until the touch finishes.
    pSet->release();
}

void KTEGLViewProtocol::handleTouchesMove(int num, int ids[], float xs[], float ys[])
{
    KTSet* pSet = newTouchSet();
    for (int i = 0; i < num; ++i) {
        auto entry = s_TouchIdReorderMap.find(ids[i]);
        if (entry == s_TouchIdReorderMap.end())
            continue;
        KTTouch* pTouch = s_pTouches[entry->second];
        // A mapped id without a touch abandons the event undelivered, although touches handled
        // earlier in the loop keep their updated positions.
        if (pTouch == nullptr) {
            pSet->release();
            return;
        }
        pTouch->setTouchInfo(entry->second, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                             (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
        pSet->addObject(pTouch);
    }
    if (pSet->count() > 0 && m_pDelegate != nullptr)
        m_pDelegate->touchesMoved(pSet, nullptr);
    pSet->release();
}

void KTEGLViewProtocol::handleTouchesEnd(int num, int ids[], float xs[], float ys[])
{
    handleTouchesFinish(num, ids, xs, ys, false);
}

void KTEGLViewProtocol::handleTouchesCancel(int num, int ids[], float xs[], float ys[])
{
    handleTouchesFinish(num, ids, xs, ys, true);
}

// Shared by end and cancel. The slots are freed before the delegate runs, so a touch that begins
// during delivery can already use them. Unlike began and moved, the delegate is called even when
// the set is empty.
void KTEGLViewProtocol::handleTouchesFinish(int num, int ids[], float xs[], float ys[],
                                            bool cancelled)
{
    KTSet* pSet = newTouchSet();
    for (int i = 0; i < num; ++i) {
        auto entry = s_TouchIdReorderMap.find(ids[i]);
        if (entry == s_TouchIdReorderMap.end())
            continue;
        const int slot = entry->second;
        KTTouch* pTouch = s_pTouches[slot];
        // Stops collecting, but the touches gathered so far are still delivered below.
        if (pTouch == nullptr)
            break;
        pTouch->setTouchInfo(slot, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                             (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
        // The set keeps the touch alive through the delivery.
        pSet->addObject(pTouch);
        // The slot number was copied out of the map entry earlier, so erasing the entry last
        // leaves it valid for these steps.
        s_pTouches[slot] = nullptr;
        pTouch->release();
        freeSlot(slot);
        s_TouchIdReorderMap.erase(entry);
    }
    if (m_pDelegate != nullptr) {
        if (cancelled)
            m_pDelegate->touchesCancelled(pSet, nullptr);
        else
            m_pDelegate->touchesEnded(pSet, nullptr);
    }
    // This may be the last reference to the finished touches, so a receiver that needs one after
    // the call has to retain it.
    pSet->release();
}

} // namespace kite
