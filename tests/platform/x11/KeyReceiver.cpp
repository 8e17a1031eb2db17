// A window that writes every key event it receives to stdout, one line each, for the keyboard
// tests: "ready <window id>" once it is on screen, "activated" / "deactivated", and
// "press|release <Qt key in hex> <modifiers SCA or -> <text as UTF-8 hex or ->".
// Usage: x11_key_receiver <title> [x y]
// On X11 unless QUIBEX_RECEIVER_PLATFORM names another Qt platform ("wayland"); with
// QUIBEX_RECEIVER_CLOSE_ON_F12 set the window closes at an F12 press; with
// QUIBEX_RECEIVER_OPEN_AFTER=N a second window ("<title> Thief", which takes the focus) opens at
// the Nth key press, a window of its own, or a dialog of this one when QUIBEX_RECEIVER_OPEN_DIALOG
// is set; it reports as the first does, each line after "thief ". SIGUSR1 minimizes the window;
// QUIBEX_RECEIVER_APP_ID sets the application id.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <memory>
#include <utility>

#include <unistd.h>

namespace {

int minimizePipe[2] = {-1, -1};

void AskToMinimize(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(minimizePipe[1], &byte, 1);
}

void Say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class ReceiverWindow : public QWidget {
public:
    // The thief's lines begin with its prefix, and it opens no window of its own.
    explicit ReceiverWindow(QWidget* owner = nullptr, QByteArray prefix = {})
        : QWidget(owner, Qt::Window), prefix_(std::move(prefix)) {
        setFocusPolicy(Qt::StrongFocus);
        auto* layout = new QVBoxLayout(this);
        typed_ = new QLabel(this);
        typed_->setWordWrap(true);
        typed_->setTextFormat(Qt::PlainText);
        layout->addWidget(typed_);
    }

protected:
    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            Report(static_cast<QKeyEvent*>(event));
            if (event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12 &&
                qEnvironmentVariableIsSet("QUIBEX_RECEIVER_CLOSE_ON_F12"))
                QCoreApplication::quit();
            return true;
        case QEvent::WindowActivate:
            Say(prefix_ + "activated");
            break;
        case QEvent::WindowDeactivate:
            Say(prefix_ + "deactivated");
            break;
        default:
            break;
        }
        return QWidget::event(event);
    }

    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll] {
            if (windowHandle() == nullptr || !windowHandle()->isExposed())
                return;
            poll->deleteLater();
            Say(prefix_ + "ready " + QByteArray::number(quint64(winId())));
        });
        poll->start(10);
    }

private:
    void Report(QKeyEvent* key) {
        QByteArray modifiers;
        if (key->modifiers() & Qt::ShiftModifier)
            modifiers += 'S';
        if (key->modifiers() & Qt::ControlModifier)
            modifiers += 'C';
        if (key->modifiers() & Qt::AltModifier)
            modifiers += 'A';
        const QByteArray text = key->text().toUtf8();
        Say(prefix_ + (key->type() == QEvent::KeyPress ? "press " : "release ") +
            QByteArray::number(key->key(), 16) + ' ' + (modifiers.isEmpty() ? "-" : modifiers) +
            ' ' + (text.isEmpty() ? QByteArray("-") : text.toHex()));
        if (key->type() == QEvent::KeyPress && !key->text().isEmpty() &&
            key->text().at(0).isPrint())
            typed_->setText(typed_->text() + key->text());
        if (key->type() == QEvent::KeyPress && prefix_.isEmpty() &&
            ++presses_ == qEnvironmentVariableIntValue("QUIBEX_RECEIVER_OPEN_AFTER")) {
            thief_ = std::make_unique<ReceiverWindow>(
                qEnvironmentVariableIsSet("QUIBEX_RECEIVER_OPEN_DIALOG") ? this : nullptr,
                "thief ");
            thief_->setWindowTitle(windowTitle() + QStringLiteral(" Thief"));
            thief_->resize(320, 120);
            thief_->show();
            Say("opened");
        }
    }

    QByteArray prefix_;
    QLabel* typed_;
    int presses_ = 0;
    std::unique_ptr<ReceiverWindow> thief_;
};

} // namespace

int main(int argc, char** argv) {
    const QByteArray platform = qgetenv("QUIBEX_RECEIVER_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("xcb") : platform);
    QApplication app(argc, argv);
    // On Wayland the application id, which tells two programs' windows apart.
    if (qEnvironmentVariableIsSet("QUIBEX_RECEIVER_APP_ID"))
        QGuiApplication::setDesktopFileName(qEnvironmentVariable("QUIBEX_RECEIVER_APP_ID"));
    ReceiverWindow window;
    window.setWindowTitle(argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("Key Receiver"));
    window.resize(480, 160);
    if (argc > 3)
        window.move(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt());
    window.show();
    if (::pipe(minimizePipe) == 0) {
        auto* minimize = new QSocketNotifier(minimizePipe[0], QSocketNotifier::Read, &window);
        QObject::connect(minimize, &QSocketNotifier::activated, &window, [&window] {
            char byte;
            [[maybe_unused]] const auto read = ::read(minimizePipe[0], &byte, 1);
            window.showMinimized();
            Say("minimized");
        });
        std::signal(SIGUSR1, AskToMinimize);
    }
    return app.exec();
}
