#pragma once

#include <functional>

// Runs the function on a new detached thread that keeps this module loaded: the module is
// marked never to be unloaded (dlopen with RTLD_NOLOAD | RTLD_NODELETE on the module that holds
// this code), so the thread's code stays mapped even when the host unloads the plug-in before
// the thread ends. Exceptions escaping the function are swallowed. False, with the function
// destroyed unrun, when the module could not be pinned or the thread could not start.
// The thread is named threadName (at most 15 characters).
bool runDetachedNamed (const char* threadName, std::function<void()> job);
