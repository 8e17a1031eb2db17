#pragma once

#include <QPointer>
#include <QStringList>

#include <string>

class QTextBrowser;
class QWidget;

namespace platform {

// The commands of the help call.
inline constexpr int HELP_CONTEXT = 1; // data: the context number of the topic
inline constexpr int HELP_FINDER = 11; // data: unused; the help's contents

// The help viewer: one window of ours showing an HTML help document. It stays open on its own
// and is reused by every later call. A topic with context number n is the anchor "context-n".
class HelpViewer {
public:
    // A bare file name is looked for in these folders, in order.
    explicit HelpViewer(QStringList folders = DefaultFolders());
    ~HelpViewer();
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    // Beside the executable, then the installed data folder.
    static QStringList DefaultFolders();

    // Shows the file's contents (HELP_FINDER) or its topic (HELP_CONTEXT). A file that cannot
    // be found is reported in the help window itself; nothing else changes. Other commands are
    // ignored.
    void WinHelp(QWidget* owner, const std::string& file, int command, int data);

    // The help window, once a call has opened it.
    QWidget* window() const;
    QTextBrowser* browser() const;

private:
    QString Find(const QString& file) const;

    QStringList folders_;
    QPointer<QWidget> window_;
    QTextBrowser* browser_ = nullptr;
};

} // namespace platform
