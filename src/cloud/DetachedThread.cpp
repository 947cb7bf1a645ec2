#include "cloud/DetachedThread.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace
{
bool isMainProgram (const char* path)
{
    char exe[PATH_MAX] = {}, resolved[PATH_MAX] = {};
    const auto n = readlink ("/proc/self/exe", exe, sizeof (exe) - 1);
    return n > 0 && realpath (path, resolved) != nullptr && std::string (exe) == resolved;
}

// A reference to the module that contains this code, which can then no longer be unloaded.
void* pinModule()
{
    Dl_info info {};

    if (dladdr (reinterpret_cast<void*> (&pinModule), &info) == 0 || info.dli_fname == nullptr)
        return nullptr;

    if (auto* handle = dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
        return handle;

    // Code linked into the program itself stays mapped for the life of the process.
    return isMainProgram (info.dli_fname) ? dlopen (nullptr, RTLD_LAZY) : nullptr;
}
} // namespace

bool runDetachedNamed (const char* threadName, std::function<void()> job)
{
    void* module = pinModule();

    if (module == nullptr)
        return false;

    try
    {
        std::thread ([name = std::string (threadName), fn = std::move (job), module]() mutable {
            pthread_setname_np (pthread_self(), name.substr (0, 15).c_str());

            try
            {
                fn();
            }
            catch (...)
            {
            }

            fn = nullptr; // what the job captured is destroyed on this thread
            dlclose (module); // the module stays mapped: it was pinned with RTLD_NODELETE
        }).detach();
    }
    catch (const std::system_error&)
    {
        dlclose (module);
        return false;
    }

    return true;
}
