// An extension library whose answers are chosen when it is compiled. It declares no members.

#define KVL_CHAR uint16_t
#include "engine/api/korvane_extension.h"

int KVPL_InterfaceVersion(void)
{
    return VERSION;
}

const KVL_Char* KVPL_SupportedClasses(void)
{
    return CLASSES;
}

#ifdef NEEDS
const KVL_Char* KVPL_ClassDependencies(void)
{
    return NEEDS;
}
#endif

#ifndef WITHOUT_REGISTER
// Refuses names with an "M" at the first attempt, and those with an "X" or with its own letter
// always.
int KVPL_RegisterClass(const KVL_Char* name, KVL_Object* userClass)
{
    static int attempts = 0;
    const int refused =
        !userClass || name[0] == 'X' || name[0] == TAG[0] || (name[0] == 'M' && attempts++ == 0);
    return refused ? kvplUnknownClass : kvlOk;
}
#endif

KVPL_EXPORT const char* tag(void)
{
    return TAG;
}
