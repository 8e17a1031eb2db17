// The yardstick of the start-up figures: a plain Qt Widgets program, a QMainWindow with a
// QTableView over a table model of a file's lines, one row a line, shown at the main window's
// size under the same title.
//
//   plain_table FILE [TITLE]
//
// With QUIBEX_BENCH_CPU_LOG set, it appends "paint MS" to that file once its first paint has
// ended, MS being the process's CPU time then, as the program does with the same variable.

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QStringList>
#include <QTableView>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QUIBEX_PROFILE_PART_ENDS(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define QUIBEX_PROFILE_PART_ENDS(name) static_cast<void>(0)
#endif

namespace {

class LineModel : public QAbstractTableModel {
public:
    explicit LineModel(QStringList lines) : lines_(std::move(lines)) {}
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(lines_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return lines_.at(index.row());
    }

private:
    QStringList lines_;
};

// Writes "paint MS" once the first paint of the watched window has ended.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const char* log) : log_(log) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                timespec used{};
                clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
                if (FILE* out = std::fopen(log_, "a")) {
                    std::fprintf(out, "paint %.3f\n",
                                 double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6);
                    std::fclose(out);
                }
                QUIBEX_PROFILE_PART_ENDS("paint");
            });
        }
        return false;
    }

private:
    const char* log_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: plain_table FILE [TITLE]\n", stderr);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd())
        lines.append(in.readLine());
    LineModel model(std::move(lines));
    QMainWindow window;
    window.setWindowTitle(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("Lines"));
    auto* table = new QTableView;
    table->setModel(&model);
    window.setCentralWidget(table);
    window.resize(458, 320);
    const char* log = std::getenv("QUIBEX_BENCH_CPU_LOG");
    FirstPaint firstPaint(log);
    if (log && *log)
        window.installEventFilter(&firstPaint);
    window.show();
    return QApplication::exec();
}
