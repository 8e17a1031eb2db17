// A window that writes every key event it receives to stdout, one line each, for the keyboard
// tests: "ready <window id>" once it is on screen, "activated" / "deactivated", and
// "press|release <Qt key in hex> <modifiers SCA or -> <text as UTF-8 hex or ->".
// Usage: x11_key_receiver <title> [x y]
// On X11 unless QUIBEX_RECEIVER_PLATFORM names another Qt platform ("wayland"); with
// QUIBEX_RECEIVER_CLOSE_ON_F12 set the window closes at an F12 press.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

void Say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class ReceiverWindow : public QWidget {
public:
    ReceiverWindow() {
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
            Say("activated");
            break;
        case QEvent::WindowDeactivate:
            Say("deactivated");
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
            Say("ready " + QByteArray::number(quint64(winId())));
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
        Say((key->type() == QEvent::KeyPress ? "press " : "release ") +
            QByteArray::number(key->key(), 16) + ' ' + (modifiers.isEmpty() ? "-" : modifiers) +
            ' ' + (text.isEmpty() ? QByteArray("-") : text.toHex()));
        if (key->type() == QEvent::KeyPress && !key->text().isEmpty() &&
            key->text().at(0).isPrint())
            typed_->setText(typed_->text() + key->text());
    }

    QLabel* typed_;
};

} // namespace

int main(int argc, char** argv) {
    const QByteArray platform = qgetenv("QUIBEX_RECEIVER_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("xcb") : platform);
    QApplication app(argc, argv);
    ReceiverWindow window;
    window.setWindowTitle(argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("Key Receiver"));
    window.resize(480, 160);
    if (argc > 3)
        window.move(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt());
    window.show();
    return app.exec();
}
