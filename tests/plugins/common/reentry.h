/*
 * Wraps the callbacks of a machine's host record so that a test can act from inside a chosen one
 * and see which callbacks follow. Each wrapper reports to `pass`, which runs the hook or notes the
 * call, and then forwards to an unwrapped record. A test calls `arm` before the step of interest
 * and looks at `fired` and `after` when it is done. The wrappers find their object through a
 * static pointer, so only one instance at a time receives calls.
 */
#pragma once

#include "examples/emuhost/machine.h"

#include <functional>
#include <string>
#include <vector>

// A machine whose callbacks run a hook once, as a host may call an export from inside them. `at`
// names the callback, with the address of a byte access or the name of a variable behind a space:
// "readByte 4099", "getVariable cpu_program", "printText". Whatever the plugin calls back once the
// hook has run is noted in `after`, by the same names.
class CReentryHost {
public:
    CReentryHost()
    {
        // The wrappers capture nothing and reach the object through this pointer, so the instance
        // constructed last gets the calls.
        current = this;
        // Copied from a machine whose record has not been wrapped. Forwarding through `record`
        // itself would enter the same wrapper again without end.
        static const tPluginHost plain = emuhost::CMachine().hostRecord;
        tPluginHost& record = machine.hostRecord;
        record.readByte = [](uint16_t address, uint8_t* value, int peek) {
            // A peek does not run the hook, but once the hook has run it is noted like a real
            // read.
            current->pass("readByte", std::to_string(address), !peek);
            return plain.readByte(address, value, peek);
        };
        record.writeByte = [](uint16_t address, uint8_t value) {
            current->pass("writeByte", std::to_string(address));
            return plain.writeByte(address, value);
        };
        record.readByteTyped = [](uint16_t address, uint8_t* value, int peek, int device,
                                  int type) {
            current->pass("readByteTyped", std::to_string(address), !peek);
            return plain.readByteTyped(address, value, peek, device, type);
        };
        record.writeByteTyped = [](uint16_t address, uint8_t value, int device, int type) {
            current->pass("writeByteTyped", std::to_string(address));
            return plain.writeByteTyped(address, value, device, type);
        };
        record.storeSnapshot = [](void* buffer, int* length) {
            current->pass("storeSnapshot", {});
            return plain.storeSnapshot(buffer, length);
        };
        record.getVariable = [](const char* name) {
            current->pass("getVariable", name);
            return plain.getVariable(name);
        };
        record.setVariable = [](const char* name, const void* value) {
            current->pass("setVariable", name);
            return plain.setVariable(name, value);
        };
        record.addMemoryWatch = [](uint16_t start, uint16_t length) {
            current->pass("addMemoryWatch", {});
            return plain.addMemoryWatch(start, length);
        };
        record.removeMemoryWatch = [](uint16_t start, uint16_t length) {
            current->pass("removeMemoryWatch", {});
            return plain.removeMemoryWatch(start, length);
        };
        record.printText = [](const char* text) {
            current->pass("printText", {});
            plain.printText(text);
        };
        record.setInterruptLine = [](int line, int active) {
            current->pass("setInterruptLine", {});
            plain.setInterruptLine(line, active);
        };
    }
    // `current` would not point to a copy, so the copy's hook would not run.
    CReentryHost(const CReentryHost&) = delete;
    CReentryHost& operator=(const CReentryHost&) = delete;

    // Starts a new round: the hook can fire again and the notes of the previous round are dropped.
    void arm(std::string point, std::function<void()> action)
    {
        at = std::move(point);
        hook = std::move(action);
        fired = false;
        after.clear();
    }

    bool fired = false;
    std::vector<std::string> after;
    emuhost::CMachine machine;

private:
    // With `at` set to "readByte 4099" only that address matches, while plain "readByte" matches
    // whichever address comes first.
    void pass(const std::string& name, const std::string& detail, bool hooks = true)
    {
        const std::string key = detail.empty() ? name : name + ' ' + detail;
        if (fired)
            after.push_back(key);
        else if (hook && hooks && (at == name || at == key)) {
            // The hook is taken out before it runs, so a callback that it causes cannot start it
            // again. `fired` is set only after it returns, which keeps the hook's own callbacks
            // out of `after`.
            std::exchange(hook, {})();
            fired = true;
        }
    }

    static inline CReentryHost* current = nullptr;
    std::string at;
    std::function<void()> hook;
};
