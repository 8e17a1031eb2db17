#pragma once

#include <functional>

namespace platform {

// While one lives on the key worker's thread, the job there waits for a person: the desktop's
// question whether Quibex may type. Nobody answers it while the session ends, so the close
// sequence stops such a job at once instead of waiting out its bound.
class WaitingForAnswer {
public:
    WaitingForAnswer() { Tell(true); }
    ~WaitingForAnswer() { Tell(false); }
    WaitingForAnswer(const WaitingForAnswer&) = delete;
    WaitingForAnswer& operator=(const WaitingForAnswer&) = delete;

    // Set by the key worker for its own thread; empty on every other.
    static inline thread_local std::function<void(bool waiting)> listener;

private:
    static void Tell(bool waiting) {
        if (listener)
            listener(waiting);
    }
};

} // namespace platform
