// The module is an extension of the engine too, which is how scripts get at its classes.

#include "engine/api/korvane_extension.h"
#include "plugins/cuebridge/classes/script_object.h"

using namespace cuebridge;

int KVPL_InterfaceVersion()
{
    return kvplInterfaceVersion;
}

const KVL_Char* KVPL_SupportedClasses()
{
    return u"cpu5610,memory,board,emulation";
}

const KVL_Char* KVPL_ClassDependencies()
{
    return u"emulation:board;board:memory,cpu5610";
}

int KVPL_RegisterClass(const KVL_Char* name, KVL_Object* userClass)
{
    for (tScriptClass* offered : {&cpuClass, &memoryClass, &boardClass, &emulationClass}) {
        if (name && std::u16string_view(name) == offered->name) {
            offered->declareOn(userClass);
            return kvlOk;
        }
    }
    return kvplUnknownClass;
}
