#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ui {

// frmAbout: the product's name and version under the program's icon.
class AboutBox final : public QDialog {
    Q_OBJECT
public:
    // Creates the box, centres it on the screen, shows it modally and destroys it again.
    static void Show(QWidget* owner);

    explicit AboutBox(QWidget* owner = nullptr);

    // The load step: the box to the centre of its screen, keeping its size.
    void CentreOnScreen();

    QLabel* imgIcon() const { return imgIcon_; }
    QLabel* label1() const { return label1_; }
    QLabel* label2() const { return label2_; }
    QPushButton* cmdOK() const { return cmdOK_; }

private:
    QLabel* imgIcon_;
    QLabel* label1_;
    QLabel* label2_;
    QPushButton* cmdOK_;
};

} // namespace ui
