#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Checked in debug builds and under the sanitizers; a release build keeps no trace of it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUIBEX_SANITIZED 1
#endif
#endif
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) ||           \
    defined(QUIBEX_SANITIZED)
#define QUIBEX_THREAD_CHECKS 1
#endif

namespace platform {

// The thread an object belongs to, taken at its first check (its constructor's, where making
// it is already a use); every later check, its destructor's included, must come from that
// thread, else the process ends, saying which call came from another. Objects whose rule is
// "used on one thread only" hold one, so that the rule is kept and not only written down.
class ThreadCheck {
public:
#ifdef QUIBEX_THREAD_CHECKS
    static constexpr bool kOn = true;

    // Where it is called from comes with the call.
    void Check(const char* file = __builtin_FILE(), int line = __builtin_LINE(),
               const char* function = __builtin_FUNCTION()) const {
        std::thread::id owner{};
        const std::thread::id self = std::this_thread::get_id();
        if (owner_.compare_exchange_strong(owner, self) || owner == self)
            return;
        std::fprintf(stderr, "%s:%d: %s: called on a thread the object does not belong to\n",
                     file, line, function);
        std::abort();
    }

private:
    mutable std::atomic<std::thread::id> owner_{};
#else
    static constexpr bool kOn = false;

    void Check() const {}
#endif
};

} // namespace platform
