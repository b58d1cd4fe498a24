#pragma once
// Building the two-member composites (sequence, spawn) from a list of
// actions: folded from the left, so (a, b, c) becomes Pair(Pair(a, b), c);
// a single action is paired with a padding action; an empty list, or one
// holding something that is not a finite-time action, gives null (with a
// log line for the latter).

#include "kite/core/actions/ExtraAction.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cstdarg>
#include <cstddef>
#include <vector>

namespace kite {

/// Pair: a class with static createWithTwoActions(a, b) (autoreleased).
template <typename Pair> Pair* ktFoldActions(const std::vector<KTFiniteTimeAction*>& actions)
{
    if (actions.empty())
        return nullptr;
    if (actions.size() == 1)
        return Pair::createWithTwoActions(actions[0], ExtraAction::create());
    Pair* pResult = Pair::createWithTwoActions(actions[0], actions[1]);
    for (std::size_t i = 2; i < actions.size() && pResult != nullptr; ++i)
        pResult = Pair::createWithTwoActions(pResult, actions[i]);
    return pResult;
}

/// The array form; `who` names the class in the log line.
template <typename Pair> Pair* ktFoldActionArray(KTArray* pArrayOfActions, const char* who)
{
    std::vector<KTFiniteTimeAction*> actions;
    const unsigned int count = pArrayOfActions == nullptr ? 0 : pArrayOfActions->count();
    for (unsigned int i = 0; i < count; ++i) {
        auto* pAction = dynamic_cast<KTFiniteTimeAction*>(pArrayOfActions->objectAtIndex(i));
        if (pAction == nullptr) {
            KTLog("%s: element %u of the array is not a finite-time action", who, i);
            return nullptr;
        }
        actions.push_back(pAction);
    }
    return ktFoldActions<Pair>(actions);
}

/// The argument-list form: first, then the arguments up to a null.
template <typename Pair> Pair* ktFoldActionList(KTFiniteTimeAction* pFirst, va_list args)
{
    std::vector<KTFiniteTimeAction*> actions;
    for (KTFiniteTimeAction* p = pFirst; p != nullptr; p = va_arg(args, KTFiniteTimeAction*))
        actions.push_back(p);
    return ktFoldActions<Pair>(actions);
}

} // namespace kite
