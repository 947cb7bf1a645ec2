// The part output stage leaves out its non-finite guard and soft clip when every sample of a step
// lies within the clip's knee. The scan against the clip it stands in for: where it says yes the
// clip changes no bit; where a sample is beyond the knee, NaN or infinite (in the vector body or
// in the tail) it says no.

#include "processor/audio/KneeScan.h"

#include "engine/core/TanhSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

TEST (KneeScan, SaysYesExactlyWhereTheGuardAndClipChangeNothing)
{
    struct Case
    {
        int n;
        int at;        // the sample set to value, on the right channel when odd; -1 for none
        float value;
        bool within;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { 32, -1, 0.0f, true },         { 32, 5, 0.95f, true },         { 32, 4, -0.95f, true },
        { 32, 8, 0.95000005f, false },
        { 32, 6, 0.95000005f, false },  { 32, 31, -0.96f, false },      { 32, 9, nan, false },
        { 32, 12, inf, false },         { 32, 13, -inf, false },        { 7, 6, 1.5f, false },
        { 7, 5, nan, false },           { 7, -1, 0.0f, true },          { 3, 1, 0.99f, false },
        { 256, 255, 2.0f, false },      { 256, -1, 0.0f, true },        { 0, -1, 0.0f, true },
    };
    for (const Case& c : cases)
    {
        std::vector<float> left ((size_t) c.n), right ((size_t) c.n);
        for (int i = 0; i < c.n; ++i)
        {
            left[(size_t) i] = 0.94f * std::sin (0.3f * (float) i);
            right[(size_t) i] = i % 4 == 0 ? -0.0f : -0.9f * std::cos (0.2f * (float) i);
        }
        if (c.at >= 0)
            (c.at % 2 == 1 ? right : left)[(size_t) c.at] = c.value;
        EXPECT_EQ (withinSoftClipKnee (left.data(), right.data(), c.n), c.within) << c.n << " at " << c.at;
        if (! c.within)
            continue;
        std::vector<float> clippedLeft = left, clippedRight = right;
        softClipSpan (clippedLeft.data(), c.n);
        softClipSpan (clippedRight.data(), c.n);
        EXPECT_EQ (std::memcmp (clippedLeft.data(), left.data(), sizeof (float) * (size_t) c.n), 0) << c.n;
        EXPECT_EQ (std::memcmp (clippedRight.data(), right.data(), sizeof (float) * (size_t) c.n), 0) << c.n;
    }
}
