#include "platform/browser.h"

#include "platform/posix/spawner.h"

#include <cstdio>
#include <unistd.h>

namespace platform {

void openInBrowser(std::string_view url)
{
    const std::vector<std::string> command = {"xdg-open", std::string(url)};
    const std::vector<char*> arguments = textArray(command);
    FILE* const nowhere = std::fopen("/dev/null", "r+e");
    if (!nowhere)
        return;

    // The opener may run for as long as the browser does. Started by a go-between that ends at
    // once, it is nobody's child that would have to be waited for.
    const Spawner spawner(fileno(nowhere), fileno(nowhere));
    const pid_t goBetween = fork();
    if (goBetween == 0) {
        spawner.spawn(arguments.data(), environ);
        _exit(0);
    }
    if (goBetween > 0)
        reap(goBetween);
    std::fclose(nowhere);
}

} // namespace platform
