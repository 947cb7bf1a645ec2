#include "platform/Browser.h"

#include <sys/wait.h>
#include <unistd.h>

namespace OX4Platform
{
bool openLinkInBrowser (const juce::String& link)
{
    const std::string argument (link.toRawUTF8());
    const pid_t child = fork();

    if (child < 0)
        return false;

    if (child == 0)
    {
        // The opener runs in a grandchild of its own session, so no zombie is left behind.
        setsid();

        if (fork() == 0)
        {
            const char* const argv[] = { "xdg-open", argument.c_str(), nullptr };
            execvp (argv[0], const_cast<char* const*> (argv));
            _exit (127);
        }

        _exit (0);
    }

    int status = 0;
    return waitpid (child, &status, 0) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace OX4Platform
