/*
 * Drives a value along an interpolated curve and writes it to a target through virtual hooks,
 * which do nothing here and are overridden for a real property.
 */
#include "kite/audio/ios/CDPropertyModifier.h"

namespace kite {

CDPropertyModifier::CDPropertyModifier(std::shared_ptr<void> target, CDInterpolationType type, float startValue,
                                       float endValue)
    : m_interpolator(type, startValue, endValue)
    , m_startValue(startValue)
    , m_endValue(endValue)
    , m_target(std::move(target))
{
}

CDPropertyModifier::~CDPropertyModifier() = default;

void CDPropertyModifier::modify(float t)
{
    if (t < 1.0f) {
        _setTargetProperty(m_interpolator.interpolate(t));
        return;
    }
    // A NaN t also lands here. Each further call with t at or above 1 sets the end value and, if
    // asked to, stops the target again.
    _setTargetProperty(m_endValue);
    if (m_stopTargetWhenComplete)
        _stopTarget();
}

void CDPropertyModifier::setStartValue(float value)
{
    m_startValue = value;
    // The interpolator holds its own copy, so both must change together.
    m_interpolator.setStart(value);
}

void CDPropertyModifier::setEndValue(float value)
{
    m_endValue = value;
    m_interpolator.setEnd(value);
}

void CDPropertyModifier::_setTargetProperty(float /*value*/) {}

float CDPropertyModifier::_getTargetProperty() const
{
    return 0.0f;
}

void CDPropertyModifier::_stopTarget() {}

} // namespace kite
