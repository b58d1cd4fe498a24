// The eases of UI animation keyframes: each curve's values, exact ends, the
// Bézier ease's parameters through reverse and copy, and which ease every
// tween type of a keyframe gives.

#include "kite/core/actions/KTEaseBackIn.h"
#include "kite/core/actions/KTEaseBounceInOut.h"
#include "kite/core/actions/KTEaseElasticIn.h"
#include "kite/core/actions/KTEaseElasticInOut.h"
#include "kite/core/actions/KTEaseExponentialOut.h"
#include "kite/core/actions/KTEaseSineIn.h"
#include "kite/core/actions/KTEaseSineInOut.h"
#include "kite/core/actions/KTMoveTo.h"
#include "kite/editor-support/studio/ActionMoveFrame.h"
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

#include "support/ObjectTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeindex>

namespace kite {
namespace {

using namespace extension;

/// An inner action that keeps the last time it was handed.
class TimeProbe : public KTActionInterval
{
public:
    // The probe comes back autoreleased, so tests use it without releasing it. Its duration of 2
    // is what an ease built on it must report as its own.
    static TimeProbe* create()
    {
        auto* probe = new TimeProbe();
        probe->initWithDuration(2);
        probe->autorelease();
        return probe;
    }
    // The caller owns the copy, which is not autoreleased. It starts with its own unset time
    // rather than the original's, so a copied ease and its source record separately.
    KTObject* copyWithZone(KTZone*) override
    {
        auto* copy = new TimeProbe();
        copy->initWithDuration(getDuration());
        return copy;
    }
    // The time is stored unclamped, so a curve that leaves the range 0 to 1 would show up as it
    // is.
    void update(float time) override { last = time; }
    // A fresh probe stands in for the reversed action, so a reversed ease also has an inner action
    // that eased() can read.
    KTFiniteTimeAction* reverse() override { return create(); }

    // Starts outside the 0 to 1 range of the expected values, so an ease that does not forward its
    // update fails the comparison instead of matching by chance.
    float last = -1;
};

/// The time the ease hands its inner action at t.
template <typename Ease> float eased(Ease* ease, float t)
{
    // The ease's update runs the curve and calls update on the inner action, which leaves the
    // result in the probe. The unchecked cast is valid only for an ease built on a TimeProbe.
    ease->update(t);
    return static_cast<TimeProbe*>(ease->getInnerAction())->last;
}

using EaseFactory = KTActionEase* (*)(KTActionInterval*);
// Wraps each class's static create in one function type with a base-class result, so that
// different eases fit in one table column.
template <typename Ease> KTActionEase* make(KTActionInterval* inner)
{
    return Ease::create(inner);
}

using ExtraEaseTest = test::ObjectTest;

// Runs each curve at 0, 0.25, 0.5 and 1. The expected values follow from the powers: quadratic in
// gives 0.25 * 0.25 = 0.0625, quintic out gives 1 - 0.75^5 = 0.7626953125, and quartic in-out
// gives 8 * 0.25^4 = 0.03125 in its first half.
TEST_F(ExtraEaseTest, CurvesAtQuarterPoints)
{
    const struct {
        const char* name;
        EaseFactory create;
        float at25;
        float at50;
    } cases[] = {
        {"quadratic in", make<KTEaseQuadraticActionIn>, 0.0625f, 0.25f},
        {"quadratic out", make<KTEaseQuadraticActionOut>, 0.4375f, 0.75f},
        {"quadratic in-out", make<KTEaseQuadraticActionInOut>, 0.125f, 0.5f},
        {"quartic in", make<KTEaseQuarticActionIn>, 0.00390625f, 0.0625f},
        {"quartic in-out", make<KTEaseQuarticActionInOut>, 0.03125f, 0.5f},
        {"quintic in", make<KTEaseQuinticActionIn>, 0.0009765625f, 0.03125f},
        {"quintic out", make<KTEaseQuinticActionOut>, 0.7626953125f, 0.96875f},
        {"quintic in-out", make<KTEaseQuinticActionInOut>, 0.015625f, 0.5f},
        // The circle ease-in takes its root in double precision.
        {"circle in", make<KTEaseCircleActionIn>, float(1 - std::sqrt(0.9375)), float(1 - std::sqrt(0.75))},
        {"circle out", make<KTEaseCircleActionOut>, std::sqrt(0.4375f), std::sqrt(0.75f)},
        {"circle in-out", make<KTEaseCircleActionInOut>, 0.25f, 0.5f},
        {"cubic in", make<KTEaseCubicActionIn>, 0.015625f, 0.125f},
        {"cubic out", make<KTEaseCubicActionOut>, 0.578125f, 0.875f},
        {"cubic in-out", make<KTEaseCubicActionInOut>, 0.25f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KTActionEase* ease = c.create(TimeProbe::create());
        ASSERT_NE(ease, nullptr);
        // The ease takes its duration from the probe, which has 2.
        EXPECT_FLOAT_EQ(ease->getDuration(), 2);
        // The ends are compared exactly, while the points between allow rounding: an animation has
        // to start and finish precisely on its keyframes.
        EXPECT_EQ(eased(ease, 0), 0.0f);
        EXPECT_FLOAT_EQ(eased(ease, 0.25f), c.at25);
        EXPECT_FLOAT_EQ(eased(ease, 0.5f), c.at50);
        EXPECT_EQ(eased(ease, 1), 1.0f);
        // Without an inner action the factory returns null instead of an ease that has nothing to
        // drive.
        EXPECT_EQ(c.create(nullptr), nullptr);
    }
}

// Uses typeid on the dereferenced pointers, which gives the exact dynamic class; a dynamic_cast
// would also accept a subclass. The null checks come first because typeid of a dereferenced null
// pointer throws.
TEST_F(ExtraEaseTest, ReverseAndCopyKeepTheClass)
{
    KTEaseQuinticActionIn* ease = KTEaseQuinticActionIn::create(TimeProbe::create());
    KTFiniteTimeAction* reverse = ease->reverse();
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(typeid(*reverse), typeid(KTEaseQuinticActionIn)) << "an ease-in reverses to an ease-in";
    KTObject* copy = ease->copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(typeid(*copy), typeid(KTEaseQuinticActionIn));
    // The copy needs an inner action of its own, or two running eases would drive the same one.
    EXPECT_NE(static_cast<KTActionEase*>(copy)->getInnerAction(), ease->getInnerAction());
    // copy() hands its reference to the caller, so the test gives it back; the result of reverse()
    // is not released here.
    copy->release();
}

// The reference curve: a cubic Bézier in one dimension with control values p[0] to p[3]. With {0,
// 0, 1, 1} at 0.25 the first two terms vanish, leaving 3 * 0.0625 * 0.75 + 0.015625 = 0.15625.
float bezier(const float p[4], float t)
{
    // The float exponents keep std::pow in single precision; an integer exponent would promote the
    // sum to double.
    return p[0] * std::pow(1 - t, 3.0f) + 3 * t * std::pow(1 - t, 2.0f) * p[1] + 3 * t * t * (1 - t) * p[2] +
           p[3] * t * t * t;
}

TEST_F(ExtraEaseTest, BezierFollowsItsParametersThroughReverseAndCopy)
{
    // With no parameters set all four control values act as zero, so the curve stays at 0 even at
    // time 1.
    KTEaseBezierAction* unset = KTEaseBezierAction::create(TimeProbe::create());
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
        EXPECT_EQ(eased(unset, t), 0.0f) << t;

    KTEaseBezierAction* straight = KTEaseBezierAction::create(TimeProbe::create());
    // These values give 3t² - 2t³, which is symmetric about 0.5 but not linear: 0.25 maps to
    // 0.15625.
    straight->setBezierParameters(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(eased(straight, 0), 0);
    EXPECT_FLOAT_EQ(eased(straight, 0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(eased(straight, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(eased(straight, 1), 1);

    KTEaseBezierAction* ease = KTEaseBezierAction::create(TimeProbe::create());
    ease->setBezierParameters(0.1f, 0.2f, 0.3f, 0.4f);
    // reverse() is declared with a base type; the cast also proves that the class is kept.
    auto* reverse = dynamic_cast<KTEaseBezierAction*>(ease->reverse());
    ASSERT_NE(reverse, nullptr);
    auto* copy = dynamic_cast<KTEaseBezierAction*>(ease->copy());
    ASSERT_NE(copy, nullptr);
    const float forward[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    // Reversing swaps the order of the control values, which runs the same curve from its other
    // end. These values are evenly spaced, so at 0.25 the forward curve gives 0.175 and the
    // backward one 0.325.
    const float backward[4] = {0.4f, 0.3f, 0.2f, 0.1f};
    // Off the ends the curve is no longer exactly p0 and p3.
    for (float t : {0.0f, 0.25f, 0.75f, 1.0f}) {
        EXPECT_FLOAT_EQ(eased(reverse, t), bezier(backward, t)) << t;
        EXPECT_FLOAT_EQ(eased(copy, t), bezier(forward, t)) << t;
    }
    // Checked after reverse and copy were made, so this also shows that neither changed the
    // original's parameters. The ends are the first and last control values, not 0 and 1.
    EXPECT_FLOAT_EQ(eased(ease, 0), 0.1f);
    EXPECT_FLOAT_EQ(eased(ease, 1), 0.4f);
    copy->release();
}

// Sets a tween type on a frame and checks the exact class of the action it builds. Types 0, 31 and
// -2 give the plain move without an ease, and -1 depends on the number of parameters.
TEST_F(ExtraEaseTest, TweenTypesPickTheirEases)
{
    const struct {
        int tween;
        // A type_index can be stored in a table and compared, which a type_info object cannot
        // because it is not copyable.
        std::type_index ease;
        // How many values of 0.5 the frame receives. Type -1 needs all four Bézier values: with
        // three it falls back to the plain move.
        int parameters;
    } cases[] = {
        {0, typeid(KTMoveTo), 0},
        {1, typeid(KTEaseSineIn), 0},
        {3, typeid(KTEaseSineInOut), 0},
        {4, typeid(KTEaseQuadraticActionIn), 0},
        {5, typeid(KTEaseQuadraticActionOut), 0},
        {6, typeid(KTEaseQuadraticActionInOut), 0},
        {7, typeid(KTEaseCubicActionIn), 0},
        {8, typeid(KTEaseCubicActionOut), 0},
        {9, typeid(KTEaseCubicActionInOut), 0},
        {10, typeid(KTEaseQuarticActionIn), 0},
        {11, typeid(KTEaseQuadraticActionOut), 0},
        {12, typeid(KTEaseQuarticActionInOut), 0},
        {13, typeid(KTEaseQuinticActionIn), 0},
        {14, typeid(KTEaseQuinticActionOut), 0},
        {15, typeid(KTEaseQuinticActionInOut), 0},
        {17, typeid(KTEaseExponentialOut), 0},
        {19, typeid(KTEaseCircleActionIn), 0},
        {20, typeid(KTEaseCircleActionOut), 0},
        {21, typeid(KTEaseCircleActionInOut), 0},
        {22, typeid(KTEaseElasticIn), 0},
        {24, typeid(KTEaseElasticInOut), 0},
        {25, typeid(KTEaseBackIn), 0},
        {30, typeid(KTEaseBounceInOut), 0},
        {31, typeid(KTMoveTo), 0},
        {-2, typeid(KTMoveTo), 0},
        {-1, typeid(KTEaseBezierAction), 4},
        {-1, typeid(KTMoveTo), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tween);
        // A new frame for each row keeps the parameters of one row from reaching the next.
        ActionMoveFrame* frame = ActionMoveFrame::create();
        frame->setTweenType(c.tween);
        // The parentheses matter: they make a vector of that many elements, while braces would
        // list the count as an element.
        frame->setTweenParameter(std::vector<float>(static_cast<size_t>(c.parameters), 0.5f));
        KTActionInterval* action = frame->getAction(1);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(std::type_index(typeid(*action)), c.ease);
        // Holds for the plain move and for the eases, since an ease lasts as long as the action
        // inside it.
        EXPECT_FLOAT_EQ(action->getDuration(), 1);
        // The cast gives null for rows without an elastic ease, so the period is checked only
        // where there is one.
        if (auto* elastic = dynamic_cast<KTEaseElastic*>(action)) {
            EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.3f);
        }
    }
}

} // namespace
} // namespace kite
