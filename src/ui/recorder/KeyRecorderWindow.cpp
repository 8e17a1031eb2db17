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

    lblKeys_ = new QLabel(QStringLiteral("Key(s) to be sent :"), this);
    lblKeys_->setObjectName(QStringLiteral("lblKeys"));
    lblKeys_->setFont(DesignFont(8.25, true));
    lblKeys_->setGeometry(Pixels(120), Pixels(240),
                          std::max(Pixels(1572), lblKeys_->sizeHint().width()),
                          std::max(Pixels(252), lblKeys_->sizeHint().height()));

    // Neither button takes the focus, nor is default or cancel: every key is the recorder's.
    cmdHelp_ = new QPushButton(QStringLiteral("Help"), this);
    cmdHelp_->setObjectName(QStringLiteral("cmdHelp"));
    cmdStop_ = new QPushButton(QStringLiteral("Stop Record"), this);
    cmdStop_->setObjectName(QStringLiteral("cmdStop"));
    for (QPushButton* button : {cmdHelp_, cmdStop_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
    cmdHelp_->setGeometry(Pixels(4440), Pixels(120), Pixels(1215), Pixels(375));
    cmdStop_->setGeometry(Pixels(6000), Pixels(120), Pixels(1215), Pixels(375));
    connect(cmdHelp_, &QPushButton::clicked, this,
            [this] { help_.WinHelp("Quibex.HLP", core::kHelpContext, 1001); });
    connect(cmdStop_, &QPushButton::clicked, this, &QDialog::accept);

    txtKeys_ = new QPlainTextEdit(this);
    txtKeys_->setObjectName(QStringLiteral("txtKeys"));
    txtKeys_->setReadOnly(true);
    // Selectable by keyboard so that the caret shows; the keys themselves never reach it.
    txtKeys_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtKeys_->setAttribute(Qt::WA_InputMethodEnabled, false);
    txtKeys_->setFocusPolicy(Qt::ClickFocus);
    txtKeys_->setTabChangesFocus(false);
    txtKeys_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtKeys_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtKeys_->setWordWrapMode(QTextOption::WrapAnywhere);
    txtKeys_->setGeometry(Pixels(120), Pixels(600), Pixels(7095), Pixels(1215));
    caretWidth_ = txtKeys_->cursorWidth();
    lblKeys_->setBuddy(txtKeys_);
    txtKeys_->setAccessibleName(QStringLiteral("Key(s) to be sent"));

    legend_ = new QLabel(kLegend, this);
    legend_->setObjectName(QStringLiteral("Label1"));
    legend_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    legend_->setWordWrap(true);
    const int legendWidth = Pixels(7095);
    const int legendHeight = std::max(Pixels(255), legend_->heightForWidth(legendWidth));
    legend_->setGeometry(Pixels(120), Pixels(2040), legendWidth, legendHeight);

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
    txtKeys_->clear();
    ShowCaret();
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    move(origin + QPoint(Pixels(2595), Pixels(1455)));
    txtKeys_->setFocus();
    if (exec() == QDialog::Accepted)
        return keys_;
    return std::nullopt;
}

bool KeyRecorderWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* press = static_cast<QKeyEvent*>(event);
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
    txtKeys_->moveCursor(QTextCursor::End);
    txtKeys_->insertPlainText(Visible(text));
    txtKeys_->ensureCursorVisible();
}

void KeyRecorderWindow::HideCaret() {
    txtKeys_->setCursorWidth(0);
}

void KeyRecorderWindow::ShowCaret() {
    txtKeys_->setCursorWidth(caretWidth_);
}

} // namespace ui
