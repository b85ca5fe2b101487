#include "engine/bridge/php/runtime/exported_object.h"

#include "engine/bridge/php/runtime/guard.h"

#include <cstring>
#include <map>
#include <vector>

namespace Korvane::php {
namespace {

// The script object stands in front, so that PHP's part can grow by the properties of its class.
struct tExportedObject {
    IScriptObject* script;
    zend_object std;
};

// A class that has gone may leave its address to another, which then needs a class of its own.
struct tExportedClass {
    zend_class_entry* entry;
    std::weak_ptr<const void> lease;
    bool isLasting;

    bool isCurrent() const { return isLasting || !lease.expired(); }
};

zend_object_handlers exportedHandlers;
// No argument is declared: the script object takes as many as it is given.
const zend_internal_arg_info noArguments[] = {{nullptr, ZEND_TYPE_INIT_NONE(0), nullptr}};

// These two outlast the exit handlers, since PHP is shut down by one of them.
std::map<const void*, tExportedClass>& exportedClasses()
{
    static auto* classes = new std::map<const void*, tExportedClass>;
    return *classes;
}

// Those of gone classes, whose objects PHP may still hold.
std::vector<zend_class_entry*>& formerClasses()
{
    static auto* classes = new std::vector<zend_class_entry*>;
    return *classes;
}

tExportedObject* exportedOf(zend_object* object)
{
    return reinterpret_cast<tExportedObject*>(reinterpret_cast<char*>(object) -
                                              offsetof(tExportedObject, std));
}

std::string_view viewOf(const zend_string* text)
{
    return {ZSTR_VAL(text), ZSTR_LEN(text)};
}

// Takes over the script object, which may be null for an object that stands for nothing.
zend_object* newExported(zend_class_entry* entry, IScriptObject* script)
{
    auto* made = static_cast<tExportedObject*>(zend_object_alloc(sizeof(tExportedObject), entry));
    made->script = script;
    zend_object_std_init(&made->std, entry);
    made->std.handlers = &exportedHandlers;
    return &made->std;
}

// PHP code may make one through reflection.
zend_object* createEmpty(zend_class_entry* entry)
{
    return newExported(entry, nullptr);
}

class TZvalSource final : public IValueSource {
public:
    explicit TZvalSource(const zval& value) : value(value) {}
    void writeTo(IValueWriter& out) const override { writeZval(value, out); }

private:
    const zval& value;
};

// One argument is itself, several are an array.
class TCallArguments final : public IValueSource {
public:
    TCallArguments(const zval* arguments, uint32_t count) : arguments(arguments), count(count) {}

    void writeTo(IValueWriter& out) const override
    {
        if (count == 0)
            return out.writeNull();
        if (count == 1)
            return writeZval(arguments[0], out);
        out.beginArray();
        for (uint32_t i = 0; i < count; ++i) {
            out.writeIndex(i);
            writeZval(arguments[i], out);
        }
        out.endArray();
    }

private:
    const zval* arguments;
    uint32_t count;
};

// The script's part of each handler lies in a function of its own, whose objects are gone before
// the handler may bail out.
[[gnu::noinline]] void readFromScript(IScriptObject& script, zend_string* name, zval* value)
{
    flushOutput();
    TZvalWriter writer(*value);
    script.readProperty(viewOf(name), writer);
}

[[gnu::noinline]] void writeToScript(IScriptObject& script, zend_string* name, const zval* value)
{
    flushOutput();
    script.writeProperty(viewOf(name), TZvalSource(*value));
}

[[gnu::noinline]] void callScript(IScriptObject& script, zend_execute_data* execute_data,
                                  zval* result)
{
    flushOutput();
    TZvalWriter writer(*result);
    script.call(viewOf(EX(func)->common.function_name),
                TCallArguments(ZEND_CALL_ARG(execute_data, 1), ZEND_CALL_NUM_ARGS(execute_data)),
                writer);
}

[[gnu::noinline]] IScriptObject* cloneScript(IScriptObject* script)
{
    return script ? script->clone().release() : nullptr;
}

zval* readProperty(zend_object* object, zend_string* name, int, void**, zval* value)
{
    ZVAL_NULL(value);
    if (IScriptObject* script = exportedOf(object)->script)
        readFromScript(*script, name, value);
    bailOutIfFailed();
    return value;
}

zval* writeProperty(zend_object* object, zend_string* name, zval* value, void**)
{
    if (IScriptObject* script = exportedOf(object)->script)
        writeToScript(*script, name, value);
    bailOutIfFailed();
    return value;
}

int hasProperty(zend_object* object, zend_string* name, int test, void**)
{
    const PropertyTest asked = test == ZEND_PROPERTY_ISSET       ? PropertyTest::isSet
                               : test == ZEND_PROPERTY_NOT_EMPTY ? PropertyTest::notEmpty
                                                                 : PropertyTest::exists;
    IScriptObject* script = exportedOf(object)->script;
    flushOutput();
    const bool has = script && script->testProperty(viewOf(name), asked);
    bailOutIfFailed();
    return has;
}

// Compound assignments read and write the property instead.
zval* noPropertyPointer(zend_object*, zend_string*, int, void**)
{
    return nullptr;
}

zend_object* cloneObject(zend_object* original)
{
    IScriptObject* copy = cloneScript(exportedOf(original)->script);
    zend_object* made = newExported(original->ce, copy);
    if (!copy)
        zend_throw_error(nullptr, "An object of class %s cannot be copied",
                         ZSTR_VAL(original->ce->name));
    return made;
}

void freeObject(zend_object* object)
{
    delete exportedOf(object)->script;
    zend_object_std_dtor(object);
}

// Every method of a script object comes here, and finds its name in the function.
void callMethod(zend_execute_data* execute_data, zval* return_value)
{
    if (IScriptObject* script = exportedOf(Z_OBJ(EX(This)))->script)
        callScript(*script, execute_data, return_value);
    bailOutIfFailed();
}

void addMethod(zend_class_entry* entry, std::string_view name)
{
    zend_string* key = zend_string_init(name.data(), name.size(), true);
    zend_str_tolower(ZSTR_VAL(key), ZSTR_LEN(key));
    // Of two names that differ in case only, the first is the method.
    if (!zend_hash_exists(&entry->function_table, key)) {
        auto* method =
            static_cast<zend_internal_function*>(pemalloc(sizeof(zend_internal_function), true));
        std::memset(method, 0, sizeof *method);
        method->type = ZEND_INTERNAL_FUNCTION;
        method->fn_flags = ZEND_ACC_PUBLIC;
        method->function_name = zend_string_copy(key);
        method->scope = entry;
        method->arg_info = const_cast<zend_internal_arg_info*>(noArguments + 1);
        method->handler = callMethod;
        zend_hash_add_ptr(&entry->function_table, key, method);
    }
    zend_string_release(key);
}

// The class stays out of PHP's table of classes: a script's class may have any name.
zend_class_entry* buildClass(const IScriptObject& object)
{
    const std::string name = object.className();
    auto* entry = static_cast<zend_class_entry*>(calloc(1, sizeof(zend_class_entry)));
    entry->type = ZEND_INTERNAL_CLASS;
    entry->name = zend_string_init(name.data(), name.size(), true);
    zend_initialize_class_data(entry, false);
    entry->ce_flags |= ZEND_ACC_FINAL | ZEND_ACC_LINKED | ZEND_ACC_RESOLVED_PARENT |
                       ZEND_ACC_RESOLVED_INTERFACES | ZEND_ACC_CONSTANTS_UPDATED;
    entry->create_object = createEmpty;

    const std::string methods = object.methodNames();
    for (std::string_view rest = methods; !rest.empty();) {
        const std::string_view method = rest.substr(0, rest.find('\0'));
        if (!method.empty())
            addMethod(entry, method);
        rest.remove_prefix(std::min(method.size() + 1, rest.size()));
    }
    return entry;
}

zend_class_entry* exportedClass(const IScriptObject& object)
{
    auto& classes = exportedClasses();
    const auto known = classes.find(object.classKey());
    if (known != classes.end() && known->second.isCurrent())
        return known->second.entry;
    if (known != classes.end()) {
        formerClasses().push_back(known->second.entry);
        classes.erase(known);
    }
    zend_class_entry* entry = buildClass(object);
    const std::shared_ptr<const void> lease = object.classLease();
    classes.emplace(object.classKey(), tExportedClass{entry, lease, !lease});
    return entry;
}

void setUpHandlers()
{
    exportedHandlers = std_object_handlers;
    exportedHandlers.offset = offsetof(tExportedObject, std);
    exportedHandlers.free_obj = freeObject;
    exportedHandlers.clone_obj = cloneObject;
    exportedHandlers.read_property = readProperty;
    exportedHandlers.write_property = writeProperty;
    exportedHandlers.has_property = hasProperty;
    exportedHandlers.get_property_ptr_ptr = noPropertyPointer;
}

} // namespace

tPhpValue* exportScriptObject(std::unique_ptr<IScriptObject> object)
{
    if (!exportedHandlers.free_obj)
        setUpHandlers();
    zend_class_entry* entry = exportedClass(*object);
    auto* held = new tPhpValue;
    ZVAL_OBJ(&held->value, newExported(entry, object.release()));
    return held;
}

bool isExportedClass(const zend_class_entry* entry)
{
    return entry->create_object == createEmpty;
}

void destroyExportedClasses()
{
    for (const auto& [key, exported] : exportedClasses())
        formerClasses().push_back(exported.entry);
    exportedClasses().clear();
    for (zend_class_entry* entry : formerClasses()) {
        zval held;
        ZVAL_PTR(&held, entry);
        destroy_zend_class(&held);
    }
    formerClasses().clear();
}

} // namespace Korvane::php
