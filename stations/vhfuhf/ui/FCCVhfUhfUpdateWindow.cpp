#include "FCCVhfUhfUpdateWindow.h"

#include "VhfUhfWindow.h"
#include "app/ui/App.h"
#include "base/core/LocaleNumber.h"
#include "base/core/Paths.h"
#include "base/platform/Platform.h"
#include "base/ui/LineList.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace qm::vhfuhf {

namespace {

const QString kOpeningNote = QStringLiteral("Note: The download files are large, and can take several minutes to process");
// The name other update windows give when this one holds the shared status.
const QString kUpdateName = QStringLiteral("Update FCC VHF / UHF Files");

UpdateStatus appStatus()
{
    ::App* app = qm::App();
    return {&app->messageBuf, &app->dbProcessText, &app->dbProcessMax, &app->dbProcessStatus};
}

} // namespace

FCCVhfUhfUpdateWindow::FCCVhfUhfUpdateWindow()
    : QmWindow(QStringLiteral("FCCVhfUhfUpdateWindow"), -1, QStringLiteral("FCCVhfUhfUpdateWindow open"))
{
    setWindowTitle(QStringLiteral("Update FCC VHF / UHF Files"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    auto* c = new QWidget(this);
    c->setFixedSize(600, 400);
    setCentralWidget(c);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    List = new QListWidget(c);
    List->setGeometry(20, 14, 560, 275);
    List->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->setWordWrap(true);   // failure lines carry long addresses
    // A long download adds a line a second for as long as it runs.
    qm::setUpLineList(List);
    List->hide();
    auto label = [c](const QString& t, int x, int y, int w, int h) {
        auto* l = new QLabel(t, c);
        l->setGeometry(x, y, w, h);
        return l;
    };
    auto field = [c](int x, int y) {
        auto* f = new QLineEdit(c);
        f->setGeometry(x, y, 80, 22);
        return f;
    };
    Label1 = label(QStringLiteral("Latitude:"), 24, 26, 65, 20);
    TextFieldLat = field(94, 25);
    Label2 = label(QStringLiteral("Longitude:"), 203, 26, 69, 20);
    TextFieldLon = field(275, 25);
    Label3 = label(QStringLiteral("Miles radius:"), 403, 26, 85, 20);
    TextFieldMiles = field(490, 25);
    for (int i = 0; i < kCategoryCount; ++i) {
        auto* b = new QCheckBox(c);
        b->setGeometry(20, 60 + 20 * i, 240, 20);
        connect(b, &QCheckBox::toggled, this, [this, i] { CheckBoxType_Action(i); });
        CheckBoxType.push_back(b);
    }
    LabelStatus = label(kOpeningNote, 20, 301, 560, 20);
    bar = new QProgressBar(c);
    bar->setGeometry(20, 333, 560, 20);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    PushButtonGotoFolder = new QPushButton(QStringLiteral("Goto Folder"), c);
    PushButtonGotoFolder->setGeometry(20, 360, 96, 26);
    PushButtonDownload = new QPushButton(QStringLiteral("Download"), c);
    PushButtonDownload->setGeometry(195, 360, 80, 26);
    PushButtonClose = new QPushButton(QStringLiteral("Close"), c);
    PushButtonClose->setGeometry(356, 360, 80, 26);
    PushButtonClose->setEnabled(false);
    connect(PushButtonGotoFolder, &QPushButton::clicked, this, &FCCVhfUhfUpdateWindow::PushButtonGotoFolder_Action);
    connect(PushButtonDownload, &QPushButton::clicked, this, &FCCVhfUhfUpdateWindow::PushButtonDownload_Action);
    connect(PushButtonClose, &QPushButton::clicked, this, &FCCVhfUhfUpdateWindow::PushButtonClose_Action);

    Timer2 = new QTimer(this);
    Timer2->setInterval(200);
    connect(Timer2, &QTimer::timeout, this, &FCCVhfUhfUpdateWindow::Timer2_Action);
}

FCCVhfUhfUpdateWindow::~FCCVhfUhfUpdateWindow() = default;

void FCCVhfUhfUpdateWindow::Event_Open()
{
    ::App* app = qm::App();
    // Another update's progress is not ours to reset.
    if (app->dbProcessOwner.holder().isEmpty()) {
        app->dbProcessMax = 100;
        app->dbProcessStatus = 0;
        app->dbProcessText = kOpeningNote;
    }
    for (int i = 0; i < kCategoryCount; ++i) {
        QCheckBox* b = CheckBoxType[size_t(i)];
        const QSignalBlocker quiet(b);
        b->setText(QString::fromLatin1(kCategories[size_t(i)].text).replace(QLatin1Char('&'), QStringLiteral("&&")));
        b->setChecked(app->prefsVhfUhfTypes[size_t(i)]);
    }
    TextFieldLat->setText(localeNumberText(app->myLat));
    TextFieldLon->setText(localeNumberText(app->myLong));
    TextFieldMiles->setText(localeNumberText(app->myMilesRadius));
    Timer2->start();
}

void FCCVhfUhfUpdateWindow::CheckBoxType_Action(int index)
{
    qm::App()->prefsVhfUhfTypes[size_t(index)] = CheckBoxType[size_t(index)]->isChecked();
}

void FCCVhfUhfUpdateWindow::say(const QString& line)
{
    // Before a run the list shows its lines below the check boxes.
    if (List->isHidden()) {
        List->setGeometry(20, 224, 560, 70);
        List->show();
    }
    qm::appendLines(List, {line});
}

void FCCVhfUhfUpdateWindow::PushButtonDownload_Action()
{
    // One run at a time; one that failed before loading changed nothing, and
    // Download starts another.
    if (run && run->state() != LicenceUpdate::State::Failed)
        return;
    QString holder;
    UpdateClaim claim = qm::App()->dbProcessOwner.claim(kUpdateName, &holder);
    if (!claim.held()) {
        say(QStringLiteral("%1 is running; nothing was started. Download again when it has ended.").arg(holder));
        return;
    }
    std::array<bool, kCategoryCount> checked{};
    for (int i = 0; i < kCategoryCount; ++i)
        checked[size_t(i)] = CheckBoxType[size_t(i)]->isChecked();
    if (std::find(checked.begin(), checked.end(), true) == checked.end()) {
        say(QStringLiteral("No category is ticked; nothing was changed."));
        return;
    }
    // Position fields in the user's number form; a field that holds no
    // number, or a position that cannot be, starts nothing.
    const std::pair<QLineEdit*, const char*> fields[] = {
        {TextFieldLat, "Latitude"}, {TextFieldLon, "Longitude"}, {TextFieldMiles, "Miles radius"}};
    double values[3];
    for (int i = 0; i < 3; ++i) {
        const std::optional<double> v = typedNumber(fields[i].first->text());
        if (!v) {
            if (!platform().messageBox(QStringLiteral("%1 holds no number.").arg(QLatin1String(fields[i].second)),
                                       this))
                return;
            // The field keeps its old value.
            ::App* app = qm::App();
            const double old[] = {app->myLat, app->myLong, app->myMilesRadius};
            fields[i].first->setText(localeNumberText(old[i]));
            return;
        }
        values[i] = *v;
    }
    double radius = values[2];
    const QString why = checkPosition(values[0], values[1], radius);
    if (!why.isEmpty()) {
        platform().messageBox(why, this);
        return;
    }
    ::App* app = qm::App();
    app->myLat = values[0];
    app->myLong = values[1];
    app->myMilesRadius = radius;

    PushButtonDownload->setEnabled(false);
    for (QCheckBox* b : CheckBoxType)
        b->hide();
    List->setGeometry(20, 14, 560, 275);
    List->show();
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Label3, TextFieldLat, TextFieldLon, TextFieldMiles})
        w->hide();

    // The failed run has ended: no transfer, unpacking or loader is left.
    delete run.data();
    PushButtonClose->setEnabled(false);
    Timer2->start();
    run = new LicenceUpdate(Paths::appDataFolder(), appStatus(), this);
    connect(run, &LicenceUpdate::archiveMissing, this, [this](const QString& name) {
        platform().messageBox(QStringLiteral("Could not open zip file ") + name, this);
    });
    // The run's last lines and status, taken while they are still its own.
    connect(run, &LicenceUpdate::failed, this, &FCCVhfUhfUpdateWindow::takeRunEnd);
    connect(run, &LicenceUpdate::loaderEnded, this, &FCCVhfUhfUpdateWindow::takeRunEnd);
    run->start(checked, app->myLat, app->myLong, app->myMilesRadius, std::move(claim));
}

bool FCCVhfUhfUpdateWindow::showsSharedStatus() const
{
    // Only while its run holds them: the lines and progress of another
    // update, or of one that has ended, stay out of this window.
    return run && qm::App()->dbProcessOwner.heldBy(run->claim());
}

void FCCVhfUhfUpdateWindow::drainLines()
{
    QStringList lines;
    QString line;
    while (qm::App()->messageBuf.takeFirst(line))
        lines << line;
    qm::appendLines(List, lines);
}

void FCCVhfUhfUpdateWindow::Timer2_Action()
{
    ::App* app = qm::App();
    if (showsSharedStatus()) {
        drainLines();
        // Before the run the window keeps its opening note and empty bar.
        if (run) {
            LabelStatus->setText(app->dbProcessText.get());
            const double max = app->dbProcessMax.get();
            if (max < 0) {
                bar->hide();
            } else {
                bar->show();
                bar->setRange(0, int(std::min(max, 2e9)));
                bar->setValue(int(std::min(app->dbProcessStatus.get(), std::min(max, 2e9))));
            }
        }
    }
    if (!run)
        return;
    if (run->loaderDone())
        finishRun(run->loaderSucceeded());
    else if (run->state() == LicenceUpdate::State::Failed)
        finishRun(false);
}

void FCCVhfUhfUpdateWindow::takeRunEnd()
{
    if (!showsSharedStatus())
        return;
    drainLines();
    LabelStatus->setText(qm::App()->dbProcessText.get());
    if (qm::App()->dbProcessMax.get() < 0)
        bar->hide();
}

void FCCVhfUhfUpdateWindow::finishRun(bool loaded)
{
    Timer2->stop();
    // The loader's last lines may have come after this tick's drain.
    takeRunEnd();
    if (loaded) {
        qm::appendLines(List, {QStringLiteral("Done creating database")});
        if (auto* w = qobject_cast<VhfUhfWindow*>(qm::App()->showWindow(QStringLiteral("VhfUhfWindow"))))
            w->OpenDatabase();
    }
    PushButtonClose->setEnabled(true);
    PushButtonDownload->setEnabled(run->state() == LicenceUpdate::State::Failed);
}

void FCCVhfUhfUpdateWindow::PushButtonGotoFolder_Action()
{
    const QString folder = Paths::appDataFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        platform().messageBox(QStringLiteral("Error setting location for application data"), this);
        return;
    }
    qm::App()->mShowFile(folder);
}

void FCCVhfUhfUpdateWindow::PushButtonClose_Action() { close(); }

void FCCVhfUhfUpdateWindow::Event_Close()
{
    Timer2->stop();
    if (!run)
        return;
    if (showsSharedStatus())
        drainLines();
    // What still runs ends without the window, and quietly: its lines would
    // land in the next update's list. Nothing here waits for it.
    run->mute();
    run->stopDownloads();
    if (run->state() == LicenceUpdate::State::Loading && !run->loaderDone()) {
        // The load goes on to its end. The search window shows the new file
        // when it is next opened.
        LicenceUpdate* r = run;
        r->setParent(qm::App());
        connect(r, &LicenceUpdate::loaderEnded, r, &QObject::deleteLater);
        // Quit stops the load; the exit wait covers its worker.
        connect(qApp, &QCoreApplication::aboutToQuit, r, [r] { delete r; });
    }
}

} // namespace qm::vhfuhf
