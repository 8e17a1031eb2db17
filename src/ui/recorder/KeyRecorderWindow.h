#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace core {
class Help;
}

namespace ui {

// The key recorder (frmRecorder): records the keys the user presses into the send-keys notation.
class KeyRecorderWindow final : public QDialog {
    Q_OBJECT
public:
    explicit KeyRecorderWindow(core::Help& help, QWidget* owner = nullptr);

    // Empties the keys, shows the recorder modally over the owner and returns the recorded
    // text after Stop Record (also an empty one), nothing after any other close.
    std::optional<QString> Record(QWidget* owner);

    // The keys recorded so far, exactly as they will be sent.
    const QString& keys() const { return keys_; }

    QLabel* keysLabel() const { return keysLabel_; }
    QPushButton* helpButton() const { return helpButton_; }
    QPushButton* stopButton() const { return stopButton_; }
    QPlainTextEdit* keysEdit() const { return keysEdit_; }
    QLabel* legend() const { return legend_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Append(const std::string& piece);
    void HideCaret();
    void ShowCaret();

    core::Help& help_;
    QString keys_;
    QLabel* keysLabel_;
    QPushButton* helpButton_;
    QPushButton* stopButton_;
    QPlainTextEdit* keysEdit_;
    QLabel* legend_;
    int caretWidth_;
};

} // namespace ui
