#include "MUFCalcWindow.h"

#include "base/net/HTTPSocket.h"
#include "app/ui/App.h"
#include "conditions/current/core/ProductUrls.h"
#include "propagation/core/MufCalc.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>

#include <exception>

namespace qm::prop {

using namespace mufcalc;

namespace {
template <typename T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

void MufPictureCanvas::paintEvent(QPaintEvent*)
{
    if (!onPaint)
        return;
    QPainter p(this);
    onPaint(p);
}

MUFCalcWindow::MUFCalcWindow()
    : QmWindow(QStringLiteral("MUFCalcWindow"), 17, QStringLiteral("MUFCalcWindow open"))
{
    setWindowTitle(QStringLiteral("Maximum Usable Frequency Calculator"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    TabPanel1 = named(new QTabWidget(this), "TabPanel1");
    TabPanel1->setMinimumSize(64, 64);
    setCentralWidget(TabPanel1);

    auto* calc = new QWidget;
    TabPanel1->addTab(calc, QStringLiteral("Calc"));
    Canvas3 = named(new MufPictureCanvas, "Canvas3");
    TabPanel1->addTab(Canvas3, QStringLiteral("foF2"));
    Canvas4 = named(new MufPictureCanvas, "Canvas4");
    TabPanel1->addTab(Canvas4, QStringLiteral("hmF2"));
    TabPanel1->setCurrentIndex(0);

    const auto label = [calc](const char* name, const char* text, int x, int y, int w) {
        auto* l = named(new QLabel(QString::fromLatin1(text), calc), name);
        l->setGeometry(x, y, w, 22);
        return l;
    };
    const auto field = [calc](const char* name, const char* text, int y) {
        auto* f = named(new QLineEdit(QString::fromLatin1(text), calc), name);
        f->setGeometry(130, y, 80, 22);
        return f;
    };
    Label1 = label("Label1", "foF2:", 20, 20, 100);
    TextField1 = field("TextField1", "9", 20);
    Label5 = label("Label5", "MHz", 220, 20, 60);
    Label2 = label("Label2", "hmF2:", 20, 52, 100);
    TextField2 = field("TextField2", "250", 52);
    Label6 = label("Label6", "km", 220, 52, 60);
    Label3 = label("Label3", "Distance:", 20, 84, 100);
    TextField3 = field("TextField3", "700", 84);
    Label7 = label("Label7", "km", 220, 84, 60);
    Label9 = label("Label9", "Calc MUF:", 20, 140, 100);
    Label11 = label("Label11", "-", 130, 140, 80);
    Label13 = label("Label13", "MHz", 220, 140, 60);
    Label10 = label("Label10", "Takeoff Angle:", 20, 172, 100);
    Label12 = label("Label12", "-", 130, 172, 80);
    Label14 = label("Label14", "degrees", 220, 172, 60);

    HTPPSocket1 = new HTTPSocket(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(50000);

    // Typed text without a number leaves the results as they were; leaving
    // the field refuses it and puts back the text from before the edit.
    typed_.watch(TextField1, QStringLiteral("foF2:"), QStringLiteral("a number"), TypedFields::numberOrEmpty);
    typed_.watch(TextField2, QStringLiteral("hmF2:"), QStringLiteral("a number"), TypedFields::numberOrEmpty);
    typed_.watch(TextField3, QStringLiteral("Distance:"), QStringLiteral("a number"), TypedFields::numberOrEmpty);
    for (QLineEdit* f : {TextField1, TextField2, TextField3}) {
        connect(f, &QLineEdit::textChanged, this, [this] { CalcMUF(); });
        connect(f, &QLineEdit::editingFinished, this, [this] { typed_.refuse(this); });
    }
    Canvas3->onPaint = [this](QPainter& g) { Canvas3_Paint(g); };
    Canvas4->onPaint = [this](QPainter& g) { Canvas4_Paint(g); };
    connect(HTPPSocket1, &HTTPSocket::PageReceived, this,
            [this](QString, int status, QByteArray, QByteArray body) { HTPPSocket1_PageReceived(status, body); });
    connect(HTPPSocket1, &HTTPSocket::Error, this, [this](qint64, QString message) { HTPPSocket1_Error(message); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });

    resize(600, 400 + (menuBar() ? menuBar()->sizeHint().height() : 0));
    Timer1->start();
}

void MUFCalcWindow::Event_Open()
{
    InitURLs();
    GetNextPicture();
    Timer1->setInterval(180000);
    CalcMUF();
}

void MUFCalcWindow::CalcMUF()
{
    const MufResult r = calcMuf(fieldValue(typed_.valueText(TextField1)), fieldValue(typed_.valueText(TextField2)),
                                fieldValue(typed_.valueText(TextField3)));
    Label11->setText(resultText(r.muf));
    Label12->setText(resultText(r.angle));
}

void MUFCalcWindow::InitURLs()
{
    for (const QString& a : mapUrls(qm::conditions::kMufMapSite.base())) {
        url << a;
        pics.emplace_back();
        missing.emplace_back();
    }
}

void MUFCalcWindow::GetNextPicture()
{
    ::App* app = qm::App();
    if (!app->internetAlive || nextPicIndex < 0 || nextPicIndex >= url.size()) {
        if (!app->internetAlive)
            for (size_t i = 0; i < pics.size(); ++i)
                noteMissing(i, QStringLiteral("no internet connection"));
        cycleRunning_ = false;
        return;
    }
    cycleRunning_ = true;
    const QString a = url[qsizetype(nextPicIndex)];
    app->WriteDebugMessage(QString::number(nextPicIndex) + QStringLiteral(" getting ") + a);
    // The map is read from memory: nothing is written to disk.
    HTPPSocket1->Get(a);
}

void MUFCalcWindow::HTPPSocket1_PageReceived(int httpStatus, const QByteArray& body)
{
    const size_t index = size_t(nextPicIndex);
    // An error page or a body that is no map keeps the map shown.
    if (httpStatus < 400 && index < pics.size()) {
        if (auto map = croppedMap(body)) {
            pics[index] = *map;
            missing[index].clear();
            (index == 0 ? static_cast<QWidget*>(Canvas3) : Canvas4)->update();
        } else {
            noteMissing(index, QStringLiteral("the reply is no picture"));
        }
    } else {
        noteMissing(index, QStringLiteral("the site answered with status %1").arg(httpStatus));
    }
    qm::App()->WriteDebugMessage(QString::number(nextPicIndex) + QStringLiteral("  Got ") + url.value(qsizetype(index)));
    ++nextPicIndex;
    GetNextPicture();
}

void MUFCalcWindow::HTPPSocket1_Error(const QString& message)
{
    noteMissing(size_t(nextPicIndex), message);
    ++nextPicIndex;
    GetNextPicture();
}

void MUFCalcWindow::Timer1_Action()
{
    // A cycle still waiting for a map is left to finish.
    if (cycleRunning_)
        return;
    nextPicIndex = 0;
    GetNextPicture();
}

void MUFCalcWindow::noteMissing(size_t index, const QString& reason)
{
    // A map shown once stays shown; only a tab still empty says why.
    if (index >= pics.size() || !pics[index].isNull())
        return;
    missing[index] = QStringLiteral("The map could not be downloaded: ") + reason;
    (index == 0 ? static_cast<QWidget*>(Canvas3) : Canvas4)->update();
}

void MUFCalcWindow::paintPicture(QPainter& g, QWidget* canvas, size_t index)
{
    // A failure while drawing ends this paint only; a box inside a paint
    // would stack up paints behind it.
    try {
        if (index >= pics.size())
            return;
        if (pics[index].isNull()) {
            g.drawText(canvas->rect().adjusted(20, 20, -20, -20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       missing[index]);
            return;
        }
        const QImage& p = pics[index];
        const QSizeF size = fitPicture(canvas->width(), canvas->height(), p.width(), p.height());
        g.drawImage(QRectF(QPointF(0, 0), size), p);
    } catch (const std::exception& e) {
        qWarning("MUF calculator: exception in paint: %s", e.what());
    } catch (...) {
        qWarning("MUF calculator: exception in paint");
    }
}

void MUFCalcWindow::Canvas3_Paint(QPainter& g) { paintPicture(g, Canvas3, 0); }

void MUFCalcWindow::Canvas4_Paint(QPainter& g) { paintPicture(g, Canvas4, 1); }

} // namespace qm::prop
