#pragma once

// True when every sample of both channels lies within the output soft clip's knee (|x| <= 0.95):
// such samples are finite, and the soft clip gives each of them back as it is, so the part
// output stage can leave out its non-finite guard and its soft clip. One pass of four lanes.
bool withinSoftClipKnee (const float* left, const float* right, int n) noexcept;
