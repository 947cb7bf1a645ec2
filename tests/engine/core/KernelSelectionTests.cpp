/*
 * Checks how the flag for the eight-lane kernels is decided: the processor must support AVX and
 * the environment variable must be absent. The fixture records both before a test body changes
 * them and puts them back afterwards, so the recorded flag also shows the value set at load.
 */
#include "engine/core/KernelSelection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Restores the flag and the environment variable as the test found them.
class AvxFlagFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedFlag = useAvxKernels;
        const char* v = std::getenv ("OX4_NO_AVX");
        hadVariable = v != nullptr;
        // The text is copied because a later setenv may invalidate the pointer from getenv.
        if (hadVariable)
            savedValue = v;
    }

    void TearDown() override
    {
        if (hadVariable)
            setenv ("OX4_NO_AVX", savedValue.c_str(), 1);
        else
            unsetenv ("OX4_NO_AVX");
        useAvxKernels = savedFlag;
    }

    bool savedFlag = false;
    bool hadVariable = false;
    std::string savedValue;
};
} // namespace

TEST_F (AvxFlagFixture, FlagSetAtLoadFollowsTheProcessorAndTheEnvironment)
{
    const bool expected = cpuSupportsAvx() && ! hadVariable;
    EXPECT_EQ (savedFlag, expected);
}

TEST_F (AvxFlagFixture, AnyValueOfTheVariableTurnsTheEightLaneKernelsOff)
{
    for (const char* value : { "1", "0", "", "no" })
    {
        setenv ("OX4_NO_AVX", value, 1);
        useAvxKernels = true;
        initAvxFlag();
        EXPECT_FALSE (useAvxKernels) << "value \"" << value << "\"";
    }
}

TEST_F (AvxFlagFixture, WithoutTheVariableTheProcessorDecides)
{
    unsetenv ("OX4_NO_AVX");
    // Starting from the opposite value proves that initAvxFlag writes the flag.
    useAvxKernels = ! cpuSupportsAvx();
    initAvxFlag();
    EXPECT_EQ (useAvxKernels, cpuSupportsAvx());
}
