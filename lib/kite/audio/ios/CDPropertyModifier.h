#pragma once
// Moves one float property of an audio object from a start value to an end
// value along a curve, as the caller advances a progress t from 0 to 1 (for
// example once per frame). Optionally stops the target at the end. The
// modifier keeps its target alive. The subclasses bind the hooks to a sound
// source's gain, pan or pitch, the sound engine's master gain and a
// long-audio channel's volume; this base changes nothing.

#include "kite/audio/ios/CDFloatInterpolator.h"

#include <memory>

namespace kite {

class CDPropertyModifier {
public:
    CDPropertyModifier(std::shared_ptr<void> target, CDInterpolationType type, float startValue, float endValue);
    virtual ~CDPropertyModifier();
    CDPropertyModifier(const CDPropertyModifier&) = delete;
    CDPropertyModifier& operator=(const CDPropertyModifier&) = delete;

    /// Below 1: the curve's value at t; from 1 on: the end value exactly, then
    /// the target is stopped when stopTargetWhenComplete is set.
    void modify(float t);

    float startValue() const { return m_startValue; }
    void setStartValue(float value);
    float endValue() const { return m_endValue; }
    void setEndValue(float value);
    CDInterpolationType interpolationType() const { return m_interpolator.interpolationType(); }
    void setInterpolationType(CDInterpolationType type) { m_interpolator.setInterpolationType(type); }
    bool stopTargetWhenComplete() const { return m_stopTargetWhenComplete; }
    void setStopTargetWhenComplete(bool stop) { m_stopTargetWhenComplete = stop; }

protected:
    template <typename T>
    T* target() const
    {
        return static_cast<T*>(m_target.get());
    }

    virtual void _setTargetProperty(float value);
    virtual float _getTargetProperty() const;
    virtual void _stopTarget();

private:
    CDFloatInterpolator m_interpolator;
    float m_startValue;
    float m_endValue;
    std::shared_ptr<void> m_target;
    bool m_stopTargetWhenComplete = false;
};

} // namespace kite
