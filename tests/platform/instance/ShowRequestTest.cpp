#include "ShowRequestListener.h"
#include "SingleInstanceLock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::ShowRequestListener;
using instance::SingleInstanceLock;
using State = SingleInstanceLock::State;

// Runs the event loop until the request has been answered (or not), at most ten seconds.
template <typename Request> bool AnsweredWhileListening(Request request) {
    std::future<bool> answer = std::async(std::launch::async, request);
    for (int i = 0;
         i < 1000 && answer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready;
         ++i)
        QCoreApplication::processEvents();
    return answer.get();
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
    EXPECT_TRUE(AnsweredWhileListening([&] { return second.AskHolderToShow(); }));
    EXPECT_TRUE(AnsweredWhileListening([&] { return second.AskHolderToShow(); }));
    EXPECT_EQ(requests, 2);
}

TEST_F(ShowRequest, ASocketLeftByAKilledHolderIsReplacedAndRemovedAtTheEnd) {
    const SingleInstanceLock holder(taskFolder_, folders_);
    ASSERT_EQ(holder.state(), State::Acquired);
    { std::ofstream(holder.socketPath()) << "left over"; }
    {
        ShowRequestListener listener(holder.socketPath());
        EXPECT_TRUE(listener.listening());
    }
    EXPECT_FALSE(fs::exists(holder.socketPath()));
}

TEST_F(ShowRequest, WithNoHolderListeningTheCallerEndsAtOnce) {
    const SingleInstanceLock holder(taskFolder_, folders_);
    EXPECT_FALSE(holder.AskHolderToShow());
}

// The socket's folder keeps other users out; the holder checks the caller's user id as well,
// so even a socket in a folder others can enter takes no request from them.
TEST_F(ShowRequest, AnotherUsersRequestIsIgnored) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const SingleInstanceLock holder(taskFolder_, folders_);
    ASSERT_EQ(holder.state(), State::Acquired);
    ::chmod(runtime_.path().toLocal8Bit().constData(), 0755);
    ShowRequestListener listener(holder.socketPath());
    ::chmod(holder.socketPath().c_str(), 0777);
    int requests = 0;
    QObject::connect(&listener, &ShowRequestListener::showRequested, [&] { ++requests; });
    const bool answered = AnsweredWhileListening([&] {
        const pid_t child = ::fork();
        if (child == 0) {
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
