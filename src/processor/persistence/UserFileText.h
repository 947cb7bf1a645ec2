#pragma once

#include <juce_core/juce_core.h>

// The instrument's per-user files (presets, imported presets, the factory install marker, the
// settings file) are at most this large: a preset is about 20 KB.
constexpr juce::int64 kMaxPresetFileBytes = 4 * 1024 * 1024;

// The text of one of those files (8-bit or Unicode text as juce::File::loadFileAsString reads it),
// read through OX4Platform::readRegularFile: a FIFO, a device (a link to /dev/zero, say) or a
// folder at the path is refused at once instead of blocking the calling thread or filling the
// memory, and so is a file larger than kMaxPresetFileBytes. A refusal carries the reason, for the
// caller's log line.
juce::Result readUserFileText (const juce::File& file, juce::String& text);

// The bytes of one of those files, refused as readUserFileText refuses the file; for a caller
// that keeps the bytes it has read (an import copies the very bytes it checked).
juce::Result readUserFileBytes (const juce::File& file, juce::MemoryBlock& bytes);

// The text of bytes read by readUserFileBytes, decoded as readUserFileText decodes a file.
juce::String userFileTextOf (const juce::MemoryBlock& bytes);
