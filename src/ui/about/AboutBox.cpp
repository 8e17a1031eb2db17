#include "AboutBox.h"

#include "Contrast.h"
#include "DesignUnits.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace ui {

namespace {

// The box's outer size: 4320 x 3585 twips.
constexpr QSize kDesignFrameSize = PixelSize(4320, 3585);

core::Rgb ToRgb(const QColor& colour) {
    return {colour.red(), colour.green(), colour.blue()};
}

// The design place, grown where the system's font needs more room than the design gave.
void PlaceLabel(QLabel* label, int left, int top, int width, int height) {
    const QSize hint = label->sizeHint();
    label->setGeometry(Pixels(left), Pixels(top), std::max(Pixels(width), hint.width()),
                       std::max(Pixels(height), hint.height()));
}

} // namespace

QColor AboutBox::TitleColour(const QPalette& palette) {
    const core::Rgb chosen = core::ReadableTextColour(
        {0, 0, 255}, ToRgb(palette.color(QPalette::Link)),
        ToRgb(palette.color(QPalette::WindowText)), ToRgb(palette.color(QPalette::Window)));
    return QColor(chosen.red, chosen.green, chosen.blue);
}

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
    // Centred again once framed: the frame may have grown to hold the OK button.
    frame_ = new DesignFrame(*this, kDesignFrameSize, DesignFrame::Sizing::Fixed,
                             [this] { CentreOnScreen(); });

    // Blue, unless the window's colour leaves it unreadable.
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, TitleColour(palette()));

    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("imgIcon"));
    icon_->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    icon_->setGeometry(PixelRect(240, 120, 480, 480));
    icon_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    productLabel_ = new QLabel(QStringLiteral("Quibex Task Scheduler"), this);
    productLabel_->setObjectName(QStringLiteral("Label1"));
    productLabel_->setFont(DesignFont(12, FontWeight::Bold));
    productLabel_->setPalette(blue);
    PlaceLabel(productLabel_, 960, 120, 2895, 255);

    versionLabel_ = new QLabel(QStringLiteral("Version 1.0"), this);
    versionLabel_->setObjectName(QStringLiteral("Label2"));
    versionLabel_->setFont(DesignFont(8.25, FontWeight::Bold));
    versionLabel_->setPalette(blue);
    PlaceLabel(versionLabel_, 960, 480, 2655, 255);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("cmdOK"));
    okButton_->setGeometry(PixelRect(1680, 3000, 852, 372));
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::CentreOnScreen() {
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A top-level window's place is its frame's. Until the window manager has framed the box,
    // its client holds the whole outer size.
    move(CentredFrame(screen->geometry(),
                      frame_->fitted() ? frame_->outer() : frameGeometry().size()));
}

} // namespace ui
