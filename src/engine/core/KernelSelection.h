#pragma once

// Non-zero when the batched renderers may run their eight-lane (256-bit AVX) kernels; zero
// forces the four-lane SSE kernels. Set by initAvxFlag while the module loads, before any
// processor or thread exists, and only read afterwards.
extern bool useAvxKernels;

// True when the processor has AVX and the operating system saves the AVX register state
// (CPUID leaf 1 and XGETBV). The environment is not consulted.
bool cpuSupportsAvx() noexcept;

// Sets useAvxKernels: the processor test, then the environment variable "OX4_NO_AVX", whose
// presence (with any value) turns the eight-lane kernels off. Runs once at load time.
void initAvxFlag() noexcept;
