#pragma once

class QString;
class QWidget;

namespace ui {

// What a screen reader reads of a control that no visible label names: the caption, both as the
// control's name and as a label tied to it. On AT-SPI a combo box is named by its current value
// and read with the labels tied to it; a hidden label takes no place and paints nothing.
void CaptionForReaders(QWidget& field, const QString& caption);

// Plain top-level windows read as frames named by their titles rather than as anonymous panes.
// Once, after the application exists and before the first window is made.
void ExposeWindowsAsFrames();

} // namespace ui
