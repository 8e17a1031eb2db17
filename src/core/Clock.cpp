/*
 * Reads the system's wall clock and steady clock.
 */
#include "Clock.h"

#include <ctime>

namespace core {

Moment SystemClock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    using namespace std::chrono;
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026.
    const auto day = local_days{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

SteadyTime SystemClock::Steady() const {
    return std::chrono::steady_clock::now().time_since_epoch();
}

} // namespace core
