/*
 * Exercises the request that a second launch sends over a Unix socket to the process holding the
 * lock. Callers that block run on a worker thread through WhileListening, while the test's own
 * thread turns the Qt event loop in which the listener accepts and answers. Call sends raw bytes
 * to the socket and sorts the result into three outcomes; ShowRequestRules adds a clock moved by
 * hand, so rate and deadline can be checked at exact moments. The lock must be acquired before the
 * listener is built, because the listener is given the lock's socket path.
 */
#include "ShowRequestListener.h"
#include "SingleInstanceLock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using instance::SingleInstanceLock;
using platform::ShowRequestListener;
using State = SingleInstanceLock::State;

// Runs the event loop until the request has been answered (or not), at most ten seconds;
// eachTurn runs at every turn.
template <typename Request>
auto WhileListening(Request request, const std::function<void()>& eachTurn = {}) {
    // Without std::launch::async the call could be deferred: wait_for would never report it ready,
    // and get() would then run it on this thread, with nobody left to turn the loop that has to
    // answer it.
    auto answer = std::async(std::launch::async, request);
    for (int i = 0;
         i < 1000 && answer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready;
         ++i) {
        QCoreApplication::processEvents();
        if (eachTurn)
            eachTurn();
    }
    // get() waits for a request that is still running, so a request has to end by itself, as Call
    // does through its poll timeout.
    return answer.get();
}

template <typename Request> bool AnsweredWhileListening(Request request) {
    return WhileListening(request);
}

enum class Outcome { Answered, Closed, NoAnswer };

// A caller of our own: connects, sends these bytes and waits, at most ten seconds, for the
// holder's answer or its close.
Outcome Call(const fs::path& socketFile, const std::string& bytes) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copied length leaves out the terminating zero; the zeroed address supplies it, provided
    // the path is shorter than sun_path.
    std::memcpy(address.sun_path, socketFile.c_str(), socketFile.native().size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return Outcome::Closed;
    }
    Outcome outcome = Outcome::NoAnswer;
    // The holder may already have closed its end. MSG_NOSIGNAL turns that into an error return,
    // where a SIGPIPE would end the whole test process. Empty bytes skip the send, which gives a
    // caller that connects and stays silent.
    if (!bytes.empty() && ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0)
        outcome = Outcome::Closed;
    pollfd wait{fd, POLLIN, 0};
    char answer = 0;
    // A close by the holder wakes poll just as an answer does; read tells them apart, with one
    // byte for an answer and 0 or -1 for a close. If poll runs out, the outcome stays NoAnswer.
    if (outcome == Outcome::NoAnswer && ::poll(&wait, 1, 10000) == 1)
        outcome = ::read(fd, &answer, 1) == 1 ? Outcome::Answered : Outcome::Closed;
    ::close(fd);
    return outcome;
}

// One letter for each call in order, so a failed comparison shows the whole sequence: Answered,
// Answered, Closed becomes "aac".
std::string Outcomes(const std::vector<Outcome>& outcomes) {
    std::string letters;
    for (const Outcome outcome : outcomes)
        letters += outcome == Outcome::Answered ? 'a' : outcome == Outcome::Closed ? 'c' : '-';
    return letters;
}

class ShowRequest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid() && tasks_.isValid());
        ::chmod(runtime_.path().toLocal8Bit().constData(), 0700);
        folders_ = {fs::path(runtime_.path().toStdString())};
        taskFolder_ = tasks_.path().toStdString();
    }

    QTemporaryDir runtime_;
    QTemporaryDir tasks_;
    std::vector<fs::path> folders_;
    fs::path taskFolder_;
};

TEST_F(ShowRequest, ASecondLaunchReachesTheHolderAndIsAnswered) {
    const SingleInstanceLock holder(taskFolder_, folders_);
    ASSERT_EQ(holder.state(), State::Acquired);
    ShowRequestListener listener(holder.socketPath());
    ASSERT_TRUE(listener.listening());
    int requests = 0;
    QObject::connect(&listener, &ShowRequestListener::showRequested, [&] { ++requests; });

    const SingleInstanceLock second(taskFolder_, folders_);
    ASSERT_EQ(second.state(), State::HeldElsewhere);
    EXPECT_EQ(second.socketPath(), holder.socketPath());
    // The listener lives on this thread, so the request must come from another one. Asking twice
    // shows that the listener goes on serving after its first answer.
    EXPECT_TRUE(AnsweredWhileListening([&] { return second.AskHolderToShow(); }));
    EXPECT_TRUE(AnsweredWhileListening([&] { return second.AskHolderToShow(); }));
    EXPECT_EQ(requests, 2);
}

TEST_F(ShowRequest, ASocketLeftByAKilledHolderIsReplacedAndRemovedAtTheEnd) {
    const SingleInstanceLock holder(taskFolder_, folders_);
    ASSERT_EQ(holder.state(), State::Acquired);
    { std::ofstream(holder.socketPath()) << "left over"; }
    {
        // The inner scope destroys the listener before the check below, which expects the path to
        // be gone while the lock is still held.
        ShowRequestListener listener(holder.socketPath());
        EXPECT_TRUE(listener.listening());
    }
    EXPECT_FALSE(fs::exists(holder.socketPath()));
}

TEST_F(ShowRequest, WithNoHolderListeningTheCallerEndsAtOnce) {
    const SingleInstanceLock holder(taskFolder_, folders_);
    // Called directly on this thread, since there is no listener whose event loop would have to
    // turn.
    EXPECT_FALSE(holder.AskHolderToShow());
}

// A steady clock that stands still until the test moves it: nothing here depends on how fast
// the machine is.
class ShowRequestRules : public ShowRequest {
protected:
    void SetUp() override {
        ShowRequest::SetUp();
        holder_.emplace(taskFolder_, folders_);
        ASSERT_EQ(holder_->state(), State::Acquired);
        // The listener gets a function that reads now_ at each call, so moving now_ in a test
        // takes effect without telling the listener.
        listener_.emplace(holder_->socketPath(), instance::ShowRequestLimits{},
                          [this] { return now_; });
        ASSERT_TRUE(listener_->listening());
        QObject::connect(&*listener_, &ShowRequestListener::showRequested, [this] { ++shown_; });
    }
    // The calls run one after another on the worker, each waiting for its outcome before the next
    // connects. The clock does not move meanwhile, so for the listener they all fall on the same
    // instant.
    std::vector<Outcome> Calls(int count, const std::string& bytes = "S") {
        return WhileListening([&] {
            std::vector<Outcome> outcomes;
            for (int i = 0; i < count; ++i)
                outcomes.push_back(Call(holder_->socketPath(), bytes));
            return outcomes;
        });
    }

    // Declared before listener_, whose clock reads it, so it is destroyed after the listener; the
    // same order keeps the lock alive until the listener is gone.
    core::SteadyTime now_ = std::chrono::hours(1);
    std::optional<SingleInstanceLock> holder_;
    std::optional<ShowRequestListener> listener_;
    int shown_ = 0;
};

TEST_F(ShowRequestRules, AFloodIsServedAtTheRateAndTheRestClosedUnanswered) {
    // With the clock standing still, four calls use up the allowance and the other 26 are closed.
    EXPECT_EQ(Outcomes(Calls(30)), "aaaa" + std::string(26, 'c'));
    EXPECT_EQ(shown_, 4);
    // Half a second gives back two requests, so the third call is closed: the rate is four a
    // second.
    now_ += std::chrono::milliseconds(500);
    EXPECT_EQ(Outcomes(Calls(3)), "aac");
    // Ten seconds at that rate would make forty, yet only four are served: the allowance does not
    // grow beyond its burst. In all, 4 + 2 + 4 = 10 requests are shown.
    now_ += std::chrono::seconds(10);
    EXPECT_EQ(Outcomes(Calls(5)), "aaaac");
    EXPECT_EQ(shown_, 10);
}

TEST_F(ShowRequestRules, OnlyTheFirstByteIsReadAndOnlyTheRequestIsServed) {
    // The valid request in second place does not help; the leading byte alone decides.
    EXPECT_EQ(Outcomes(Calls(1, "xS")), "c");
    EXPECT_EQ(Outcomes(Calls(1, std::string(1, '\0'))), "c");
    EXPECT_EQ(shown_, 0);
    // What follows the request is never read; the request is served all the same.
    EXPECT_EQ(Outcomes(Calls(1, "S" + std::string(64 * 1024, 'x'))), "a");
    EXPECT_EQ(shown_, 1);
}

TEST_F(ShowRequestRules, ASilentCallerHoldsNothingUpAndIsClosedAtTheDeadline) {
    const fs::path socketFile = holder_->socketPath();
    auto silent = std::async(std::launch::async, [&] { return Call(socketFile, ""); });
    // Turns the loop until the listener has accepted the silent connection; before that, moving
    // the clock would prove nothing about its deadline.
    for (int i = 0; i < 1000 && listener_->waitingCount() == 0; ++i) {
        QCoreApplication::processEvents();
        silent.wait_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(listener_->waitingCount(), 1u);
    // Others are served meanwhile.
    EXPECT_EQ(Outcomes(Calls(2)), "aa");
    EXPECT_EQ(silent.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // Moves the clock by exactly the default deadline, the one the listener was built with in
    // SetUp.
    now_ += instance::ShowRequestLimits{}.deadline;
    // The wait for the silent caller goes to a worker so that this thread can turn the loop in
    // which the listener closes it.
    const Outcome outcome = WhileListening([&] { return silent.get(); });
    EXPECT_EQ(outcome, Outcome::Closed);
    EXPECT_EQ(listener_->waitingCount(), 0u);
    EXPECT_EQ(shown_, 2);
}

// The socket's folder keeps other users out; the holder checks the caller's user id as well,
// so even a socket in a folder others can enter takes no request from them.
TEST_F(ShowRequest, AnotherUsersRequestIsIgnored) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const SingleInstanceLock holder(taskFolder_, folders_);
    ASSERT_EQ(holder.state(), State::Acquired);
    ::chmod(runtime_.path().toLocal8Bit().constData(), 0755);
    // The folder is opened to everyone before this line and the socket after it, so file
    // permissions do not stop the other user and the refusal has to come from the check of the
    // user id.
    ShowRequestListener listener(holder.socketPath());
    ::chmod(holder.socketPath().c_str(), 0777);
    int requests = 0;
    QObject::connect(&listener, &ShowRequestListener::showRequested, [&] { ++requests; });
    const bool answered = AnsweredWhileListening([&] {
        // Only a separate process can take on another user id without changing the test itself;
        // the parent's main thread goes on serving the listener meanwhile.
        const pid_t child = ::fork();
        if (child == 0) {
            // The group goes first, because after giving up root the process may no longer change
            // it. _exit skips the exit handlers inherited from the parent.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(50);
            ::_exit(holder.AskHolderToShow() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    });
    EXPECT_FALSE(answered);
    EXPECT_EQ(requests, 0);
}

} // namespace

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
