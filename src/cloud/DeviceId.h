#pragma once

#include <juce_core/juce_core.h>

// The machine's identifier as the cloud service sees it: 64 lower-case hex digits of the
// SHA-256 of a fixed prefix and the best machine identity available (/etc/machine-id, then
// the root file system's identity, then the host name). Computed once per process; callable
// from any thread.
const juce::String& getDeviceId();

// The identifier for a given machine identity text (empty when every source is empty).
juce::String makeDeviceId (const juce::String& machineIdentity);
