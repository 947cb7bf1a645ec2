#pragma once

#include <functional>

// Runs an account action now when signed in. Signed out, it asks for the sign-in instead and
// drops the action: the action never runs later on its own, behind the user's back; the user
// presses the button again once signed in. True when the action ran.
inline bool runWhenSignedIn (const std::function<bool()>& isSignedIn, const std::function<void()>& onSignInRequested,
                             const std::function<void()>& action)
{
    if (isSignedIn && isSignedIn())
    {
        if (action)
            action();
        return true;
    }
    if (onSignInRequested)
        onSignInRequested();
    return false;
}
