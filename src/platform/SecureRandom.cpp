/*
 * Loops because getrandom may deliver fewer bytes than asked or be interrupted by a signal: a
 * short count moves the start forward, an interrupted call is repeated.
 */
#include "platform/SecureRandom.h"

#include <cerrno>
#include <sys/random.h>

namespace OX4Platform
{
bool fillRandomBytes (void* destination, size_t numBytes) noexcept
{
    auto* out = static_cast<unsigned char*> (destination);
    size_t filled = 0;

    while (filled < numBytes)
    {
        const auto got = getrandom (out + filled, numBytes - filled, 0);

        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }

        filled += static_cast<size_t> (got);
    }

    return true;
}
} // namespace OX4Platform
