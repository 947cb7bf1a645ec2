/*
 * Walks the bytes one sequence at a time: the lead byte gives the length and the smallest code
 * point that length may carry, and the continuation bytes add six bits each.
 */
#include "cloud/Utf8.h"

bool isValidUtf8 (const unsigned char* s, size_t n) noexcept
{
    size_t i = 0;

    while (i < n)
    {
        const unsigned c = s[i];
        size_t extra = 0;
        unsigned minimum = 0, code = 0;

        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { extra = 1; minimum = 0x80; code = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; minimum = 0x800; code = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; minimum = 0x10000; code = c & 0x07; }
        else return false;

        if (i + extra >= n)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (s[i + k] & 0x3F);
        }

        // The bytes C0 80 decode to 0, below the two-byte minimum 0x80, and are refused as
        // overlong.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;

        i += extra + 1;
    }

    return true;
}
