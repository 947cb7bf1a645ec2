#pragma once

#include <cstddef>

// Asks the operating system to back a freshly allocated block with writable pages at once, in one
// call, instead of one page fault per page on first touch. The block's contents do not change.
// Large blocks (the voices, the shared banks) are made resident this way on the thread that
// creates them, so the audio thread never faults them in; where the system cannot do it, the
// call does nothing and the pages come on first touch as usual. True when the pages were made
// resident.
bool prefaultWritable (void* data, std::size_t bytes) noexcept;
