#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Number of per-part sound parameters: every parameter of the pointer set except the three
// instrument-wide ones (hostBypass, masterTranspose, mpeEnabled).
constexpr int32_t kPartParamCount = 333;

// The value column of one part and its index. The column holds one value in real units per
// per-part sound parameter, all 0 when built; the processor enters the identifiers in its own
// parameter order (the column of a parameter is its position in that order) and copies the
// part's published values into the column at the start of each block. The column is sized once
// and never reallocated, so the addresses the part's ParamPointers hold stay valid for the
// lifetime of the index.
struct PartParamIndex
{
    std::vector<float> values = std::vector<float> (static_cast<size_t> (kPartParamCount), 0.0f);
    std::map<std::string, int32_t> columns;

    // Gives identifier the next free column. Refused (-1) for an empty or already entered
    // identifier and once every column is taken.
    int32_t addIdentifier (const std::string& identifier)
    {
        const int32_t column = static_cast<int32_t> (columns.size());
        if (identifier.empty() || column >= kPartParamCount || columns.count (identifier) != 0)
            return -1;
        columns.emplace (identifier, column);
        return column;
    }

    // Column of an identifier, -1 when it is not a per-part parameter.
    int32_t columnOf (const std::string& identifier) const
    {
        const auto it = columns.find (identifier);
        return it != columns.end() ? it->second : -1;
    }

    // Address of an identifier's value, null when it has no column: the lookup that binds a
    // part's ParamPointers.
    float* valueFor (const std::string& identifier)
    {
        const int32_t column = columnOf (identifier);
        return column >= 0 ? &values[static_cast<size_t> (column)] : nullptr;
    }
};

// The live values are plain floats that the part engine reads on the rendering thread; every
// other thread that writes or reads them goes through these relaxed atomic accesses.
inline float loadLiveValue (const float* value) noexcept
{
    float v;
    __atomic_load (value, &v, __ATOMIC_RELAXED);
    return v;
}

inline void storeLiveValue (float* value, float v) noexcept
{
    __atomic_store (value, &v, __ATOMIC_RELAXED);
}
