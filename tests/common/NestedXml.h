#pragma once

// Deeply nested XML for the tests of the instrument's XML readers, and a thread with a small
// stack to read it on: a reader that descended once per level would overflow that stack.

#include "platform/XmlParse.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace OX4Test
{
// The stack of a thread that a host might restore a state on.
constexpr size_t kSmallStackBytes = 256 * 1024;

// Runs the function on a thread with a stack of kSmallStackBytes and waits until it has finished.
inline void runOnSmallStack (const std::function<void()>& function)
{
    struct SmallStackThread : juce::Thread
    {
        explicit SmallStackThread (const std::function<void()>& f) : juce::Thread ("OX4SmallStack", kSmallStackBytes), body (f) {}
        void run() override { body(); }
        const std::function<void()>& body;
    } thread (function);

    thread.startThread();
    thread.waitForThreadToExit (-1);
}

// A depth of element nesting that a reader is given, counting the document's root as level 1.
struct NestingCase
{
    const char* what;
    int levels;
    bool closed;     // false: the elements are opened and the text ends
    bool readable;   // whether the reader must accept the document
};

inline std::vector<NestingCase> nestingCases()
{
    constexpr int bound = OX4Platform::kMaxXmlNesting;
    return { { "at the bound", bound, true, true },
             { "one past the bound", bound + 1, true, false },
             { "30,000 levels", 30000, true, false },
             { "a million levels", 1000000, true, false },
             { "a million levels never closed", 1000000, false, false } };
}

// A document made of head (the text up to and including its root's start tag) and tail (the
// rest), with a chain of elements as the root's first child so that it nests c.levels deep. An
// unclosed case ends after the chain. The chain of a million levels takes 3 MB unclosed, 7 MB closed.
inline juce::String nestedDocument (const juce::String& head, const juce::String& tail, const NestingCase& c)
{
    const int inner = c.levels - 1;
    auto text = head + juce::String::repeatedString ("<d>", inner);
    if (c.closed)
        text << juce::String::repeatedString ("</d>", inner) << tail;
    return text;
}
} // namespace OX4Test
