#include "engine/bridge/php/runtime/exported_object.h"
#include "engine/bridge/php/runtime/guard.h"

namespace Korvane::php {
namespace {

zend_string* newString(std::string_view text)
{
    return zend_string_init(text.data(), text.size(), false);
}

// What one call hands to PHP and takes back. The arguments and the result have destructors, so
// they are made and read outside the guarded part. The result may hold the last reference to an
// object whose destructor is PHP code.
struct tCall {
    TArgumentList arguments;
    zval result;

    explicit tCall(const IValueSource& source) : arguments(source) { ZVAL_UNDEF(&result); }
    ~tCall()
    {
        if (Z_REFCOUNTED(result))
            guarded([this] { zval_ptr_dtor(&result); });
    }

    void writeResult(IValueWriter& out) const
    {
        if (!Z_ISUNDEF(result))
            writeZval(result, out);
    }
};

// Ends with the result of the call unless it has not run.
Outcome finish(Outcome outcome, bool hasRun, const tCall& call, IValueWriter& result)
{
    if (outcome == Outcome::done && !hasRun)
        return Outcome::missing;
    if (outcome == Outcome::done)
        call.writeResult(result);
    return outcome;
}

zend_object* objectOf(tPhpValue* value)
{
    return value && Z_TYPE(value->value) == IS_OBJECT ? Z_OBJ(value->value) : nullptr;
}

class TRuntime final : public IRuntime {
public:
    Outcome callFunction(std::string_view name, const IValueSource& arguments,
                         IValueWriter& result) override
    {
        tCall call(arguments);
        zval callable;
        ZVAL_STR(&callable, newString(name));
        bool hasRun = false;
        const Outcome outcome = guarded([&] {
            zend_fcall_info info;
            zend_fcall_info_cache cache;
            char* error = nullptr;
            hasRun = zend_fcall_info_init(&callable, 0, &info, &cache, nullptr, &error) == SUCCESS;
            if (error)
                efree(error);
            if (!hasRun)
                return;
            info.retval = &call.result;
            info.params = call.arguments.values();
            info.param_count = call.arguments.count();
            zend_call_function(&info, &cache);
        });
        zval_ptr_dtor(&callable);
        return finish(outcome, hasRun, call, result);
    }

    Outcome callMethod(tPhpValue* value, std::string_view name, const IValueSource& arguments,
                       IValueWriter& result) override
    {
        zend_object* object = objectOf(value);
        if (!object)
            return Outcome::missing;
        tCall call(arguments);
        zend_string* method = newString(name);
        bool hasRun = false;
        const Outcome outcome = guarded([&] {
            GC_ADDREF(object);
            if (zend_function* function = object->handlers->get_method(&object, method, nullptr)) {
                hasRun = true;
                zend_call_known_function(function, object, object->ce, &call.result,
                                         call.arguments.count(), call.arguments.values(), nullptr);
            }
            OBJ_RELEASE(object);
        });
        zend_string_release(method);
        return finish(outcome, hasRun, call, result);
    }

    Outcome readProperty(tPhpValue* value, std::string_view name, IValueWriter& out) override
    {
        zend_object* object = objectOf(value);
        if (!object)
            return Outcome::missing;
        zval read;
        ZVAL_UNDEF(&read);
        zend_string* member = newString(name);
        const Outcome outcome = guarded([&] {
            zval scratch;
            ZVAL_UNDEF(&scratch);
            zval* found =
                object->handlers->read_property(object, member, BP_VAR_R, nullptr, &scratch);
            ZVAL_COPY_DEREF(&read, found);
            if (found == &scratch)
                zval_ptr_dtor(&scratch);
        });
        zend_string_release(member);
        if (outcome == Outcome::done)
            writeZval(read, out);
        zval_ptr_dtor(&read);
        return outcome;
    }

    Outcome writeProperty(tPhpValue* value, std::string_view name,
                          const IValueSource& source) override
    {
        zend_object* object = objectOf(value);
        if (!object)
            return Outcome::missing;
        zval written;
        {
            TZvalWriter writer(written);
            source.writeTo(writer);
        }
        zend_string* member = newString(name);
        const Outcome outcome =
            guarded([&] { object->handlers->write_property(object, member, &written, nullptr); });
        zend_string_release(member);
        zval_ptr_dtor(&written);
        return outcome;
    }

    tPhpValue* newObject(tPhpClass* phpClass, const IValueSource& arguments,
                         Outcome& outcome) override
    {
        zend_class_entry* entry = reinterpret_cast<zend_class_entry*>(phpClass);
        tCall call(arguments);
        zval made;
        ZVAL_UNDEF(&made);
        outcome = guarded([&] {
            if (object_init_ex(&made, entry) != SUCCESS)
                return;
            zend_object* object = Z_OBJ(made);
            if (zend_function* constructor = object->handlers->get_constructor(object)) {
                zend_call_known_function(constructor, object, object->ce, nullptr,
                                         call.arguments.count(), call.arguments.values(), nullptr);
            }
            if (EG(exception))
                zend_object_store_ctor_failed(object);
        });
        if (outcome == Outcome::done && Z_TYPE(made) == IS_OBJECT) {
            auto* held = new tPhpValue;
            ZVAL_COPY_VALUE(&held->value, &made);
            return held;
        }
        if (outcome == Outcome::done)
            outcome = Outcome::failed;
        if (!Z_ISUNDEF(made))
            guarded([&] { zval_ptr_dtor(&made); });
        return nullptr;
    }

    tPhpClass* findClass(std::string& name) override
    {
        zend_string* wanted = newString(name);
        zend_class_entry* found = nullptr;
        const Outcome outcome = guarded([&] { found = zend_lookup_class(wanted); });
        zend_string_release(wanted);
        if (outcome != Outcome::done || !found)
            return nullptr;
        name.assign(ZSTR_VAL(found->name), ZSTR_LEN(found->name));
        return reinterpret_cast<tPhpClass*>(found);
    }

    bool isDeclared(tPhpClass* phpClass) override
    {
        return !isExportedClass(reinterpret_cast<zend_class_entry*>(phpClass));
    }

    std::string methodSignatures(tPhpClass* phpClass) override
    {
        constexpr uint32_t hidden = ZEND_ACC_PRIVATE | ZEND_ACC_PROTECTED | ZEND_ACC_DEPRECATED;
        zend_class_entry* entry = reinterpret_cast<zend_class_entry*>(phpClass);
        std::string listing;
        if (!isUsable())
            return listing;
        zval* slot;
        ZEND_HASH_MAP_FOREACH_VAL(&entry->function_table, slot)
        {
            const auto* function = static_cast<const zend_function*>(Z_PTR_P(slot));
            const zend_string* name = function->common.function_name;
            if ((function->common.fn_flags & hidden) ||
                zend_string_equals_literal_ci(name, "__construct") ||
                zend_string_equals_literal_ci(name, "__destruct") ||
                zend_string_equals_literal_ci(name, "__clone"))
                continue;
            listing.append(ZSTR_VAL(name), ZSTR_LEN(name)).append("(");
            for (uint32_t i = 0; i < function->common.num_args; ++i) {
                listing.append(i ? ", arg" : "arg").append(std::to_string(i + 1));
                if (i >= function->common.required_num_args)
                    listing.append("=undef");
            }
            listing.append(")").push_back('\0');
        }
        ZEND_HASH_FOREACH_END();
        return listing;
    }

    void writeConstants(tPhpClass* phpClass, IValueWriter& out) override
    {
        zend_class_entry* entry = reinterpret_cast<zend_class_entry*>(phpClass);
        // A constant may be an expression that is worked out when it is first used.
        const Outcome outcome = guarded([&] {
            zval* slot;
            ZEND_HASH_MAP_FOREACH_VAL(&entry->constants_table, slot)
            {
                auto* constant = static_cast<zend_class_constant*>(Z_PTR_P(slot));
                if (Z_TYPE(constant->value) == IS_CONSTANT_AST &&
                    zval_update_constant_ex(&constant->value, constant->ce) != SUCCESS)
                    break;
            }
            ZEND_HASH_FOREACH_END();
        });
        out.beginArray();
        zend_string* name;
        zval* slot;
        ZEND_HASH_MAP_FOREACH_STR_KEY_VAL(&entry->constants_table, name, slot)
        {
            const auto* constant = static_cast<const zend_class_constant*>(Z_PTR_P(slot));
            const bool isPublic = ZEND_CLASS_CONST_FLAGS(constant) & ZEND_ACC_PUBLIC;
            if (outcome == Outcome::done && name && isPublic &&
                Z_TYPE(constant->value) != IS_CONSTANT_AST) {
                out.writeName({ZSTR_VAL(name), ZSTR_LEN(name)});
                writeZval(constant->value, out);
            }
        }
        ZEND_HASH_FOREACH_END();
        out.endArray();
    }

    tPhpValue* exportObject(std::unique_ptr<IScriptObject> object) override
    {
        return isUsable() ? exportScriptObject(std::move(object)) : nullptr;
    }

    tPhpValue* copy(tPhpValue* value) override
    {
        return isUsable() && value ? holdValue(value->value) : nullptr;
    }

    // A destructor that PHP code has may run here. Once PHP has ended, its memory has gone with it.
    void release(tPhpValue* value) override
    {
        if (!value)
            return;
        guarded([&] { zval_ptr_dtor(&value->value); });
        delete value;
    }
};

} // namespace
} // namespace Korvane::php

extern "C" [[gnu::visibility("default")]] Korvane::php::IRuntime*
KVPHP_StartRuntime(Korvane::php::IHost& host)
{
    static Korvane::php::TRuntime runtime;
    return Korvane::php::startOnce(host) ? &runtime : nullptr;
}
