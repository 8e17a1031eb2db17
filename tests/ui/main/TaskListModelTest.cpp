/*
 * Runs Qt tests on the task list as the user sees it: a test changes a core::TaskList and then
 * checks what TaskListModel reports for it, or what TaskListView does with its selection, header
 * and accessible items. Objects are built in the order notifier, list, model or view, since the
 * later one is given the earlier one and so has to be destroyed first. A slot ending in _data
 * fills a table, and the slot of the same name runs once per row of it. main creates the
 * application before the tests, because widgets, icons and styles need one.
 */
#include "TaskListModel.h"
#include "DateTime.h"
#include "TaskListView.h"
#include "TaskToolTip.h"
#include "TypeIcons.h"
#include "DesignUnits.h"
#include "support/FakeNotifier.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>


using testing_support::FakeNotifier;
using ui::TaskListModel;

namespace {

// Fields follow the column order: name, schedule, run day, run time, type, detail, last run,
// status. Run day and last run are empty here, which the accessible description test relies on.
core::TaskEntry Entry(std::string name, std::string type = "Program") {
    return {std::move(name), "Daily", "", "9:05AM", std::move(type), "detail", "", "New"};
}

// QIcon has no comparison of its own, so both are rendered at the given size and their pixels
// compared.
bool SamePicture(const QIcon& a, const QIcon& b, int size) {
    return a.pixmap(size, size).toImage() == b.pixmap(size, size).toImage();
}

// A style whose header captions want more room than the default one's.
class WideHeaderMargins final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_HeaderMargin)
            return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

// Q_OBJECT in a source file needs the generated moc file included at the end. Qt Test runs the
// private slots as tests.
class TaskListModelTest : public QObject {
    Q_OBJECT

private slots:
    void modelTesterFollowsEveryChange() {
        FakeNotifier notifier;
        core::TaskList list(notifier);
        TaskListModel model(list);
        // The tester checks the model's consistency on the signals it sends and reports a breach
        // as a failure of this test, so it has to exist before the first change.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setIcons(ui::TypeIcons());
        for (const char* name : {"a", "b", "c"})
            list.InsertTask(Entry(name));
        list.AddTask({"d", "Hourly", "", "1:00AM", "Message", "hello"});
        // The rows are a, b, c, d. Row 1 becomes B and is removed, leaving a, c, d; removing row 2
        // takes the last one, leaving a and c. So a middle and an end row are both covered.
        list.SetCurrent(1);
        list.ChangeTask({"B", "Weekly", "Friday", "2:00PM", "Keyboard", "x"});
        list.Remove(1);
        list.Remove(2);
        model.beginBulkInsert();
        for (const char* name : {"e", "f"})
            list.InsertTask(Entry(name));
        model.endBulkInsert();
        while (!list.empty())
            list.Remove(0);
        QCOMPARE(model.rowCount(), 0);
    }

    void rowsAreTheEntriesAndColumnsTheirEightTexts_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("text");
        QTest::newRow("Task") << int(TaskListModel::Name) << "Task"
                              << "Save work";
        QTest::newRow("Schedule") << int(TaskListModel::Schedule) << "Schedule"
                                  << "Every month";
        QTest::newRow("Run Day") << int(TaskListModel::RunDay) << "Run Day"
                                 << "1st,Last day";
        QTest::newRow("Run Time") << int(TaskListModel::RunTime) << "Run Time"
                                  << "9:05AM";
        QTest::newRow("Type") << int(TaskListModel::Type) << "Type"
                              << "Keyboard";
        // The separator is a control character; the list shows a marker instead.
        QTest::newRow("Task Detail") << int(TaskListModel::Detail) << "Task Detail"
                                     << QString::fromUtf8("Active Window \u25B8 ^s");
        QTest::newRow("Last Run") << int(TaskListModel::LastRun) << "Last Run"
                                  << "12/20/2026 2:58:42 AM";
        QTest::newRow("Run Status") << int(TaskListModel::Status) << "Run Status"
                                    << "Successful";
    }

    void rowsAreTheEntriesAndColumnsTheirEightTexts() {
        QFETCH(int, column);
        QFETCH(QString, header);
        QFETCH(QString, text);
        FakeNotifier notifier;
        core::TaskList list(notifier);
        TaskListModel model(list);
        // This entry takes row 0, so the checks read row 1 and would catch a model that ignores
        // the row.
        list.InsertTask(Entry("before"));
        list.InsertTask({"Save work", "Every month", "1st,Last day", "9:05AM", "Keyboard",
                         std::string("Active Window") + core::kKeyboardSeparator + "^s",
                         "12/20/2026 2:58:42 AM", "Successful"});
        QCOMPARE(model.columnCount(), int(TaskListModel::ColumnCount));
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), header);
        QCOMPARE(model.data(model.index(1, column)).toString(), text);
    }

    void textsBeyondAsciiAreShownFromTheirUtf8Bytes() {
        FakeNotifier notifier;
        core::TaskList list(notifier);
        TaskListModel model(list);
        // The name holds a character of two bytes and one of three; reading the bytes one by one
        // would show five characters in their place.
        list.InsertTask(Entry("Caf\xC3\xA9 \xE2\x82\xAC"));
        QCOMPARE(model.data(model.index(0, 0)).toString(), QString::fromUtf8("Café €"));
    }

    // A text of megabytes is shown cut to its first thousand characters and an ellipsis, and
    // never half a character; the entry keeps every byte.
    void longTextsAreShownCut_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("shown");
        const QString ellipsis(QChar(0x2026));
        // At 1000 characters nothing is cut and no ellipsis is added; at 1001 the last one gives
        // way to it.
        QTest::newRow("exactly the display length")
            << QByteArray(1000, 'a') << QString(1000, QChar('a'));
        QTest::newRow("one more") << QByteArray(1001, 'a') << QString(1000, QChar('a')) + ellipsis;
        QTest::newRow("five megabytes")
            << QByteArray(5 << 20, 'b') << QString(1000, QChar('b')) + ellipsis;
        // The limit counts UTF-16 units and not bytes: 3000 characters in 6000 bytes show as 1000,
        // which come from the first 2000 bytes.
        QTest::newRow("two-byte characters")
            << QByteArray("\xC3\xA9").repeated(3000) << QString(1000, QChar(0xE9)) + ellipsis;
        // 999 units, then a character of two: it is left out whole.
        QTest::newRow("a pair of surrogates at the cut")
            << QByteArray(999, 'c') + QByteArray("\xF0\x9F\x98\x80").repeated(2)
            << QString(999, QChar('c')) + ellipsis;
    }
    void longTextsAreShownCut() {
        QFETCH(QByteArray, text);
        QFETCH(QString, shown);
        FakeNotifier notifier;
        core::TaskList list(notifier);
        TaskListModel model(list);
        list.InsertTask(
            {text.toStdString(), "Daily", "", "9:05AM", "Message", text.toStdString(), "", "New"});
        for (const int column : {int(TaskListModel::Name), int(TaskListModel::Detail)}) {
            QCOMPARE(model.data(model.index(0, column)).toString(), shown);
            QCOMPARE(model.data(model.index(0, column), Qt::ToolTipRole).toString(), shown);
        }
        QCOMPARE(list.at(0).detail, text.toStdString());

        // The tooltip says why the last attempt failed, however long the reason.
        core::TaskEntry failed = list.at(0).ToEntry();
        failed.status = "Unsuccessful";
        const std::string reason = text.toStdString();
        // The texts hold no line breaks, so splitting gives the lines of the tooltip itself. The
        // reason is passed by pointer and is cut by the same rule as the cells.
        const QStringList tip =
            ui::TaskToolTip(failed, core::MakeMoment(2026, 12, 21, 8, 0, 0), &reason).split('\n');
        QCOMPARE(tip.size(), 2);
        QCOMPARE(tip[1], "Last attempt failed: " + shown);
    }

    void eachEntryShowsItsTypeIcon_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("imageIndex");
        // The numbers are positions in the array from ui::TypeIcons. Matching is exact, so
        // "program" in lower case gets the blank at 0 and not picture 2.
        QTest::newRow("Message") << "Message" << 1;
        QTest::newRow("Program") << "Program" << 2;
        QTest::newRow("Keyboard") << "Keyboard" << 3;
        QTest::newRow("other text: the blank") << "Batch" << 0;
        QTest::newRow("other case: the blank") << "program" << 0;
    }

    void eachEntryShowsItsTypeIcon() {
        QFETCH(QString, type);
        QFETCH(int, imageIndex);
        FakeNotifier notifier;
        core::TaskList list(notifier);
        TaskListModel model(list);
        const auto icons = ui::TypeIcons();
        model.setIcons(icons);
        list.InsertTask(Entry("task", type.toStdString()));
        const QIcon shown = model.data(model.index(0, 0), Qt::DecorationRole).value<QIcon>();
        QVERIFY(!shown.isNull());
        // 32 and 16 are sizes the icons carry; 24 lies between them and has to be derived.
        for (const int size : {32, 16, 24})
            QVERIFY(SamePicture(shown, icons[imageIndex], size));
        // The picture belongs to the first column; the second answers with an invalid value, which
        // Qt draws as no icon.
        QVERIFY(!model.data(model.index(0, 1), Qt::DecorationRole).isValid());
    }

    void theTypeIconsDifferAndCarryBothSizes() {
        const auto icons = ui::TypeIcons();
        for (int i = 0; i < 4; ++i) {
            const QList<QSize> sizes = icons[i].availableSizes();
            QVERIFY(sizes.contains(QSize(32, 32)));
            QVERIFY(sizes.contains(QSize(16, 16)));
            for (int j = i + 1; j < 4; ++j)
                QVERIFY(!SamePicture(icons[i], icons[j], 32));
        }
        const QIcon program = ui::ProgramIcon();
        QVERIFY(program.availableSizes().contains(QSize(32, 32)));
        QVERIFY(program.availableSizes().contains(QSize(16, 16)));
        QVERIFY(!program.pixmap(32, 32).toImage().isNull());
    }

    // Each picture is drawn when first needed: what a size shows must not depend on which
    // sizes were asked for before it.
    void anIconShowsTheSamePicturesWhateverSizeWasAskedFirst() {
        // Three separate sets, so that each can be asked in its own order; the third, asked for
        // its sizes first, gives the pictures the others are compared with.
        const auto smallFirst = ui::TypeIcons();
        const auto largeFirst = ui::TypeIcons();
        const auto bothAtOnce = ui::TypeIcons();
        for (int i = 0; i < 4; ++i) {
            smallFirst[i].pixmap(16, 16);
            largeFirst[i].pixmap(32, 32);
            bothAtOnce[i].availableSizes();
            // The sizes lie below, on, between and above the two carried ones, 16 and 32; 17 is
            // just past the smaller.
            for (const int size : {8, 16, 17, 24, 32, 48}) {
                const QImage wanted = bothAtOnce[i].pixmap(size, size).toImage();
                QCOMPARE(smallFirst[i].pixmap(size, size).toImage(), wanted);
                QCOMPARE(largeFirst[i].pixmap(size, size).toImage(), wanted);
            }
            QImage painted(24, 24, QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined pixels, so both images are cleared before painting;
            // otherwise the comparison could fail on pixels the icon leaves alone.
            painted.fill(Qt::transparent);
            QPainter painter(&painted);
            // A fresh set is painted with no earlier request, to cover paint as the very first
            // use.
            ui::TypeIcons()[i].paint(&painter, QRect(0, 0, 24, 24));
            painter.end();
            QImage expected(24, 24, QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::transparent);
            QPainter expectedPainter(&expected);
            bothAtOnce[i].paint(&expectedPainter, QRect(0, 0, 24, 24));
            expectedPainter.end();
            QCOMPARE(painted, expected);
        }
    }

    void aChangeRepaintsItsRowAndKeepsTheIconOfAnUnknownType() {
        FakeNotifier notifier;
        core::TaskList list(notifier);
        TaskListModel model(list);
        const auto icons = ui::TypeIcons();
        model.setIcons(icons);
        list.InsertTask(Entry("a", "Program"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        list.ChangeTask({"a", "Daily", "", "9:05AM", "Batch", "x"});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex(), model.index(0, 0));
        QCOMPARE(changed[0][1].toModelIndex(), model.index(0, TaskListModel::ColumnCount - 1));
        const QIcon shown = model.data(model.index(0, 0), Qt::DecorationRole).value<QIcon>();
        // Batch has no picture of its own. Inserted anew it would get the blank at 0, but a
        // changed entry keeps the picture it had, here that of Program at 2.
        QVERIFY(SamePicture(shown, icons[2], 32));
    }

    // The details header measures its captions as drawn, not in bold as Qt's own does: it
    // must stand as high as Qt's own would, with its captions where Qt's own puts them.
    void theDetailsHeaderStandsAsQtsOwnWould() {
        for (const qreal points : {8.25, 9.75, 20.0}) {
            FakeNotifier notifier;
            core::TaskList list(notifier);
            ui::TaskListView view(list);
            QTreeView plain;
            // Both views show one model, so captions agree and a reset reaches both headers.
            plain.setModel(&view.model());
            QFont font = ui::DesignFont(points);
            view.setFont(font);
            plain.setFont(font);
            QHeaderView* ours = view.detailView()->header();
            QHeaderView* qts = plain.header();
            QCOMPARE(ours->sizeHint().height(), qts->sizeHint().height());
            QCOMPARE(ours->defaultAlignment(), qts->defaultAlignment());
            QCOMPARE(ours->count(), qts->count());
            for (int section = 0; section < ours->count(); ++section)
                QCOMPARE(ours->model()->headerData(section, Qt::Horizontal).toString(),
                         qts->model()->headerData(section, Qt::Horizontal).toString());
            // Measured once, the sizes still follow a later font and style.
            QFont larger = font;
            larger.setPointSizeF(points * 2);
            view.setFont(larger);
            plain.setFont(larger);
            QCOMPARE(ours->sizeHint().height(), qts->sizeHint().height());
            // Lives on the stack for one round of the loop, and setStyle does not take ownership.
            // Declared after the views, it is destroyed before them, hence both headers are given
            // back the default style at the end of the round.
            WideHeaderMargins wide;
            const int before = qts->sizeHint().height();
            ours->setStyle(&wide);
            qts->setStyle(&wide);
            // A reset of the list makes both headers ask again.
            view.model().beginBulkInsert();
            view.model().endBulkInsert();
            // Shows that the wider margin took effect; without it the next check could pass with
            // two headers that both kept their old height.
            QVERIFY(qts->sizeHint().height() > before);
            QCOMPARE(ours->sizeHint().height(), qts->sizeHint().height());
            ours->setStyle(nullptr);
            qts->setStyle(nullptr);
        }
    }

    void aBulkInsertReachesTheViewsAsOneReset() {
        FakeNotifier notifier;
        core::TaskList list(notifier);
        ui::TaskListView view(list);
        TaskListModel& model = view.model();
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.beginBulkInsert();
        for (const char* name : {"a", "b", "c"})
            list.InsertTask(Entry(name));
        model.endBulkInsert();
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), 3);
        // The last entry read is current and selected, in the views as well.
        QCOMPARE(view.selectionModel()->currentIndex().row(), 2);
        QVERIFY(view.selectionModel()->isRowSelected(2, {}));
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
    }

    void theIconStylesOfferAReaderOneItemPerEntry() {
        FakeNotifier notifier;
        core::TaskList list(notifier);
        ui::TaskListView view(list);
        view.setViewType(core::ViewType::List);
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(view.iconView());
        QVERIFY(shown);
        const auto names = [shown] {
            QStringList read;
            for (int i = 0; i < shown->childCount(); ++i)
                read << shown->child(i)->text(QAccessible::Name);
            return read;
        };
        for (const char* name : {"a", "b", "c"})
            list.InsertTask(Entry(name));
        QCOMPARE(names(), (QStringList{"a", "b", "c"}));
        // Fields that are empty, here run day and last run, are left out, and the name is not
        // repeated since it is given as the item's name.
        QCOMPARE(shown->child(1)->text(QAccessible::Description),
                 QStringLiteral("Schedule: Daily, Run Time: 9:05AM, Type: Program, "
                                "Task Detail: detail, Run Status: New"));
        QCOMPARE(shown->child(1)->parent(), shown);
        QCOMPARE(shown->indexOfChild(shown->child(1)), 1);

        // A reader keeps what it read of an item: the item of a row that moved is gone, not
        // standing for another entry.
        const QAccessible::Id first = QAccessible::uniqueId(shown->child(0));
        // The id is kept and not the interface pointer, since the object behind the pointer may be
        // deleted with the row. After the removal the old id finds nothing, although row 0 exists
        // again as b.
        list.Remove(0);
        QCOMPARE(QAccessible::accessibleInterface(first), nullptr);
        QCOMPARE(names(), (QStringList{"b", "c"}));
        list.InsertTask(Entry("d"));
        QCOMPARE(names(), (QStringList{"b", "c", "d"}));
    }

    void theListsCurrentEntryIsTheViewsAndBack() {
        FakeNotifier notifier;
        core::TaskList list(notifier);
        ui::TaskListView view(list);
        view.resize(400, 300);
        view.show();
        // The click below needs a laid-out view to compute the item's rectangle, so the test waits
        // until the window is shown.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QItemSelectionModel* selection = view.selectionModel();
        for (const char* name : {"a", "b", "c"})
            list.InsertTask(Entry(name));
        // An inserted entry becomes the current one, so after c the view stands on row 2 with a
        // single selection.
        QCOMPARE(selection->currentIndex().row(), 2);
        QCOMPARE(selection->selectedRows().size(), 1);

        // A click moves the list's current entry and selection.
        QAbstractItemView* shown = view.currentView();
        const QModelIndex first = view.model().index(0, 0);
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, shown->visualRect(first).center());
        QCOMPARE(list.currentIndex(), std::optional<std::size_t>(0));
        QCOMPARE(list.FirstSelectedEntry(), std::optional<std::size_t>(0));

        // Ctrl+click takes the selection away and leaves the entry current.
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          shown->visualRect(first).center());
        QCOMPARE(list.FirstSelectedEntry(), std::nullopt);
        QCOMPARE(list.currentIndex(), std::optional<std::size_t>(0));

        // The list chooses a new current entry, then removes the one the view held current.
        list.SetCurrent(1);
        // Entry b is current at 1; once a is gone, b moves up to 0, and list, view and selection
        // all have to follow it there.
        list.Remove(0);
        QCOMPARE(selection->currentIndex().row(), 0);
        QCOMPARE(selection->selectedRows().size(), 1);
        QCOMPARE(selection->selectedRows()[0].row(), 0);
        QCOMPARE(list.currentIndex(), std::optional<std::size_t>(0));

        list.SetCurrent(std::nullopt);
        QVERIFY(!selection->currentIndex().isValid());
        QVERIFY(selection->selectedRows().isEmpty());

        // Keys move the current entry as well.
        list.SetCurrent(0);
        shown->setFocus();
        // The rows are now b and c, so one step down from 0 reaches c at 1.
        QTest::keyClick(shown, Qt::Key_Down);
        QCOMPARE(list.currentIndex(), std::optional<std::size_t>(1));
        QCOMPARE(list.FirstSelectedEntry(), std::optional<std::size_t>(1));
    }
};

int main(int argc, char* argv[]) {
    // Lets the tests run without a display unless a platform was chosen from outside. It must
    // precede QApplication, which loads the platform plugin when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TaskListModelTest test;
    // qExec returns the number of failed tests, so the process exits with 0 when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "TaskListModelTest.moc"
