#include "engine/core/KernelSelection.h"

#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

bool useAvxKernels = false;

bool cpuSupportsAvx() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (! __get_cpuid (1, &eax, &ebx, &ecx, &edx))
        return false;
    const unsigned int osxsave = 1u << 27, avx = 1u << 28;
    if ((ecx & osxsave) == 0 || (ecx & avx) == 0)
        return false;
    // XGETBV(0): bits 1 and 2 say the OS saves the SSE and AVX register state on a switch.
    // Only executed once OSXSAVE is known to be set; otherwise the instruction would fault.
    unsigned int xcr0Low = 0, xcr0High = 0;
    __asm__ volatile ("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
    (void) xcr0High;
    return (xcr0Low & 0x6u) == 0x6u;
#else
    return false;
#endif
}

void initAvxFlag() noexcept
{
    if (! cpuSupportsAvx())
    {
        useAvxKernels = false;
        return;
    }
    useAvxKernels = std::getenv ("OX4_NO_AVX") == nullptr;
}

namespace
{
struct AvxFlagInitialiser
{
    AvxFlagInitialiser() noexcept { initAvxFlag(); }
};

const AvxFlagInitialiser avxFlagInitialiser;
} // namespace
