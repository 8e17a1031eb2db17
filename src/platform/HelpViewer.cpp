/*
 * Shows HTML help in a single top-level window that is built on the first accepted call and reused
 * afterwards. Each call resolves the file name against the folder list, ties the window to an
 * active modal one if there is one, loads the page or an explanation that the file is missing, and
 * then brings the window forward. The window is held by a guarded pointer, so once it has been
 * destroyed the next call builds a new one. These are widget operations, so they belong on the
 * user-interface thread.
 */
#include "HelpViewer.h"

#include "FileLocations.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace platform {

namespace {

const QString kTitle = QStringLiteral("Quibex Help");

// File and folder names are escaped because they go into HTML: a name such as "a<b" has to appear
// as text, not open a tag. With no folders the list is left out.
QString MissingFilePage(const QString& file, const QStringList& folders) {
    QString page = QStringLiteral("<h2>Quibex Help</h2><p>The help file <b>%1</b> cannot be "
                                  "found or opened.</p>")
                       .arg(file.toHtmlEscaped());
    if (!folders.isEmpty()) {
        page += QStringLiteral("<p>It was looked for in:</p><ul>");
        for (const QString& folder : folders)
            page +=
                QStringLiteral("<li>%1</li>").arg(QDir::toNativeSeparators(folder).toHtmlEscaped());
        page += QStringLiteral("</ul>");
    }
    page += QStringLiteral("<p>Reinstalling Quibex puts the file back.</p>");
    return page;
}

} // namespace

HelpViewer::HelpViewer(QStringList folders) : folders_(std::move(folders)) {}

// The window has no parent to delete it; if it is already gone the guarded pointer is null and the
// delete does nothing.
HelpViewer::~HelpViewer() {
    delete window_.data();
}

QStringList HelpViewer::DefaultFolders() {
    // Beside the executable, then in an installed copy's data folder under any prefix.
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + QLatin1Char('/') +
                                     QLatin1String(core::kDataFolderFromProgram))};
}

QWidget* HelpViewer::window() const {
    return window_.data();
}

// browser_ is a plain pointer to a child of the window and dangles once the window is destroyed,
// so window_ decides whether it may be used.
QTextBrowser* HelpViewer::browser() const {
    return window_ ? browser_ : nullptr;
}

// An empty result means not found. A name with a slash is taken as a path and never tried in the
// folders; otherwise the first folder with a readable file wins.
QString HelpViewer::Find(const QString& file) const {
    if (file.contains(QLatin1Char('/'))) {
        const QFileInfo info(file);
        return info.isFile() && info.isReadable() ? info.absoluteFilePath() : QString();
    }
    for (const QString& folder : folders_) {
        const QFileInfo info(QDir(folder), file);
        if (info.isFile() && info.isReadable())
            return info.absoluteFilePath();
    }
    return {};
}

void HelpViewer::WinHelp(const std::string& file, int command, int data) {
    WinHelp(QApplication::activeModalWidget(), file, command, data);
}

void HelpViewer::WinHelp(QWidget* owner, const std::string& file, int command, int data) {
    // Checked before anything is built, so an ignored command opens no window.
    if (command != core::kHelpFinder && command != core::kHelpContext)
        return;

    if (!window_) {
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setWindowTitle(kTitle);
        window->setWindowIcon(QApplication::windowIcon());
        // An open help window must not keep the program alive after its main window closed.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        auto* browser = new QTextBrowser(window);
        auto* contents = new QPushButton(QStringLiteral("&Contents"), window);
        auto* back = new QPushButton(QStringLiteral("&Back"), window);
        back->setEnabled(false);
        QObject::connect(contents, &QPushButton::clicked, browser, [browser] {
            // From "help.html#context-12" this goes to "help.html". The source is empty while the
            // missing-file page shows, and the button then does nothing.
            QUrl top = browser->source();
            top.setFragment({});
            if (!top.isEmpty())
                browser->setSource(top);
        });
        QObject::connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
        QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(contents);
        buttons->addWidget(back);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(window);
        layout->addLayout(buttons);
        layout->addWidget(browser);
        window->resize(640, 560);
        window_ = window;
        browser_ = browser;
    }

    // Opened from a modal window, the help must take input while that window is up, as a
    // separate viewer would.
    QWidget* modal =
        owner && owner->window()->isModal() ? owner->window() : QApplication::activeModalWidget();
    // Forces the native window into existence; before that windowHandle() may be null.
    window_->winId();
    window_->windowHandle()->setTransientParent(modal ? modal->windowHandle() : nullptr);
    // Clears only the minimized bit, so a maximized window stays maximized.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();

    const QString name = QString::fromStdString(file);
    const QString path = Find(name);
    browser_->clearHistory();
    if (path.isEmpty()) {
        browser_->setSource({});
        browser_->setHtml(
            MissingFilePage(name, name.contains(QLatin1Char('/')) ? QStringList() : folders_));
    } else {
        QUrl url = QUrl::fromLocalFile(path);
        // With data 12 the address ends in "#context-12"; kHelpFinder adds no anchor.
        if (command == core::kHelpContext)
            url.setFragment(QStringLiteral("context-%1").arg(data));
        // Read afresh each time, so that a reinstalled file shows at once.
        browser_->setSource({});
        // Naming the type keeps the browser from guessing it from the file's extension.
        browser_->setSource(url, QTextDocument::HtmlResource);
    }

    window_->raise();
    window_->activateWindow();
}

} // namespace platform
