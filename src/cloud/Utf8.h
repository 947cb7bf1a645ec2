#pragma once

#include <cstddef>

// True when the bytes are strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8 (const unsigned char* bytes, size_t numBytes) noexcept;
