#pragma once

#include "Help.h"

#include <QPointer>
#include <QStringList>

#include <string>

class QTextBrowser;
class QWidget;

namespace platform {

// The help viewer: one window of ours showing an HTML help document. It stays open on its own
// and is reused by every later call. A topic with context number n is the anchor "context-n".
class HelpViewer final : public core::Help {
public:
    // A bare file name is looked for in these folders, in order.
    explicit HelpViewer(QStringList folders = DefaultFolders());
    ~HelpViewer() override;
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    // Beside the executable, then the installed data folder.
    static QStringList DefaultFolders();

    // Over the modal window that is active, if any.
    void WinHelp(const std::string& file, int command, int data) override;
    // Shows the file's contents (kHelpFinder) or its topic (kHelpContext). A file that cannot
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
