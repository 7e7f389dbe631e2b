#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace cantorel {

/// Holds back the calls to a synthesizer whose SoundFont is still loading on another thread, and
/// makes them, in their order, once it has loaded. Calls come from one thread; open() from the
/// loading one. A call made while open() replays the held ones waits for them, so order holds.
class SoundFontGate {
public:
    /// Makes call now when the gate is open, otherwise keeps it for open(). Only a kept call is
    /// stored, so calls through an open gate cost no allocation.
    template <typename Call>
    void run(Call&& call)
    {
        {
            std::lock_guard lock(mutex_);
            if (!open_) {
                waiting_.emplace_back(std::forward<Call>(call));
                return;
            }
        }
        call();
    }

    /// Makes the calls held so far, in order, and lets every later call through at once.
    void open()
    {
        std::lock_guard lock(mutex_);
        for (std::function<void()>& call : waiting_)
            call();
        waiting_.clear();
        open_ = true;
    }

private:
    std::mutex mutex_;
    bool open_ = false;
    std::vector<std::function<void()>> waiting_;
};

} // namespace cantorel
