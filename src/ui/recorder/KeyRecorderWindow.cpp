#include "KeyRecorderWindow.h"

#include "DesignUnits.h"
#include "Help.h"
#include "KeyRecorder.h"
#include "VirtualKey.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace ui {

namespace {

const QString kLegend = QStringLiteral("LEGEND: +=Shift, ^=Ctrl, %=Alt, {+}=+, {^}=^, {%}=%, "
                                       "{~}=~, {{}={, {}}=}, {[}=[, {]}=], {(}=(, {)}=)");

// Control characters in the keys (a bare carriage return after ^ or %) shown as visible
// pictures, so the box never breaks a line the keys do not have.
QString Visible(const QString& keys) {
    QString shown = keys;
    for (QChar& c : shown) {
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7F)
            c = QChar(0x2421);
    }
    return shown;
}

} // namespace

KeyRecorderWindow::KeyRecorderWindow(core::Help& help, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), help_(help) {
    setWindowTitle(QStringLiteral("Key Macro Recorder"));

    keysLabel_ = new QLabel(QStringLiteral("Key(s) to be sent :"), this);
    keysLabel_->setObjectName(QStringLiteral("lblKeys"));
    keysLabel_->setFont(DesignFont(8.25, FontWeight::Bold));
    keysLabel_->setGeometry(Pixels(120), Pixels(240),
                            std::max(Pixels(1572), keysLabel_->sizeHint().width()),
                            std::max(Pixels(252), keysLabel_->sizeHint().height()));

    // Neither button takes the focus, nor is default or cancel: every key is the recorder's.
    helpButton_ = new QPushButton(QStringLiteral("Help"), this);
    helpButton_->setObjectName(QStringLiteral("cmdHelp"));
    stopButton_ = new QPushButton(QStringLiteral("Stop Record"), this);
    stopButton_->setObjectName(QStringLiteral("cmdStop"));
    for (QPushButton* button : {helpButton_, stopButton_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
    helpButton_->setGeometry(Pixels(4440), Pixels(120), Pixels(1215), Pixels(375));
    stopButton_->setGeometry(Pixels(6000), Pixels(120), Pixels(1215), Pixels(375));
    connect(helpButton_, &QPushButton::clicked, this,
            [this] { help_.WinHelp("Quibex.HLP", core::kHelpContext, 1001); });
    connect(stopButton_, &QPushButton::clicked, this, &QDialog::accept);
    // Neither button takes the focus, so the one key that stops is said where Stop Record is.
    const QString stopKey =
        QStringLiteral("Ends the recording and keeps its keys. Key: Pause/Break (with Ctrl or "
                       "Alt held, Pause/Break is recorded instead).");
    stopButton_->setToolTip(stopKey);
    stopButton_->setAccessibleDescription(stopKey);

    keysEdit_ = new QPlainTextEdit(this);
    keysEdit_->setObjectName(QStringLiteral("txtKeys"));
    keysEdit_->setReadOnly(true);
    // Selectable by keyboard so that the caret shows; the keys themselves never reach it.
    keysEdit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    keysEdit_->setAttribute(Qt::WA_InputMethodEnabled, false);
    keysEdit_->setFocusPolicy(Qt::ClickFocus);
    keysEdit_->setTabChangesFocus(false);
    keysEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    keysEdit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    keysEdit_->setWordWrapMode(QTextOption::WrapAnywhere);
    keysEdit_->setGeometry(Pixels(120), Pixels(600), Pixels(7095), Pixels(1215));
    caretWidth_ = keysEdit_->cursorWidth();
    keysLabel_->setBuddy(keysEdit_);
    keysEdit_->setAccessibleName(QStringLiteral("Key(s) to be sent"));

    legend_ = new QLabel(kLegend, this);
    legend_->setObjectName(QStringLiteral("Label1"));
    legend_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    legend_->setWordWrap(true);
    // No indent beside the border: the design measured its text to the border.
    legend_->setIndent(0);
    const int legendWidth = Pixels(7095);
    const int legendHeight = std::max(Pixels(255), legend_->heightForWidth(legendWidth));
    legend_->setGeometry(Pixels(120), Pixels(2040), legendWidth, legendHeight);
    // The legend explains what the box shows: a reader reads it with the box.
    legend_->setBuddy(keysEdit_);

    // Every key is recorded, so a reader cannot reach the buttons by key: the recorder says
    // which key stops and where the help is.
    setAccessibleDescription(
        QStringLiteral("Every key pressed is recorded, Tab, Enter and Escape too. Pause/Break "
                       "ends the recording and keeps its keys. The Help button takes no key; "
                       "F1 in the task editor opens the same help, whose page Recording keys "
                       "tells how to record."));
    helpButton_->setAccessibleDescription(
        QStringLiteral("Opens the help page on recording keys. No key reaches it, since every "
                       "key is recorded; F1 in the task editor opens the help too."));

    // The design size, taller where the system's font wraps the legend onto more lines.
    setFixedSize(Pixels(7335),
                 std::max(Pixels(2460), legend_->geometry().bottom() + 1 + Pixels(120)));

    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

std::optional<QString> KeyRecorderWindow::Record(QWidget* owner) {
    // The owner only carries the recorder on screen; whoever made it keeps owning it.
    winId();
    windowHandle()->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
    keys_.clear();
    keysEdit_->clear();
    ShowCaret();
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    move(origin + QPoint(Pixels(2595), Pixels(1455)));
    keysEdit_->setFocus();
    if (exec() == QDialog::Accepted)
        return keys_;
    return std::nullopt;
}

bool KeyRecorderWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (core::StopsRecording(VirtualKeyCode(press->key(), press->modifiers()),
                                 ShiftState(press->modifiers()))) {
            stopButton_->click();
            return true;
        }
        HideCaret();
        if (const std::optional<int> code = CharacterCode(*press))
            Append(core::RecordCharacter(*code));
        return true;
    }
    case QEvent::KeyRelease: {
        const auto* release = static_cast<QKeyEvent*>(event);
        if (!release->isAutoRepeat()) {
            if (const int keyCode = VirtualKeyCode(release->key(), release->modifiers()))
                Append(core::RecordKeyRelease(keyCode, ShiftState(release->modifiers())));
        }
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void KeyRecorderWindow::keyPressEvent(QKeyEvent* event) {
    // Never QDialog's: Escape would close the recorder and Enter press a button.
    event->accept();
}

void KeyRecorderWindow::closeEvent(QCloseEvent* event) {
    ShowCaret();
    QDialog::closeEvent(event);
}

void KeyRecorderWindow::Append(const std::string& piece) {
    if (piece.empty())
        return;
    const QString text = QString::fromStdString(piece);
    keys_ += text;
    keysEdit_->moveCursor(QTextCursor::End);
    keysEdit_->insertPlainText(Visible(text));
    keysEdit_->ensureCursorVisible();
}

void KeyRecorderWindow::HideCaret() {
    keysEdit_->setCursorWidth(0);
}

void KeyRecorderWindow::ShowCaret() {
    keysEdit_->setCursorWidth(caretWidth_);
}

} // namespace ui
