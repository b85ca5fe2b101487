// What a library exports to offer classes to scripts. Plain C99.
//
// When a script first imports from "ext", the engine loads every library in the folder of the
// running program and keeps those that have these functions. `import ext.name` then has the library
// declare that class, once for the whole process. The engine copies the texts at once.

#pragma once

#include "korvane.h"

#ifdef _WIN32
#define KVPL_EXPORT __declspec(dllexport)
#else
#define KVPL_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum { kvplInterfaceVersion = 1, kvplUnknownClass = 7 };

// A library that answers more than the engine's kvplInterfaceVersion is passed over.
KVPL_EXPORT int KVPL_InterfaceVersion(void);

// Up to 256 names of up to 31 units, separated by "," or ";" and no blanks. The name "*" asks to be
// offered whatever class no library lists.
KVPL_EXPORT const KVL_Char* KVPL_SupportedClasses(void);

// Optional. The classes that are to be imported before others: "car:wheel,motor;motor:piston".
KVPL_EXPORT const KVL_Char* KVPL_ClassDependencies(void);

// Declares the members of an empty user class and answers kvlOk. After any other answer the class
// is destroyed, and the next import asks again.
KVPL_EXPORT int KVPL_RegisterClass(const KVL_Char* name, KVL_Object* userClass);

#ifdef __cplusplus
}
#endif
