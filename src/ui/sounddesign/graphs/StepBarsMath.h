#pragma once

// Geometry and value steps of the eight-step LFO editor, for a view w wide and h high.
namespace OX4StepBars
{
// The step under an x position: floor(8x / w) within 0..7; 0 for a view without width.
int stepAt (float x, int w);

// The value of a y position: +1 six pixels below the top, -1 six pixels above the bottom.
float valueAtY (float y, int h);

// A step value within -1..1, rounded to the nearest 0.01 unless fine; tiny results become 0.
float quantiseStep (float value, bool fine);

// Nudge sizes: the wheel moves 0.02 a notch (0.005 with Shift, unrounded), the arrow keys 0.05
// (0.01 with Shift).
constexpr float kWheelStep = 0.02f, kWheelFineStep = 0.005f;
constexpr float kKeyStep = 0.05f, kKeyFineStep = 0.01f;
} // namespace OX4StepBars
