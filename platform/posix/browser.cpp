#include "platform/browser.h"

#include "platform/posix/descriptor.h"
#include "platform/posix/spawner.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

void openInBrowser(std::string_view url)
{
    const std::vector<std::string> command = {"xdg-open", std::string(url)};
    const std::vector<char*> arguments = textArray(command);
    const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
    const Handle owner = adopt(nowhere);

    // The opener may run for as long as the browser does. Started by a go-between that ends at
    // once, it is nobody's child that would have to be waited for.
    const Spawner spawner(nowhere, nowhere);
    const pid_t goBetween = fork();
    if (goBetween == 0) {
        spawner.spawn(arguments.data(), environ);
        _exit(0);
    }
    if (goBetween > 0)
        reap(goBetween);
}

} // namespace platform
