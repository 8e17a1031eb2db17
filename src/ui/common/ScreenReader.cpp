#include "ScreenReader.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>

namespace ui {

void CaptionForReaders(QWidget& field, const QString& caption) {
    field.setAccessibleName(caption);
    auto* label = new QLabel(caption, field.parentWidget());
    label->setBuddy(&field);
    label->setGeometry(field.x(), field.y(), 0, 0);
    label->hide();
    // The list that drops down is read under the same caption.
    if (auto* combo = qobject_cast<QComboBox*>(&field))
        combo->view()->setAccessibleName(caption);
}

namespace {

// Asked for the class names of a widget from its own upwards: "QWidget" is reached only by a
// widget that no other interface claimed, such as a window of ours that is a plain QWidget.
QAccessibleInterface* WindowAsFrame(const QString& className, QObject* object) {
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (!widget->isWindow() || widget->windowType() != Qt::Window)
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void ExposeWindowsAsFrames() {
    QAccessible::installFactory(WindowAsFrame);
}

} // namespace ui
