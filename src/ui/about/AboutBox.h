#pragma once

#include <QColor>
#include <QDialog>
#include <QPalette>

class QLabel;
class QPushButton;

namespace ui {

class DesignFrame;

// The about box (frmAbout): the product's name and version under the program's icon.
class AboutBox final : public QDialog {
    Q_OBJECT
public:
    // Creates the box, centres it on the screen, shows it modally and destroys it again.
    static void Show(QWidget* owner);

    explicit AboutBox(QWidget* owner = nullptr);

    // The texts' colour on a window of that palette: blue where it reads (a contrast of 4.5:1),
    // else the palette's link colour where that reads, else its window text colour.
    static QColor TitleColour(const QPalette& palette);

    // The load step: the box to the centre of its screen, keeping its size.
    void CentreOnScreen();

    QLabel* icon() const { return icon_; }
    QLabel* productLabel() const { return productLabel_; }
    QLabel* versionLabel() const { return versionLabel_; }
    QPushButton* okButton() const { return okButton_; }

private:
    QLabel* icon_;
    QLabel* productLabel_;
    QLabel* versionLabel_;
    QPushButton* okButton_;
    DesignFrame* frame_;
};

} // namespace ui
