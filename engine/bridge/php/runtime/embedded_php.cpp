#include "engine/bridge/php/runtime/exported_object.h"
#include "engine/bridge/php/runtime/guard.h"

#include <array>
#include <clocale>
#include <csignal>
#include <cstring>
#include <string>
#include <utility>

namespace Korvane::php {
namespace {

// The one request never ends while the host runs, so nothing may limit its time. Errors read as
// plain text, and each reaches the log once.
constexpr char settings[] = "max_execution_time=0\n"
                            "max_input_time=-1\n"
                            "html_errors=0\n"
                            "output_buffering=0\n"
                            "implicit_flush=1\n"
                            "display_errors=1\n"
                            "log_errors=0\n"
                            "error_reporting=32759\n"
                            // An allocation that fails outside a call would have no place to
                            // land, and the host's memory is the limit anyway.
                            "memory_limit=-1\n";

enum class State { unstarted, running, failed, ended };

State state = State::unstarted;
IHost* host = nullptr;
std::string output;

size_t writeOutput(const char* text, size_t length)
{
    output.append(text, length);
    return length;
}

void logMessage(const char* message, int)
{
    output.append(message);
}

void flushNothing(void*) {}
void sendNoHeader(sapi_header_struct*, void*) {}
int sendNoHeaders(sapi_headers_struct*)
{
    return SAPI_HEADER_SENT_SUCCESSFULLY;
}
char* readNoCookies()
{
    return nullptr;
}
void registerNoVariables(zval*) {}

int startModule(sapi_module_struct* module)
{
    return php_module_startup(module, nullptr);
}

sapi_module_struct sapiModule = [] {
    sapi_module_struct module{};
    module.name = const_cast<char*>("Korvane");
    module.pretty_name = const_cast<char*>("Korvane");
    module.startup = startModule;
    module.shutdown = php_module_shutdown_wrapper;
    module.ub_write = writeOutput;
    module.flush = flushNothing;
    module.sapi_error = zend_error;
    module.send_headers = sendNoHeaders;
    module.send_header = sendNoHeader;
    module.read_cookies = readNoCookies;
    module.register_server_variables = registerNoVariables;
    module.log_message = logMessage;
    module.phpinfo_as_text = 1;
    return module;
}();

// PHP sets the locale and signal handlers of the process, which are the host's.
class THostSettings {
public:
    THostSettings() : locale(std::setlocale(LC_ALL, nullptr))
    {
        for (int signal = 1; signal < NSIG; ++signal)
            sigaction(signal, nullptr, &actions[signal]);
    }

    void restore()
    {
        std::setlocale(LC_ALL, locale.c_str());
        for (int signal = 1; signal < NSIG; ++signal)
            sigaction(signal, &actions[signal], nullptr);
    }

private:
    const std::string locale;
    std::array<struct sigaction, NSIG> actions{};
};

// Runs at the exit of the process, before the engine's own end: PHP's libraries have their exit
// handlers too, which run before ours could.
void shutDown()
{
    if (state == State::unstarted || state == State::ended)
        return;
    // What the engine still holds, and what PHP code has left in cycles, would go only with PHP's
    // heap, unseen by anyone who checks for leaks. Their destructors may throw.
    guarded([] {
        releaseHeldValues();
        zend_gc_collect_cycles();
    });
    php_request_shutdown(nullptr);
    flushOutput();
    destroyExportedClasses();
    php_module_shutdown();
    sapi_shutdown();
    state = State::ended;
}

bool start()
{
    THostSettings hostSettings;
    zend_signal_startup();
    sapi_startup(&sapiModule);
    sapiModule.ini_entries = const_cast<char*>(settings);
    if (sapiModule.startup(&sapiModule) == FAILURE) {
        sapi_shutdown();
        hostSettings.restore();
        return false;
    }
    SG(options) |= SAPI_OPTION_NO_CHDIR;
    if (php_request_startup() == FAILURE) {
        php_module_shutdown();
        sapi_shutdown();
        hostSettings.restore();
        return false;
    }
    SG(headers_sent) = 1;
    SG(request_info).no_headers = 1;
    // Running a script would say that start-up is over, and PHP shows its errors only then.
    PG(during_request_startup) = 0;
    hostSettings.restore();
    state = State::running;
    std::atexit(shutDown);
    return true;
}

struct tProtected {
    void (*operation)(void*);
    void* context;
    bool threw;
    bool isFatal;
};

// A function of its own, since a fatal error returns from setjmp a second time.
void runOnFrame(tProtected& call)
{
    PG(last_error_type) = 0;
    zend_try
    {
        call.operation(call.context);
        // A fatal error in running code unwinds it as exit() does, and leaves its mark.
        if (EG(exception) && zend_is_unwind_exit(EG(exception)) &&
            (PG(last_error_type) & E_FATAL_ERRORS))
            call.isFatal = true;
        if (EG(exception)) {
            call.threw = true;
            zend_exception_error(EG(exception), E_WARNING);
        }
    }
    zend_catch
    {
        call.isFatal = true;
    }
    zend_end_try();
}

} // namespace

bool isUsable()
{
    return state == State::running;
}

void flushOutput()
{
    if (!output.empty() && host)
        host->log(std::exchange(output, {}));
}

Outcome runProtected(void (*operation)(void*), void* context)
{
    // Inside a call from PHP, PHP's own frames serve.
    zend_execute_data frame;
    std::memset(&frame, 0, sizeof frame);
    zend_execute_data* const outer = EG(current_execute_data);
    if (!outer)
        EG(current_execute_data) = &frame;
    tProtected call{operation, context, false, false};
    runOnFrame(call);
    EG(current_execute_data) = outer;
    if (call.isFatal) {
        state = State::failed;
        return Outcome::fatal;
    }
    return call.threw ? Outcome::failed : Outcome::done;
}

void bailOutIfFailed()
{
    if (state == State::failed)
        zend_bailout();
}

bool startOnce(IHost& engine)
{
    host = &engine;
    if (state == State::unstarted && !start())
        state = State::ended;
    return state != State::ended;
}

} // namespace Korvane::php
