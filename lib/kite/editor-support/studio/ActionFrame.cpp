/*
 * Wraps a keyframe's plain action in the ease its tween type selects. A subclass builds the action
 * for its value and passes it to getTweenAction, which looks the type up in a table of factory
 * functions, builds the Bézier ease, or hands the action back unwrapped. The tween type and
 * parameters are read at that moment, so they must be set before getAction is called; later
 * changes reach only actions built afterwards.
 */
#include "kite/editor-support/studio/ActionFrame.h"

#include "kite/core/actions/KTEaseBackIn.h"
#include "kite/core/actions/KTEaseBackInOut.h"
#include "kite/core/actions/KTEaseBackOut.h"
#include "kite/core/actions/KTEaseBounceIn.h"
#include "kite/core/actions/KTEaseBounceInOut.h"
#include "kite/core/actions/KTEaseBounceOut.h"
#include "kite/core/actions/KTEaseElasticIn.h"
#include "kite/core/actions/KTEaseElasticInOut.h"
#include "kite/core/actions/KTEaseElasticOut.h"
#include "kite/core/actions/KTEaseExponentialIn.h"
#include "kite/core/actions/KTEaseExponentialInOut.h"
#include "kite/core/actions/KTEaseExponentialOut.h"
#include "kite/core/actions/KTEaseSineIn.h"
#include "kite/core/actions/KTEaseSineInOut.h"
#include "kite/core/actions/KTEaseSineOut.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/studio/KTEaseBezierAction.h"
#include "kite/editor-support/studio/KTEaseCircleActionIn.h"
#include "kite/editor-support/studio/KTEaseCircleActionInOut.h"
#include "kite/editor-support/studio/KTEaseCircleActionOut.h"
#include "kite/editor-support/studio/KTEaseCubicActionIn.h"
#include "kite/editor-support/studio/KTEaseCubicActionInOut.h"
#include "kite/editor-support/studio/KTEaseCubicActionOut.h"
#include "kite/editor-support/studio/KTEaseQuadraticActionIn.h"
#include "kite/editor-support/studio/KTEaseQuadraticActionInOut.h"
#include "kite/editor-support/studio/KTEaseQuadraticActionOut.h"
#include "kite/editor-support/studio/KTEaseQuarticActionIn.h"
#include "kite/editor-support/studio/KTEaseQuarticActionInOut.h"
#include "kite/editor-support/studio/KTEaseQuinticActionIn.h"
#include "kite/editor-support/studio/KTEaseQuinticActionInOut.h"
#include "kite/editor-support/studio/KTEaseQuinticActionOut.h"

#include <iterator>

namespace kite::extension {

namespace {

using kite::KTActionInterval;
using EaseFactory = KTActionInterval* (*)(KTActionInterval*);

// Gives different ease classes one plain function signature, so that their factories fit in the
// kEases array.
template <typename Ease> KTActionInterval* ease(KTActionInterval* action)
{
    return Ease::create(action);
}

/// The elastic eases of the editor swing with period 0.3.
template <typename Ease> KTActionInterval* elastic(KTActionInterval* action)
{
    return Ease::create(action, 0.3f);
}

/// Tween types 1 to 30, in order. Type 11 is the quadratic ease-out as the
/// editor writes it (no quartic ease-out exists).
constexpr EaseFactory kEases[] = {
    ease<kite::KTEaseSineIn>, ease<kite::KTEaseSineOut>, ease<kite::KTEaseSineInOut>,
    ease<KTEaseQuadraticActionIn>, ease<KTEaseQuadraticActionOut>, ease<KTEaseQuadraticActionInOut>,
    ease<KTEaseCubicActionIn>, ease<KTEaseCubicActionOut>, ease<KTEaseCubicActionInOut>,
    ease<KTEaseQuarticActionIn>, ease<KTEaseQuadraticActionOut>, ease<KTEaseQuarticActionInOut>,
    ease<KTEaseQuinticActionIn>, ease<KTEaseQuinticActionOut>, ease<KTEaseQuinticActionInOut>,
    ease<kite::KTEaseExponentialIn>, ease<kite::KTEaseExponentialOut>, ease<kite::KTEaseExponentialInOut>,
    ease<KTEaseCircleActionIn>, ease<KTEaseCircleActionOut>, ease<KTEaseCircleActionInOut>,
    elastic<kite::KTEaseElasticIn>, elastic<kite::KTEaseElasticOut>, elastic<kite::KTEaseElasticInOut>,
    ease<kite::KTEaseBackIn>, ease<kite::KTEaseBackOut>, ease<kite::KTEaseBackInOut>,
    ease<kite::KTEaseBounceIn>, ease<kite::KTEaseBounceOut>, ease<kite::KTEaseBounceInOut>,
};

constexpr int kBezierTween = -1;

} // namespace

// Reached when a kind has no override of its own. Callers must expect the null, as rebuildActions
// and applyFrame in ActionNode do by skipping the frame.
KTActionInterval* ActionFrame::getAction(float /*duration*/)
{
    kite::KTLog("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

// The call dispatches virtually, so a kind that overrides just the one-argument form is served
// here too. Such an override hides this overload by name in the subclass, so call it through an
// ActionFrame pointer.
KTActionInterval* ActionFrame::getAction(float duration, ActionFrame* /*srcFrame*/)
{
    return getAction(duration);
}

void ActionFrame::setTweenParameter(const std::vector<float>& parameter)
{
    m_tweenParameter = parameter;
}

KTActionInterval* ActionFrame::getTweenAction(KTActionInterval* action)
{
    if (action == nullptr)
        return nullptr;
    // Types count from 1 and the table from 0: type 1 takes entry 0, the sine ease-in, and type 30
    // takes entry 29, the bounce ease-in-out. Inserting or moving an entry changes what stored
    // type numbers mean; the upper bound follows the table's size.
    if (m_tweenType >= 1 && m_tweenType <= static_cast<int>(std::size(kEases)))
        return kEases[m_tweenType - 1](action);
    // The size test guards the four indexed reads below; parameters beyond the fourth are ignored.
    if (m_tweenType == kBezierTween && m_tweenParameter.size() >= 4) {
        KTEaseBezierAction* bezier = KTEaseBezierAction::create(action);
        bezier->setBezierParameters(m_tweenParameter[0], m_tweenParameter[1], m_tweenParameter[2],
                                    m_tweenParameter[3]);
        return bezier;
    }
    return action;
}

} // namespace kite::extension
