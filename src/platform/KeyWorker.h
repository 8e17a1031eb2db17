#pragma once

#include "Error.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace platform {

// A thread of its own for the work on the X display that may wait (for the focus, for a client
// to read its keys), so that the user-interface thread never does. Jobs run one at a time in the
// order they were posted, each on connections of the worker's own; a job's outcome is told on
// the thread that owns this object (the user-interface thread), from its event loop.
class KeyWorker final : public QObject {
public:
    // Throws core::Error to fail; should end soon once stop is requested.
    using Job = std::function<void(std::stop_token stop)>;
    using Done = std::function<void(const std::optional<core::Error>& failure)>;

    // whenIdle runs on the worker's thread each time a job has ended and none waits; atEnd runs
    // there as the thread's last act, to end what belongs to the thread.
    explicit KeyWorker(std::function<void()> whenIdle = {}, std::function<void()> atEnd = {});
    // Stops the running job and those waiting, and drops their outcomes.
    ~KeyWorker() override;

    void Post(Job job, Done done);

    // Waits up to bound for every job posted to end, or until the running one waits for a
    // person's answer (WaitingForAnswer); then stops the rest (waiting ones end with error 5
    // without starting) and waits a little more for them. Tells every outcome that has
    // come back before it returns.
    void Finish(std::chrono::milliseconds bound);

    // How long a stopped job may take to end.
    static constexpr std::chrono::milliseconds kStopBound{2000};

private:
    struct Pending {
        Job job;
        Done done;
    };
    struct Outcome {
        Done done;
        std::optional<core::Error> failure;
    };

    void Run(std::stop_token quit);
    bool IdleLocked() const { return waiting_.empty() && !running_; }
    // On the owner's thread: tells the outcomes that have come back, oldest first.
    void Deliver();

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<Pending> waiting_;
    std::deque<Outcome> outcomes_;
    bool running_ = false;
    bool waitingForAnswer_ = false;
    // Stops the jobs that run or wait now; a fresh one follows each Finish.
    std::stop_source stopJobs_;
    const std::function<void()> whenIdle_;
    const std::function<void()> atEnd_;
    std::jthread thread_;
};

} // namespace platform
