// Korvane, an embeddable script engine. This is its whole interface, in plain C99.
//
// A host makes a context, compiles a script into it, runs the top level and calls functions:
//
//     KVL_Context* context = KVL_CreateContext();
//     KVL_Object* script = KVL_ContextObject(context);
//     tContent result;
//     KVL_Initialize(&result);
//     if (KVL_CompileFile(context, path) != kvlOk || KVL_Call(script, NULL) != kvlOk ||
//         KVL_CallFunction(script, KVL_TEXT("main"), NULL, &result) != kvlOk)
//         show(KVL_GetError(context));
//     KVL_ReleaseContent(&result);
//     KVL_ReleaseContext(context);
//
// Threads: any thread may call, and calls take turns, also into different contexts, since the
// engine has one lock that every call takes. A record belongs to whoever holds it. Callbacks come
// with that lock held, on the thread that runs the code that raises them: the one that called the
// engine, or the thread of a Server. They may call the engine in turn, but have to return: no
// exception, no longjmp. A callback that waits for another thread to call the engine waits for
// good.
//
// Ownership: a handle that a function answers is borrowed. To keep an object, put it in a record.
//
// Null: a function that is given null for what it needs does nothing, and answers kvlNullArgument
// or null. What it can do without is called "optional" here.
//
// Texts are UTF-16 and end in a zero unit. Names ignore the case of A to Z.

#pragma once

#include <stddef.h>
#include <stdint.h>

// A host may define KVL_CHAR as another 16-bit type. KVL_TEXT("x") is a literal of the usual type;
// outside Windows it needs C11 or C++.
#ifdef _WIN32
#define KVL_API
#define KVL_TEXT(literal) L##literal
#else
#define KVL_API __attribute__((visibility("default")))
#define KVL_TEXT(literal) u##literal
#endif

#if defined(KVL_CHAR)
typedef KVL_CHAR KVL_Char;
#elif defined(_WIN32)
typedef wchar_t KVL_Char;
#elif defined(__cplusplus)
typedef char16_t KVL_Char;
#else
typedef uint16_t KVL_Char;
#endif

#ifdef __cplusplus
extern "C" {
#endif

// One script, with its variables, its last error and the classes that the host has given it.
typedef struct KVL_Context KVL_Context;
// Anything that a script can hold as an object, and the script itself.
typedef struct KVL_Object KVL_Object;
// Describes objects and makes them. It lasts as long as its context, and if a script has declared
// it, until KVL_ClearCompile.
typedef struct KVL_Class KVL_Class;

// What the functions answer. These are not the error codes of KVL_GetError.
enum {
    kvlOk = 0,
    kvlFailed = 1,
    kvlNullArgument = 2,
    kvlContradictoryFlags = 3,
    kvlEventWithCallback = 4,
    kvlTypeWithoutDefault = 5,
    kvlValueWithoutDefault = 6,
    kvlNoSuchFunction = 8
};

enum { kvlInterfaceVersion = 4 };

// The kvlInterfaceVersion that the library was built with.
KVL_API int KVL_InterfaceVersion(void);

// Values
//
// Every value crosses the interface as a tContent record. Start a record with KVL_Initialize or
// with zeros, and end it with KVL_ReleaseContent. Numbers, truth values and dates are written
// straight into an empty record; everything else goes in through a KVL_Insert function.

// The tags of a record, and the field of `data` that goes with each.
enum {
    kvlUndef = 0,
    kvlBool = 1,      // boolean
    kvlInt = 2,       // int32
    kvlUInt = 3,      // uint32
    kvlInt64 = 4,     // int64
    kvlFloat = 5,     // real
    kvlString = 6,    // text, which may be null for the empty one
    kvlDate = 7,      // date, in steps of 100 ns since 1 January 1601 UTC
    kvlArray = 8,     // array
    kvlBuffer = 9,    // buffer
    kvlObject = 10,   // object, which may be null
    kvlClassName = 11 // text: stands for an object of that class, as a property's type
};

// The only flag of a record: its text or bytes are someone else's. An object never is.
enum { kvlBorrowed = 1 };

typedef struct tContent {
    uint32_t tag;
    uint32_t flags;
    union {
        uint8_t boolean;
        int32_t int32;
        uint32_t uint32;
        int64_t int64;
        double real;
        uint64_t date;
        const KVL_Char* text;
        KVL_Object* object;
        struct {
            struct tContent* elements;
            uint32_t count;
        } array;
        struct {
            const uint8_t* bytes;
            uint32_t count;
        } buffer;
    } data;
} tContent;

// Makes the record undef without looking at it.
KVL_API void KVL_Initialize(tContent* content);
// Frees what the record owns, elements included, and makes it undef.
KVL_API void KVL_ReleaseContent(tContent* content);

// The functions from here to the end of the section release what the record held before. What they
// are given may lie inside that. When memory runs out, the new content is empty.

// These store a copy. Null is the empty text.
KVL_API void KVL_InsertString(tContent* content, const KVL_Char* text);
KVL_API void KVL_InsertClassName(tContent* content, const KVL_Char* name);
KVL_API void KVL_InsertBuffer(tContent* content, const void* bytes, int size);
// These store the address of the host's own memory, which has to stay valid for as long as the
// record is used. What a script keeps of such a record is a copy.
KVL_API void KVL_InsertStringRef(tContent* content, const KVL_Char* text);
KVL_API void KVL_InsertBufferRef(tContent* content, const void* bytes, int size);
// The elements start as undef, and are filled like any record.
KVL_API void KVL_InsertArray(tContent* content, int count);
// The record keeps the object alive.
KVL_API void KVL_InsertObject(tContent* content, KVL_Object* object);

// Makes a deep copy that borrows nothing. Objects are shared.
KVL_API void KVL_CopyContent(tContent* target, const tContent* source);
// Converts the source to the target's type, as assigning to a typed variable does. An undef target
// takes a copy.
KVL_API void KVL_AssignContent(tContent* target, const tContent* source);
// Converts the record in place, by the rules of the language. That never fails.
KVL_API int KVL_ConvertVariant(int tag, tContent* content);

// Contexts

// Null if memory has run out.
KVL_API KVL_Context* KVL_CreateContext(void);
// Called from a callback, it stops the running script, and the context goes when that has ended.
// Records may outlive the context, but the script's objects in them no longer do anything.
KVL_API void KVL_ReleaseContext(KVL_Context* context);

// These add to what the context has compiled before, and run nothing. A file is UTF-16LE or UTF-8
// with a byte-order mark, or else in the ANSI code page; its ".kvx" may be left off.
KVL_API int KVL_Compile(KVL_Context* context, const KVL_Char* text);
KVL_API int KVL_CompileFile(KVL_Context* context, const KVL_Char* path);
// Forgets all code and variables, and stops the script if it is running. The last error, the
// callback, the filter and the host's classes stay.
KVL_API void KVL_ClearCompile(KVL_Context* context);

// The script as an object: its functions and global variables are the members.
KVL_API KVL_Object* KVL_ContextObject(KVL_Context* context);

typedef struct tErrorReport {
    // 0 for none.
    uint32_t code;
    // Never null.
    const KVL_Char* message;
    struct {
        // In UTF-16 units.
        int32_t offset;
        int32_t length;
        // The first line is 0.
        int32_t line;
        // Texts and files are numbered from 0 as the process first compiles them. It is -1 if the
        // error has no place.
        int32_t sourceId;
    } position;
} tErrorReport;

// The outcome of the last compile, or the last error that the script has raised since. A call that
// succeeds does not clear it. The record is the context's, and the next call overwrites it.
KVL_API const tErrorReport* KVL_GetError(KVL_Context* context);

// Limits what scripts compiled from now on may import. The filter lists kinds and classes,
// separated by ";". "sys;Timer" allows just these, "-;File;Dir" all but these, and "" everything.
KVL_API int KVL_SetClassAccessFilter(KVL_Context* context, const KVL_Char* filter);
// What scripts can import, one path a line. The text lasts as long as the library.
KVL_API const KVL_Char* KVL_GetBuiltInClasses(void);

// Lets a debugger connect to "host:port", or to port 43256 of "host". Whoever connects can read
// the script and its variables. Any earlier server ends; a null address does only that.
KVL_API int KVL_SetupDebugServer(KVL_Context* context, const KVL_Char* address);

// Serves the functions that a script declares with `event` at its top level. The arguments are lent
// for the call. The result starts as undef, and the engine releases it. Any answer but 0 stops the
// script, without a trace in KVL_GetError.
typedef int (*KVL_EventCallback)(KVL_Context* context, const KVL_Char* name, tContent* arguments,
                                 tContent* result, void* cookie);

// Registered under the name "host", the callback hears of the event "beep" as "on_host_beep".
// Without a callback, events are dropped.
KVL_API void KVL_RegisterEventCallback(KVL_Context* context, const KVL_Char* name,
                                       KVL_EventCallback callback, void* cookie);

// Tells the timers of all contexts how much time has passed, and fires those that are due, on this
// thread. Answers the milliseconds until the next one is, or -1 if none is running. While a
// Server runs it answers at most 10, since a result of its thread may arrive at any time.
KVL_API int KVL_CallTimer(int elapsedMs);

// Objects and classes
//
// Arguments are one optional record: null or undef for none, the argument itself for one, an array
// for several. A result record has to be initialised; it is released and filled on success only.

// Runs the object's own code. For a script that is its top level, each time on fresh variables;
// for a new instance it is the body of its class.
KVL_API int KVL_Call(KVL_Object* object, const tContent* arguments);
// The result is optional.
KVL_API int KVL_CallFunction(KVL_Object* object, const KVL_Char* name, const tContent* arguments,
                             tContent* result);
// These also reach the static members of the object's class. Value, result and index are optional.
KVL_API int KVL_GetProperty(KVL_Object* object, const KVL_Char* name, tContent* result,
                            const tContent* index);
KVL_API int KVL_SetProperty(KVL_Object* object, const KVL_Char* name, const tContent* value,
                            const tContent* index);

// These three answer null if there is no such class.
KVL_API KVL_Class* KVL_ObjectClass(KVL_Object* object);
// One that the script's top level declares or imports, or that the host has registered.
KVL_API KVL_Class* KVL_GetClass(KVL_Context* context, const KVL_Char* name);
KVL_API KVL_Class* KVL_GetSubClass(KVL_Class* outer, const KVL_Char* name);

// The text lasts as long as the library.
KVL_API const KVL_Char* KVL_ClassName(KVL_Class* described);
// kvlOk or kvlNoSuchFunction.
KVL_API int KVL_IsFunction(KVL_Class* described, const KVL_Char* name);

// Makes an object, and leaves it in the result; after a failure that holds a null object. Follow
// it with KVL_Call, as `new` does. Given both an owner and a member name, the object's event E
// calls the owner's function "on_<memberName>_E".
KVL_API int KVL_CreateInstance(KVL_Class* instantiated, tContent* result, const tContent* arguments,
                               KVL_Object* owner, const KVL_Char* memberName);

// Classes of the host
//
// A user class is an object itself, which holds the static members; its instances are user
// objects. Members may be declared at any time, and a second declaration of a name replaces the
// first. The functions of this section treat any other object like null.

// In place of a context: the class belongs to no script, and lives for as long as records hold it.
#define KVL_NO_CONTEXT ((KVL_Context*)(intptr_t)-1)

// The context keeps the class until it is released. Null if it already has one of that name that
// was registered or imported.
KVL_API KVL_Object* KVL_RegisterUserClass(KVL_Context* context, const KVL_Char* name);

// What the callbacks of members answer. Anything else is the script's error 51.
enum {
    kvlHandled = 0,
    // Error 21.
    kvlWrongArguments = 2,
    // A property falls back on its stored value; for a function this is error 19.
    kvlNotHandled = 8
};

// `object` is the instance, or the class if the member was used through that. `member` is the
// number given in the declaration. Arguments, values and indexes are lent for the call, and are
// undef where there are none. A result starts as undef, and the engine releases it.
typedef int (*KVL_FunctionCallback)(KVL_Object* object, int member, tContent* arguments,
                                    tContent* result);
typedef int (*KVL_GetterCallback)(KVL_Object* object, int member, tContent* result,
                                  tContent* index);
typedef int (*KVL_SetterCallback)(KVL_Object* object, int member, tContent* value, tContent* index);

// The flags of a declaration.
enum {
    kvlPrivate = 0x1,
    kvlStatic = 0x2,

    // Properties only.
    kvlConstant = 0x100,
    // A constant that always has its default value, which scripts know when they are compiled.
    kvlConstantValue = 0x200,
    // What is stored is converted to the type of the default value.
    kvlTyped = 0x400,
    kvlIndexed = 0x800,
    // Stands for the object where a value is wanted. Not static.
    kvlDefaultProperty = 0x1000,
    // Is given the arguments of `new`. Not static.
    kvlConstructorProperty = 0x2000,

    // Functions only. Calling it calls the handler in the object's owner. Not static, and without
    // a callback.
    kvlEvent = 0x1000000
};

// The optional signature, such as "x, y" or "(x) as int", is only shown. A function named
// "operator_plus", "operator_less" and so on serves that operator.
KVL_API int KVL_DeclareUserClassFunction(KVL_Object* userClass, const KVL_Char* name, int member,
                                         unsigned flags, KVL_FunctionCallback callback,
                                         const KVL_Char* signature);
// Every object stores a value for the property, which serves where a callback is null. The default
// value is optional, except with kvlConstantValue or kvlTyped.
KVL_API int KVL_DeclareUserClassProperty(KVL_Object* userClass, const KVL_Char* name, int member,
                                         unsigned flags, const tContent* defaultValue,
                                         KVL_GetterCallback getter, KVL_SetterCallback setter);

// Any answer but 0 refuses the instance. Even then the release callback follows.
typedef int (*KVL_CreateCallback)(KVL_Object* object, tContent* arguments);
typedef void (*KVL_ReleaseCallback)(KVL_Object* object);
// The class itself goes, after the last of its instances.
typedef void (*KVL_StaticCallback)(KVL_Object* userClass);

KVL_API int KVL_SetUserClassInstanceCallback(KVL_Object* userClass, KVL_CreateCallback create,
                                             KVL_ReleaseCallback release);
KVL_API int KVL_SetUserClassStaticCallback(KVL_Object* userClass, KVL_StaticCallback callback);

// A pointer of the host's for the class, and another for each object, the class included.
KVL_API int KVL_SetUserClassCookie(KVL_Object* userClass, void* cookie);
KVL_API void* KVL_GetUserClassCookie(KVL_Object* userClass);
KVL_API int KVL_SetUserObjectCookie(KVL_Object* object, void* cookie);
KVL_API void* KVL_GetUserObjectCookie(KVL_Object* object);

// The user class of an instance. A user class answers itself.
KVL_API KVL_Object* KVL_UserObjectStatic(KVL_Object* object);
// For KVL_CreateInstance and the like.
KVL_API KVL_Class* KVL_UserClass(KVL_Object* userClass);
// The same as KVL_ObjectClass.
KVL_API KVL_Class* KVL_UserObjectClass(KVL_Object* object);
// Answers its argument: a user object is an object like any other.
KVL_API KVL_Object* KVL_UserObject(KVL_Object* object);

#ifdef __cplusplus
}
#endif
