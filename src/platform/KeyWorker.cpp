#include "KeyWorker.h"

#include "DesktopErrors.h"
#include "WaitingForAnswer.h"

#include <X11/Xlib.h>

#include <exception>

namespace platform {

KeyWorker::KeyWorker(std::function<void()> whenIdle, std::function<void()> atEnd)
    : whenIdle_(std::move(whenIdle)), atEnd_(std::move(atEnd)) {
    // Every thread here uses Xlib on its own connection; libX11 1.8 makes itself thread-safe at
    // load already, older ones need this before a second thread calls in.
    XInitThreads();
    thread_ = std::jthread([this](std::stop_token quit) {
        Run(quit);
        if (atEnd_)
            atEnd_();
    });
}

KeyWorker::~KeyWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopJobs_.request_stop();
    }
    thread_.request_stop();
    changed_.notify_all();
    thread_.join();
}

void KeyWorker::Post(Job job, Done done) {
    {
        const std::lock_guard lock(mutex_);
        waiting_.push_back({std::move(job), std::move(done)});
    }
    changed_.notify_all();
}

void KeyWorker::Run(std::stop_token quit) {
    WaitingForAnswer::listener = [this](bool waiting) {
        {
            const std::lock_guard lock(mutex_);
            waitingForAnswer_ = waiting;
        }
        changed_.notify_all();
    };
    for (;;) {
        Pending pending;
        std::stop_token stop;
        {
            std::unique_lock lock(mutex_);
            if (!changed_.wait(lock, quit, [this] { return !waiting_.empty(); }))
                return;
            pending = std::move(waiting_.front());
            waiting_.pop_front();
            running_ = true;
            stop = stopJobs_.get_token();
        }
        std::optional<core::Error> failure;
        try {
            if (stop.stop_requested())
                FailInvalidCall("The keys were not sent: the program was closing");
            pending.job(stop);
        } catch (const core::Error& error) {
            failure = error;
        } catch (const std::exception& error) {
            failure = core::Error(core::kInvalidCall, core::kErrorSource, error.what());
        }
        bool idle = false;
        {
            const std::lock_guard lock(mutex_);
            outcomes_.push_back({std::move(pending.done), std::move(failure)});
            idle = waiting_.empty();
            // Still running while the idle work runs, so that Finish waits for it.
            running_ = idle && whenIdle_;
        }
        QMetaObject::invokeMethod(this, &KeyWorker::Deliver, Qt::QueuedConnection);
        if (idle && whenIdle_) {
            try {
                whenIdle_();
            } catch (const std::exception&) {
                // Idle work is tidying; a failure of it belongs to no job.
            }
            const std::lock_guard lock(mutex_);
            running_ = false;
        }
        changed_.notify_all();
    }
}

void KeyWorker::Finish(std::chrono::milliseconds bound) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, bound, [this] { return IdleLocked() || waitingForAnswer_; });
        if (!IdleLocked()) {
            stopJobs_.request_stop();
            changed_.wait_for(lock, kStopBound, [this] { return IdleLocked(); });
        }
        stopJobs_ = std::stop_source();
    }
    Deliver();
}

void KeyWorker::Deliver() {
    // One at a time: an outcome's handler may open a box whose event loop delivers the next.
    for (;;) {
        Outcome outcome;
        {
            const std::lock_guard lock(mutex_);
            if (outcomes_.empty())
                return;
            outcome = std::move(outcomes_.front());
            outcomes_.pop_front();
        }
        outcome.done(outcome.failure);
    }
}

} // namespace platform
