#include "AboutBox.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace ui {

namespace {

constexpr int Twips(int twips) {
    return (twips + 7) / 15;
}

QFont SansFont(qreal points, const QString& family = QStringLiteral("Sans Serif")) {
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// The design place, grown where the system's font needs more room than the design gave.
void PlaceLabel(QLabel* label, int left, int top, int width, int height) {
    const QSize hint = label->sizeHint();
    label->setGeometry(Twips(left), Twips(top), std::max(Twips(width), hint.width()),
                       std::max(Twips(height), hint.height()));
}

} // namespace

void AboutBox::Show(QWidget* owner) {
    // Guarded: the owner may be destroyed while the box is up, and takes the box with it.
    QPointer<AboutBox> box = new AboutBox(owner);
    box->CentreOnScreen();
    box->exec();
    delete box.data();
}

AboutBox::AboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(Twips(4320), Twips(3585));

    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));

    imgIcon_ = new QLabel(this);
    imgIcon_->setObjectName(QStringLiteral("imgIcon"));
    imgIcon_->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    imgIcon_->setGeometry(Twips(240), Twips(120), Twips(480), Twips(480));
    imgIcon_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    label1_ = new QLabel(QStringLiteral("Quibex Task Scheduler"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setFont(SansFont(12, QStringLiteral("Arial")));
    label1_->setPalette(blue);
    PlaceLabel(label1_, 960, 120, 2895, 255);

    label2_ = new QLabel(QStringLiteral("Version 1.0"), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setFont(SansFont(8.25));
    label2_->setPalette(blue);
    PlaceLabel(label2_, 960, 480, 2655, 255);

    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setGeometry(Twips(1680), Twips(3000), Twips(852), Twips(372));
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::CentreOnScreen() {
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // The frame counts as part of the box where the window system already knows it.
    winId();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize outer = size().grownBy(frame);
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

} // namespace ui
