#include "ui/editor/mixer/GlideFader.h"

#include "ui/editor/mixer/MixerModel.h"
#include "ui/foundation/SliderGeometry.h"

#include <algorithm>
#include <cmath>

GlideFader::GlideFader()
{
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderSnapsToMousePosition (false);
}

GlideFader::~GlideFader()
{
    stopTimer();
    glide.reset();
}

// A drag on the cap covers the whole range over the cap's travel, so the cap stays under the
// pointer (the slider's default is a fixed 250 px whatever the fader's height).
void GlideFader::resized()
{
    PopupSafeMouse<juce::Slider>::resized();
    const float travel = std::abs (getPositionOfValue (getMinimum()) - getPositionOfValue (getMaximum()));
    setMouseDragSensitivity (std::max (1, juce::roundToInt (travel)));
}

double GlideFader::proportionOfY (float y)
{
    return faderProportionFromY (faderCapTravelBounds (*this), y);
}

void GlideFader::endGlide()
{
    stopTimer();
    glide.reset();
}

void GlideFader::mouseDown (const juce::MouseEvent& e)
{
    endGlide();
    const auto track = faderCapTravelBounds (*this);
    const float c = std::floor (juce::jlimit (16.0f, 34.0f, 0.2f * (float) juce::jmax (0, getHeight() - 2 * getLookAndFeel().getSliderThumbRadius (*this))) / 2.0f);
    const float capY = track.getBottom() - valueToSliderProportion (*this, getValue()) * track.getHeight();
    const bool modifier = e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isAltDown() || e.mods.isCommandDown();
    if (isEnabled() && ! e.mods.isRightButtonDown() && ! modifier && std::abs ((float) e.y - capY) > c)
    {
        gliding = true;
        pressWentToSlider = false;
        current = valueToSliderProportion (*this, getValue());
        target = proportionOfY ((float) e.y);
        glide = std::make_unique<juce::Slider::ScopedDragNotification> (*this);
        lastStepMs = juce::Time::getMillisecondCounterHiRes();
        startTimer (16);
        return;
    }
    gliding = false;
    pressWentToSlider = ! e.mods.isRightButtonDown();
    PopupSafeMouse<juce::Slider>::mouseDown (e);
}

void GlideFader::mouseDrag (const juce::MouseEvent& e)
{
    if (gliding)
    {
        if (glide != nullptr)
            target = proportionOfY ((float) e.y);
        return;
    }
    if (pressWentToSlider)
        PopupSafeMouse<juce::Slider>::mouseDrag (e);
}

void GlideFader::mouseUp (const juce::MouseEvent& e)
{
    if (gliding)
        return;
    PopupSafeMouse<juce::Slider>::mouseUp (e);
}

// A running glide closes its gesture first; the slider's own double-click action then sets the
// default inside a change gesture of its own, so the host records the reset as begin, value, end.
// (The press of a glide never reached the slider, so the double-click goes to it directly.)
void GlideFader::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (gliding)
        endGlide();
    if (gliding || pressWentToSlider)
        juce::Slider::mouseDoubleClick (e);
}

void GlideFader::timerCallback()
{
    advance (juce::Time::getMillisecondCounterHiRes());
}

void GlideFader::advance (double nowMs)
{
    const double dt = juce::jlimit (0.0, 0.1, (nowMs - lastStepMs) / 1000.0);
    lastStepMs = nowMs;
    if (glide == nullptr)
        return;
    current = glideStep (current, target, dt);
    setValue (proportionOfLengthToValue (current), juce::sendNotificationSync);
    if (current == target && ! isMouseButtonDown())
        endGlide();
}
