#pragma once

// The next samples of an engine that renders one sample per call of nextSample().

#include <vector>

template <class Engine>
std::vector<float> renderSamples (Engine& engine, int count)
{
    std::vector<float> out (static_cast<size_t> (count));
    for (auto& s : out)
        s = engine.nextSample();
    return out;
}
