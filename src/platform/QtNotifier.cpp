/*
 * Shows warnings, questions, information and error reports as modal Qt message boxes. Each box
 * lives on its caller's stack, is filled by Prepare and goes to Run, which blocks in a nested
 * event loop until it closes. Meanwhile open_ lists it, so that EndBoxes, called from inside that
 * loop, can close it. Once ending_ is set, Run prints the text instead.
 */
#include "QtNotifier.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

const QString kTitle = QStringLiteral("Quibex");

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void Prepare(QMessageBox& box, QMessageBox::Icon icon, const std::string& prompt) {
    box.setWindowTitle(kTitle);
    box.setIcon(icon);
    // Task names and error texts are shown as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(Text(prompt));
    // So that a report can be copied into a question or a search.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

} // namespace

void QtNotifier::Tell(const QMessageBox& box) {
    const QByteArray text = box.text().toUtf8();
    std::fprintf(stderr, "quibex: %s\n", text.constData());
    std::fflush(stderr);
}

// A box shows the normal pointer even while the hourglass is up.
int QtNotifier::Run(QMessageBox& box) {
    if (ending_) {
        Tell(box);
        return QMessageBox::Cancel;
    }
    // Taken before the arrow is pushed: override cursors form a stack, and only a push made here
    // may be popped below.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    open_.push_back(&box);
    const int result = box.exec();
    // The caller destroys the box soon after, so its pointer must not stay in the list.
    std::erase(open_, &box);
    if (busy)
        QApplication::restoreOverrideCursor();
    return result;
}

void QtNotifier::EndBoxes() {
    ending_ = true;
    // done() makes the nested loop in exec() quit, but Run erases its entry only after control
    // returns there, so open_ keeps its size during this walk.
    for (QMessageBox* box : open_) {
        Tell(*box);
        box->done(QMessageBox::Cancel);
    }
}

QWidget* QtNotifier::parent() const {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return parent_ ? parent_() : nullptr;
}

void QtNotifier::ShowWarning(const std::string& prompt) {
    QMessageBox box(parent());
    Prepare(box, QMessageBox::Warning, prompt);
    box.setStandardButtons(QMessageBox::Ok);
    Run(box);
}

bool QtNotifier::AskYesNo(const std::string& prompt) {
    QMessageBox box(parent());
    Prepare(box, QMessageBox::Question, prompt);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    Run(box);
    // A box never shown, or closed by EndBoxes, has no clicked button; null differs from the Yes
    // button, so the answer is false.
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

void QtNotifier::ReportError(const core::Error& error) {
    // The report breaks its line with a lone carriage return; the box needs a line feed to
    // show that break.
    std::string prompt = core::ComposeErrorReport(error);
    for (char& c : prompt)
        if (c == '\r')
            c = '\n';
    QMessageBox box(parent());
    Prepare(box, QMessageBox::Critical, prompt);
    box.setStandardButtons(QMessageBox::Ok);
    // Stays null when the error names no help file, and the loop below then runs once.
    QAbstractButton* help = nullptr;
    if (!error.helpFile.empty()) {
        help = box.addButton(QMessageBox::Help);
        box.setProperty("helpFile", Text(error.helpFile));
        box.setProperty("helpContext", error.helpContext);
    }
    for (;;) {
        Run(box);
        if (!help || box.clickedButton() != help)
            break;
        if (helpOpener_)
            helpOpener_(error.helpFile, error.helpContext);
    }
}

void QtNotifier::ShowInformation(const std::string& prompt) {
    QMessageBox box(parent());
    Prepare(box, QMessageBox::Information, prompt);
    box.setStandardButtons(QMessageBox::Ok);
    Run(box);
}

} // namespace platform
