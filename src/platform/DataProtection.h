#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace OX4Platform
{
// Per-user sealing of small secrets. A blob is authenticated encryption (XChaCha20-Poly1305)
// under a random 32-byte key kept in a key file of the current user with mode 0600; the
// entropy and the description are bound to the blob as associated data, so a blob opens only
// with the key file of the user who sealed it and the same two texts.
//
// Blob layout: "OX4P", a version byte (1), the 24-byte nonce, then the ciphertext with its tag.

// Seals the bytes. Creates the key file when it is missing, and replaces one that others could
// read or that is damaged (blobs sealed under it no longer open). Nothing on failure.
std::optional<juce::MemoryBlock> protectForUser (const juce::File& keyFile,
                                                 const void* plain, size_t plainSize,
                                                 const juce::String& entropy,
                                                 const juce::String& description);

// Opens a blob sealed by protectForUser. Nothing when the key file is missing, not private to
// the user, or the blob does not authenticate.
std::optional<juce::MemoryBlock> unprotectForUser (const juce::File& keyFile,
                                                   const void* blob, size_t blobSize,
                                                   const juce::String& entropy,
                                                   const juce::String& description);
} // namespace OX4Platform
