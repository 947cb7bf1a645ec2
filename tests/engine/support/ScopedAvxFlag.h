#pragma once

// Sets the process-wide kernel flag for one scope and restores the previous value after it.

#include "engine/core/KernelSelection.h"

class ScopedAvxFlag
{
public:
    explicit ScopedAvxFlag (bool value) : saved (useAvxKernels) { useAvxKernels = value; }
    ~ScopedAvxFlag() { useAvxKernels = saved; }

    ScopedAvxFlag (const ScopedAvxFlag&) = delete;
    ScopedAvxFlag& operator= (const ScopedAvxFlag&) = delete;

private:
    bool saved;
};
