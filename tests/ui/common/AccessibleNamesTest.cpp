// What a screen reader hears: every input control of every window has a name, the label's text
// without its access-key mark where a label captions it.
#include "DateTime.h"
#include "Help.h"
#include "KeyRecorderWindow.h"
#include "MessageWindow.h"
#include "TaskListView.h"
#include "support/MainWindowHarness.h"
#include "support/TaskEditorHarness.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <map>

namespace {

// Supplies the help object that the recorder's constructor takes. Requests for help do nothing, so
// no viewer opens during the checks.
class NoHelp final : public core::Help {
public:
    void WinHelp(const std::string&, int, int) override {}
};

// Asks the accessibility interface, as a screen reader would, and not the widget's accessibleName
// property, so a name derived from a label or a button's text counts too. A widget without an
// interface gives an empty name, which CheckNames reports as a failure.
QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The casts accept subclasses: QAbstractButton takes in check boxes and radio buttons as well as
// push buttons. QAbstractItemView also takes in table headers, which CheckNames has to leave out
// itself.
bool IsInput(QWidget* widget) {
    return qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
           qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
           qobject_cast<QAbstractItemView*>(widget);
}

// Every input control among the window's children (a combo box's own popup list aside) is named,
// and the controls listed by object name carry exactly the names given.
void CheckNames(QWidget& window, const std::map<QString, QString>& expected) {
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Headers are not inputs of their own, a widget in another top-level window belongs to
        // that window's check, and the "qt_" prefix marks parts that Qt builds inside its own
        // widgets.
        if (!IsInput(widget) || qobject_cast<QHeaderView*>(widget) || widget->window() != &window ||
            widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString name = AccessibleName(widget);
        // An ampersand in the name means that the access-key mark was not removed. The first
        // failure ends CheckNames, but the calling test goes on.
        QVERIFY2(
            !name.isEmpty() && !name.contains(QLatin1Char('&')),
            qPrintable(QStringLiteral("%1 (%2) is named \"%3\"")
                           .arg(widget->objectName(),
                                QString::fromLatin1(widget->metaObject()->className()), name)));
    }
    for (const auto& [object, name] : expected) {
        auto* widget = window.findChild<QWidget*>(object);
        // A listed control that no longer exists under its object name fails here and is not
        // passed over.
        QVERIFY2(widget, qPrintable(object));
        // On AT-SPI a combo box reports its current item as its name; ours is its own.
        if (qobject_cast<QComboBox*>(widget))
            QCOMPARE(widget->accessibleName(), name);
        else
            QCOMPARE(AccessibleName(widget), name);
    }
}

// Each label that captions a field is that field's buddy.
void CheckBuddies(QWidget& window, const std::map<QString, QString>& labelToField) {
    for (const auto& [label, field] : labelToField) {
        auto* caption = window.findChild<QLabel*>(label);
        // Two faults end up here, a label that is not found and one without a buddy; both are
        // reported by the label's object name.
        QVERIFY2(caption && caption->buddy(), qPrintable(label));
        QCOMPARE(caption->buddy()->objectName(), field);
    }
}

} // namespace

class AccessibleNamesTest : public QObject {
    Q_OBJECT
private slots:
    void theEditorsControls() {
        testing_support::TaskEditorHarness editor;
        ui::TaskEditorDialog& dialog = editor.dialog;
        dialog.NewTask();
        // Only the controls listed must match word for word; the dialog's other inputs need just
        // some name without a mark.
        CheckNames(dialog, {{"txtTask", "Task Name"},
                            {"optProgram", "Run program through command line"},
                            {"txtCmdLine", "Command line"},
                            {"txtMsg", "Message"},
                            {"txtWindow", "Window title"},
                            {"txtKeys", "Keys"},
                            {"txtHH", "Run at hour"},
                            {"cboDayInMonth2", "Yearly on day"},
                            {"chkThursday", "Thursday"}});
        // A right name does not show where it came from, so the link from label to field is
        // checked separately.
        CheckBuddies(dialog, {{"Label5", "txtTask"}, {"Label2", "txtHH"}});
    }

    void theMainWindowsControls() {
        testing_support::MainWindowHarness harness;
        harness.LoadAndShow();
        CheckNames(*harness.window, {{"lstvwTask", "Task List"}, {"cboViewType", "View type"}});
        // Both views are checked, whichever one the window is showing. The casts give the list a
        // single element type.
        for (QAbstractItemView* view :
             {static_cast<QAbstractItemView*>(harness.window->taskView->iconView()),
              static_cast<QAbstractItemView*>(harness.window->taskView->detailView())})
            QCOMPARE(AccessibleName(view), QStringLiteral("Task List"));
    }

    void theRecordersAndMessageCentersControls() {
        NoHelp help;
        // Neither this window nor the message window below is shown, so their names have to be in
        // place from construction.
        ui::KeyRecorderWindow recorder(help);
        CheckNames(recorder, {{"txtKeys", "Key(s) to be sent"}});
        CheckBuddies(recorder, {{"lblKeys", "txtKeys"}});
        ui::MessageWindow messages;
        CheckNames(messages, {{"lstMsg", "Messages"}});
    }
};

int main(int argc, char* argv[]) {
    // RunWindowTest runs the test class, and its result becomes the exit code of the process.
    return testing_support::RunWindowTest<AccessibleNamesTest>(argc, argv);
}

#include "AccessibleNamesTest.moc"
