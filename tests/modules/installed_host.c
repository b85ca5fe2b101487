// A host that knows nothing but what was installed.

#include <korvane.h>
#include <korvane_extension.h>
#include <korvane_plugin.h>

int main(void)
{
    return KVL_InterfaceVersion() == kvlInterfaceVersion ? 0 : 1;
}
