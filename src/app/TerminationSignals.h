#pragma once

#include <QObject>

class QSocketNotifier;

namespace app {

// From the first line of main on, SIGTERM, SIGINT and SIGHUP are caught and kept until an event
// loop runs; the program then ends the ordinary way, after whatever it has to save.
void CatchTerminationSignals();

// The caught signals reach the event loop as the signal received(), so that they close the main
// window the ordinary way and the close sequence saves what it saves. One instance.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void Drain();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace app
