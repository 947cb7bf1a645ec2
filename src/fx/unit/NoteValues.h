#pragma once

// Lengths of the tempo-synced note values in quarter-note beats, in the order of their choice
// lists: 1/16, 1/8, 1/8D, 1/4, 1/4D, 1/2.
constexpr int kNoteValueCount = 6;
constexpr double noteValueBeats[kNoteValueCount] = { 0.25, 0.5, 0.75, 1.0, 1.5, 2.0 };
