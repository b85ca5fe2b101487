#pragma once

#include "engine/core/scope_guard.h"
#include "plugins/interface/korvane_plugin.h"

#include <memory>
#include <utility>
#include <vector>

namespace plugin {

// Makes every callback of a record do nothing and answer failure, or nothing where it answers an
// address, for a state that the host has let go while it is still at work.
void silence(tPluginHost& record);

// Holds a plugin's state from EMX_Initialize to EMX_Deinitialize. The host may end the state from
// inside one of its callbacks, while an export still works on it. The state then stops at once:
// `State::retire` ends what is under way and silences the record that it calls the host through.
// It is destroyed only when the outermost export returns, so that the code on the way out touches
// no freed memory.
//
// Initialising has no meaning inside the plugin's own initialisation: an EMX_Initialize from there
// is refused, and an EMX_Deinitialize ignored.
template <typename State>
class TInstance {
public:
    // Each export that may call the host holds one of these across the call.
    class [[nodiscard]] TEntry {
    public:
        explicit TEntry(TInstance& instance) : instance(instance) { ++instance.depth; }
        TEntry(const TEntry&) = delete;
        TEntry& operator=(const TEntry&) = delete;
        ~TEntry()
        {
            if (--instance.depth == 0)
                instance.retired.clear();
        }

    private:
        TInstance& instance;
    };

    explicit operator bool() const { return current != nullptr; }
    State* operator->() const { return current.get(); }
    State& operator*() const { return *current; }

    // Runs the body of EMX_Initialize and answers its answer.
    template <typename Body>
    int initialise(Body&& body)
    {
        if (initialising)
            return emxRefused;
        const TScopedValue<bool> during(initialising, true);
        return body();
    }

    // Replaces the state. The one before goes first, as it may hold what the new one needs.
    template <typename... Arguments>
    State& emplace(Arguments&&... arguments)
    {
        release();
        current = std::make_unique<State>(std::forward<Arguments>(arguments)...);
        return *current;
    }

    // Ends the state for EMX_Deinitialize, after `beforehand` has been run on it.
    template <typename Beforehand>
    void end(Beforehand&& beforehand)
    {
        if (initialising || !current)
            return;
        beforehand(*current);
        release();
    }

private:
    void release()
    {
        if (!current)
            return;
        if (depth == 0) {
            current.reset();
            return;
        }
        current->retire();
        retired.push_back(std::move(current));
    }

    std::unique_ptr<State> current;
    std::vector<std::unique_ptr<State>> retired;
    int depth = 0;
    bool initialising = false;
};

} // namespace plugin
