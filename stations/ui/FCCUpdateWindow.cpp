#include "stations/ui/FCCUpdateWindow.h"

#include "app/ui/App.h"
#include "base/core/Clock.h"
#include "base/core/Moment.h"
#include "base/core/Paths.h"
#include "base/net/FileDownload.h"
#include "base/platform/Platform.h"
#include "base/ui/LineList.h"
#include "stations/core/FccUpdate.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

using namespace qm::stations;

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr double kMiB = 1024.0 * 1024.0;

// In the window list still (null once deleted): neither closed nor gone.
bool stillOpen(const QWidget* w)
{
    if (!w)
        return false;
    const std::vector<QWidget*> open = qm::App()->windowList();
    return std::find(open.begin(), open.end(), w) != open.end();
}

} // namespace

FCCUpdateWindow::FCCUpdateWindow() : QmWindow(QStringLiteral("FCCUpdateWindow"), -1, QStringLiteral("FCCUpdateWindow open"))
{
    setWindowTitle(QStringLiteral("Update FCC Files"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* central = new QWidget(this);
    setCentralWidget(central);

    List = new QListWidget(central);
    List->setObjectName(QStringLiteral("List"));
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    List->setWordWrap(true);
    // The update ends with its whole TV listing in one tick.
    qm::setUpLineList(List);

    LabelStatus = new QLabel(QStringLiteral("Note: The download file is large, about 150 MB, click Download to begin"),
                             central);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));

    bar = new QProgressBar(central);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);

    PushButtonDownload = new QPushButton(QStringLiteral("Download"), central);
    PushButtonDownload->setObjectName(QStringLiteral("PushButtonDownload"));
    connect(PushButtonDownload, &QPushButton::clicked, this, &FCCUpdateWindow::PushButtonDownload_Action);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &FCCUpdateWindow::Timer1_Action);

    URLConnection1 = new qm::net::FileDownload(this);
    connect(URLConnection1, &qm::net::FileDownload::StatusKnown, this, &FCCUpdateWindow::headersReceived);
    connect(URLConnection1, &qm::net::FileDownload::Finished, this, &FCCUpdateWindow::downloadFinished);

    setMinimumSize(64, 264);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
    layoutControls();
}

void FCCUpdateWindow::Event_Open()
{
    ::App* app = qm::App();
    if (app && app->prefsLastFccFileUpdate > 0) {
        const QDate when = qm::momentDateTime(app->prefsLastFccFileUpdate).date();
        setWindowTitle(QStringLiteral("Update FCC Files Last update: ") + QLocale().toString(when, QLocale::ShortFormat));
    }
}

// The list fills the window; the label and the button keep their place
// above the bottom edge, the bar stretches with the width.
void FCCUpdateWindow::layoutControls()
{
    const QWidget* c = centralWidget();
    const int w = c ? c->width() : kWidth;
    const int h = c ? c->height() : kHeight;
    const int fromBottom = kHeight - h;
    List->setGeometry(20, 14, std::max(0, w - 40), std::max(0, h - 14 - (kHeight - 289)));
    LabelStatus->setGeometry(20, 301 - fromBottom, 507, 20);
    bar->setGeometry(20, 333 - fromBottom, std::max(0, w - 40), 20);
    PushButtonDownload->setGeometry(195, 357 - fromBottom, 80, 26);
}

void FCCUpdateWindow::resizeEvent(QResizeEvent* e)
{
    QmWindow::resizeEvent(e);
    layoutControls();
}

void FCCUpdateWindow::PushButtonDownload_Action()
{
    ::App* app = qm::App();
    QString holder;
    qm::UpdateClaim claim = app->dbProcessOwner.claim(QStringLiteral("Update FCC Files"), &holder);
    if (!claim.held()) {
        qm::appendLines(List, {QStringLiteral("%1 is running; nothing was started. Download again when it has ended.").arg(holder)});
        return;
    }
    // Nothing is said to be downloading before there is somewhere to put it.
    const QString folder = qm::Paths::appDataFolder();
    QString why;
    if (folder.isEmpty() || !qm::Paths::ensureFolder(folder, &why)) {
        QString text = QStringLiteral("Error setting location for application data");
        if (!folder.isEmpty())
            text += QStringLiteral(": the folder \"%1\" could not be made (%2).")
                        .arg(QDir::toNativeSeparators(folder), why);
        qm::platform().messageBox(text, this);
        return;
    }
    const QString archive = fccArchivePath(folder);
    if (QFileInfo(archive).isDir()) {
        qm::platform().messageBox(QStringLiteral("Error setting save location for all-cdbs-files.zip: \"%1\" cannot "
                                                 "be written (%2).")
                                      .arg(QDir::toNativeSeparators(archive),
                                           QString::fromLocal8Bit(std::strerror(EISDIR))),
                                  this);
        return;
    }
    dataFolder_ = folder;
    if (!Timer1->isActive())
        Timer1->start();
    LabelStatus->setText(QStringLiteral("Downloading FCC ZIP file"));
    app->dbProcessMax = 1000000000.0;
    app->dbProcessStatus = 0.0;
    NewProgressVisible = true;
    run_ = std::make_shared<FccUpdateRun>();
    run_->claim = std::move(claim);
    run_->lines.append(QStringLiteral("Download started ") + QDir::toNativeSeparators(archive));
    PushButtonDownload->setEnabled(false);
    downloading_ = true;
    URLConnection1->start(kFccDatabaseServer.base() + QString::fromLatin1(kFccArchiveServerPath), archive,
                          [](const QString& part, QString* why) { return opensAsZip(part, why); });
}

void FCCUpdateWindow::headersReceived(long status)
{
    ::App* app = qm::App();
    const QString text = QString::number(status) + QLatin1Char(' ') + URLConnection1->url();
    app->WriteDebugMessage(QStringLiteral("FCC URLConnection headers received ") + text);
    run_->lines.append(QStringLiteral("Headers received ") + text);
}

void FCCUpdateWindow::downloadFinished(bool ok)
{
    ::App* app = qm::App();
    downloading_ = false;
    if (!ok) {
        // The transfer's error number, else the status that refused the body.
        const long status = URLConnection1->status();
        int64_t number = URLConnection1->curlCode();
        if (number == 0 && (status < 200 || status > 299))
            number = status;
        const QString text = QString::number(number) + QLatin1Char(' ') + URLConnection1->errorText();
        app->WriteDebugMessage(QStringLiteral("FCC URLConnection Download error ") + text);
        run_->lines.append(QStringLiteral("Download error ") + text);
        // The run ends here: it says so, its bar stops, and Download starts
        // another. Its lines are shown before the claim goes.
        LabelStatus->setText(QStringLiteral("Download of FCC ZIP file failed, click Download to try again"));
        app->dbProcessMax = 100.0;
        app->dbProcessStatus = 0.0;
        bar->setMaximum(100);
        bar->setValue(0);
        takeLines();
        List->scrollToBottom();
        run_->claim.release();
        PushButtonDownload->setEnabled(true);
        return;
    }
    app->WriteDebugMessage(QStringLiteral("FCC URLConnection file received ")
                           + QString::number(URLConnection1->status()) + QLatin1Char(' ') + URLConnection1->url()
                           + QLatin1Char(' ') + QDir::toNativeSeparators(URLConnection1->path()));
    run_->lines.append(QStringLiteral("Download complete"));
    app->dbProcessMax = 100.0;
    app->dbProcessStatus = 0.0;
    run_->max = 100.0;
    run_->value = 0.0;
    LabelStatus->setText(QStringLiteral("Unzipping and parsing file"));
    startWorker();
}

void FCCUpdateWindow::startWorker()
{
    if (worker_.running())
        return;
    // The worker touches its run alone. The lines of a run that was stopped
    // go nowhere: its window has let go of it.
    worker_.start<UpdateOutcome>(
        [run = run_, folder = dataFolder_](const std::atomic<bool>& cancel) {
            auto line = [&run](const QString& l) { run->lines.append(l); };
            auto progress = [&run](uint64_t done, uint64_t count) {
                run->max = double(count);
                run->value = double(done);
            };
            return runFccUpdate(folder, line, progress, &cancel);
        },
        [this](UpdateOutcome& outcome) {
            workerEnded({});
            if (outcome == UpdateOutcome::Completed)
                allDone = true;
        },
        [this](const QString& why) { workerEnded(why); });
}

void FCCUpdateWindow::workerEnded(const QString& failure)
{
    ::App* app = qm::App();
    // After the worker's last line.
    if (!failure.isEmpty())
        run_->lines.append(QStringLiteral("The update stopped: %1.").arg(failure));
    app->dbProcessMax = 0.0;
    app->dbProcessStatus = 0.0;
    NewProgressVisible = false;
}

// The run's lines go through App.messageBuf into the list. They are copied
// here and the worker's own are let go on a worker: the list then holds
// nothing of a worker's heap, whose lock a busy worker can hold for long just
// when the window goes. A tick with no lines starts no thread.
void FCCUpdateWindow::takeLines()
{
    ::App* app = qm::App();
    QStringList fromRun = run_->lines.takeAll();
    for (const QString& l : fromRun)
        app->messageBuf.append(l);
    QStringList lines = app->messageBuf.takeAll();
    if (lines.isEmpty())
        return;
    QStringList own;
    own.reserve(lines.size());
    for (const QString& l : lines)
        own << QString(l.constData(), l.size());
    qm::appendLines(List, own);
    qm::releaseInBackground(std::make_pair(std::move(fromRun), std::move(lines)));
}

void FCCUpdateWindow::Timer1_Action()
{
    ::App* app = qm::App();
    // Lines and progress of another update stay out of this window.
    if (!app->dbProcessOwner.heldBy(run_->claim))
        return;
    // Read before the queue is emptied: the worker's end comes after its last line.
    const bool over = !updating();
    const bool done = allDone.load();
    takeLines();
    List->scrollToBottom();

    if (downloading_) {
        const int64_t received = URLConnection1->receivedBytes();
        const int64_t total = URLConnection1->totalBytes();
        if (received > 0 || total > 0) {
            app->dbProcessMax = std::trunc(double(total) / kMiB);
            app->dbProcessStatus = std::trunc(double(received) / kMiB);
        }
    } else if (working()) {
        app->dbProcessMax = run_->max.get();
        app->dbProcessStatus = run_->value.get();
    }
    const int max = int(std::clamp(app->dbProcessMax.get(), 0.0, 2.0e9));
    const int value = int(std::clamp(app->dbProcessStatus.get(), 0.0, 2.0e9));
    if (bar->maximum() != max)
        bar->setMaximum(max);
    if (bar->value() != value)
        bar->setValue(value);
    bar->setVisible(NewProgressVisible.load());
    LabelStatus->setVisible(NewProgressVisible.load());

    if (over)
        run_->claim.release();
    if (done) {
        allDone = false;
        app->prefsLastFccFileUpdate = qm::momentOf(qm::Clock::nowLocal());
        // The reloads' boxes may have seen this window closed.
        const QPointer<FCCUpdateWindow> self(this);
        reloadStationWindows();
        if (stillOpen(self.data()))
            close();
    }
}

// Front to back, each once. A reload may show a box, and under its event
// loop a receiver command, a timer or a close can open, close or reorder
// windows: the station windows are taken first, and one that has gone by its
// turn is left alone.
void FCCUpdateWindow::reloadStationWindows()
{
    static const QLatin1String kClasses[] = {QLatin1String("AMStationsWindow"), QLatin1String("FMStationsWindow"),
                                             QLatin1String("TVStationsWindow")};
    std::vector<QPointer<QmWindow>> stationWindows;
    for (QWidget* w : qm::App()->windowList())
        if (auto* q = qobject_cast<QmWindow*>(w);
            q && std::find(std::begin(kClasses), std::end(kClasses), q->className()) != std::end(kClasses))
            stationWindows.emplace_back(q);
    for (const QPointer<QmWindow>& w : stationWindows)
        if (stillOpen(w.data()))
            QMetaObject::invokeMethod(w, "LoadFCCFiles", Qt::DirectConnection);
}

void FCCUpdateWindow::Event_Close()
{
    Timer1->stop();
    // The transfer's worker removes the NAME.part as it ends.
    if (downloading_) {
        URLConnection1->cancel();
        downloading_ = false;
    }
    worker_.stop();
    // Lines queued since the last tick belong to this window, not the next.
    if (qm::App()->dbProcessOwner.heldBy(run_->claim))
        takeLines();
    // The worker stops on its own, holding its run, and the claim with it,
    // until it has.
    run_ = std::make_shared<FccUpdateRun>();
}

void registerStationUpdateWindows()
{
    if (::App* app = qm::App())
        app->registerWindowClass(QStringLiteral("FCCUpdateWindow"), [] { return new FCCUpdateWindow; });
}
