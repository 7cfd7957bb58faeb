#include "platform/HelpViewer.h"
#include "platform/WindowPlace.h"
#include "platform/core/Services.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace {
QString helpFolder;

class HelpWindow final : public QWidget {
  public:
    HelpWindow()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(ProgramTitle + QStringLiteral(" Help"));
        auto *back = new QPushButton(QStringLiteral("&Back"));
        auto *forward = new QPushButton(QStringLiteral("&Forward"));
        auto *contents = new QPushButton(QStringLiteral("&Contents"));
        browser = new QTextBrowser;
        browser->setSearchPaths({Help::Folder()});
        browser->setOpenExternalLinks(false);
        connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
        connect(forward, &QPushButton::clicked, browser, &QTextBrowser::forward);
        connect(contents, &QPushButton::clicked, this, [this] { show(QStringLiteral("index.html")); });
        connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
        connect(browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
        back->setEnabled(false);
        forward->setEnabled(false);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(back);
        buttons->addWidget(forward);
        buttons->addWidget(contents);
        buttons->addStretch();
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(browser);
        resize(640, 560);
    }
    void show(const QString &page)
    {
        browser->setSource(QUrl::fromLocalFile(QDir(Help::Folder()).filePath(page)));
        // A minimized help window would take the page unseen.
        if (isMinimized())
            showNormal();
        else
            QWidget::show();
        raise();
        activateWindow();
    }
    QString page() const { return QFileInfo(browser->source().toLocalFile()).fileName(); }

  private:
    QTextBrowser *browser = nullptr;
};

QPointer<HelpWindow> window;

void OpenPage(const QString &page)
{
    QWidget *from = QApplication::activeModalWidget();
    if (!from) from = QApplication::activeWindow();
    const bool fresh = !window;
    if (fresh) window = new HelpWindow;
    // A modal window blocks every window but its own: help asked for inside one belongs to it, so that it can be
    // read, scrolled and closed while that window stays open, and the window manager keeps it above its owner.
    window->winId();
    if (QWindow *handle = window->windowHandle()) {
        QWidget *modal = QApplication::activeModalWidget();
        handle->setTransientParent(modal && modal != window ? modal->windowHandle() : nullptr);
    }
    if (fresh || !window->isVisible()) WindowPlace::PlaceBeside(window, from);
    window->show(page);
}

// Lines of a help text file; nothing when it cannot be read (help is missing, the program goes on).
QStringList ReadLines(const QString &name)
{
    QFile f(QDir(Help::Folder()).filePath(name));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    QStringList lines;
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}
} // namespace

namespace Help {
QString Folder()
{
    if (!helpFolder.isEmpty()) return helpFolder;
    // Tests run outside the program folder and name it in the environment.
    const QString program = qEnvironmentVariable("KVL_PROGRAM_DIR");
    return (program.isEmpty() ? QCoreApplication::applicationDirPath() : program) + QStringLiteral("/help");
}

void SetFolder(const QString &folder)
{
    helpFolder = folder;
}

void ShowTopics()
{
    OpenPage(QStringLiteral("index.html"));
}

void ShowPage(const QString &page)
{
    OpenPage(page);
}

void ShowContext(int contextId)
{
    for (const QString &line : ReadLines(QStringLiteral("KVL-Context.txt"))) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() == 2 && f[0].toInt() == contextId && contextId != 0) {
            OpenPage(f[1]);
            return;
        }
    }
    ShowTopics();
}

void CloseAll()
{
    if (window) window->close();
}

bool IsShown()
{
    return window && window->isVisible();
}

QString CurrentPage()
{
    return window ? window->page() : QString();
}

QString PopupText(int topicId)
{
    // The pop-up texts are read once per help folder: a dialog asks for dozens of them as it is built.
    static QString readFrom;
    static QHash<int, QString> topics;
    const QString folder = Folder();
    if (folder != readFrom || topics.isEmpty()) {
        readFrom = folder;
        topics.clear();
        int topic = 0;
        QStringList text;
        auto keep = [&] {
            while (!text.isEmpty() && text.last().trimmed().isEmpty())
                text.removeLast();
            // The first topic of a number is the one shown.
            if (topic != 0 && !topics.contains(topic)) topics.insert(topic, text.join(QLatin1Char('\n')));
            text.clear();
        };
        for (const QString &line : ReadLines(QStringLiteral("KVL-PopUp.txt"))) {
            if (line.startsWith(QLatin1String(".topic "))) {
                keep();
                topic = line.mid(7).trimmed().toInt();
            } else if (topic != 0) {
                text << line;
            }
        }
        keep();
    }
    return topics.value(topicId);
}

void SetPopupTopic(QWidget *w, int topicId)
{
    w->setWhatsThis(PopupText(topicId));
    w->setProperty("kvlHelpId", topicId);
}
} // namespace Help
