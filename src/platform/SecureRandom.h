#pragma once

#include <cstddef>

namespace OX4Platform
{
// Fills the buffer with bytes from the kernel's random generator. False when the generator is
// unavailable or fails; the buffer's contents are then unspecified.
bool fillRandomBytes (void* destination, size_t numBytes) noexcept;
} // namespace OX4Platform
