/*
 * Keeps a stack of the containers now being deep-copied, so that a nested copy reaching one of
 * them again is refused. A guard pushes on construction and pops on destruction; a cycle once
 * found stays flagged until the stack is empty.
 */
#include "kite/core/objects/KTCopyInProgress.h"

#include "kite/core/platform/ios/KTCommon.h"

#include <algorithm>
#include <vector>

namespace kite {

namespace {
// The containers whose copies are under way, outermost first.
std::vector<const KTObject*> s_copying;
bool s_cycleFound = false;
} // namespace

KTCopyInProgress::KTCopyInProgress(const KTObject* container)
    : m_bEntered(std::find(s_copying.begin(), s_copying.end(), container) == s_copying.end())
{
    if (m_bEntered)
        s_copying.push_back(container);
    else
        s_cycleFound = true;
}

KTCopyInProgress::~KTCopyInProgress()
{
    if (!m_bEntered)
        return;
    // A refused guard pushed nothing and returned above. Guards end in reverse order of
    // construction, so the top entry is this guard's own.
    s_copying.pop_back();
    if (s_copying.empty() && s_cycleFound) {
        s_cycleFound = false;
        KTLog("copy: a container that holds itself cannot be copied");
    }
}

bool KTCopyInProgress::cycleFound()
{
    return s_cycleFound;
}

} // namespace kite
