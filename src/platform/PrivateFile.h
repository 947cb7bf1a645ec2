#pragma once

#include <juce_core/juce_core.h>

namespace OX4Platform
{
// Writes the bytes as the whole content of the file, creating it with mode 0600 (owner read
// and write only) or truncating it and resetting its mode to 0600. A symbolic link at the path
// is refused. The data is flushed to disk before the call returns true.
bool writePrivateFile (const juce::File& file, const void* data, size_t numBytes);

// True when the file is a regular file of the current user that nobody else can read or write.
bool isPrivateFile (const juce::File& file);
} // namespace OX4Platform
