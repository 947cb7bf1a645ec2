#pragma once

// Pi and two pi: in double precision for the effects' coefficients and phases, and as the
// nearest floats for the voice engine's single-precision phases.
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr float kPiF = 3.1415927f;
inline constexpr float kTwoPiF = 6.2831855f;
