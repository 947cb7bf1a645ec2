/*
 * Compares two graph models, plain numbers first and then the lists through helpers that stop at
 * the first difference.
 */
#include "ui/sounddesign/graphs/SectionGraphModel.h"

namespace
{
bool pointsEqual (const std::vector<juce::Point<float>>& a, const std::vector<juce::Point<float>>& b)
{
    // Must come before the loop, which indexes b by the length of a.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (! (a[i].x == b[i].x && a[i].y == b[i].y))
            return false;
    return true;
}

bool floatsEqual (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (! (a[i] == b[i]))
            return false;
    return true;
}
} // namespace

bool SectionGraphModel::equals (const SectionGraphModel& o) const
{
    // A field added to the model needs a term here too, or models that differ only in it would
    // count as equal.
    return active == o.active && markerX == o.markerX && baselineY == o.baselineY && pointsEqual (curve, o.curve)
           && pointsEqual (handles, o.handles) && pointsEqual (referenceCurve, o.referenceCurve) && stems == o.stems
           && floatsEqual (verticalLines, o.verticalLines) && floatsEqual (horizontalLines, o.horizontalLines)
           && label == o.label;
}
