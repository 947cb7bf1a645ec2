#pragma once

// Checks how an engine stores its parameters: each case sets one field alone on fresh
// parameters, hands them to a fresh engine and compares the value the engine kept.

#include <gtest/gtest.h>

template <class Params, class Engine, class Cases>
void expectStoredParameters (const Cases& cases)
{
    for (const auto& c : cases)
    {
        Params p;
        p.*c.field = c.given;
        Engine e;
        e.setParameters (p.pointers);
        EXPECT_EQ (e.*c.stored, c.expected) << "given " << c.given;
    }
}
