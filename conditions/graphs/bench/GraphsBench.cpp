// The chart windows' work: a 7-day X-ray product (two bands of one-minute
// records) read and drawn at 800 x 500 after each download and resize, and
// the K-index window's repaint, which asks for its chart on every paint.
#include "conditions/graphs/core/SpaceCharts.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace qm::graphs;

namespace {

void ensureApp()
{
    static int argc = 1;
    static char name[] = "graphs_bench";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

// 2 x 10,080 records in the agency's form, both bands per minute.
QByteArray xrayWeekProduct()
{
    QByteArray out = "[";
    const QDateTime start(QDate(2024, 3, 7), QTime(12, 0), Qt::UTC);
    for (int i = 0; i < 10080; ++i) {
        const QByteArray tag = start.addSecs(60 * i).toString(Qt::ISODate).toLatin1();
        const double wave = std::sin(i / 300.0);
        for (int band = 0; band < 2; ++band) {
            if (i || band)
                out += ',';
            const double flux = (band ? 3e-6 : 2e-7) * std::pow(10.0, wave);
            out += "{\"time_tag\":\"" + tag + "\",\"satellite\":16,\"flux\":" + QByteArray::number(flux, 'g', 8) +
                   ",\"observed_flux\":" + QByteArray::number(flux, 'g', 8) +
                   ",\"electron_correction\":0.0,\"electron_contaminaton\":false,\"energy\":\"" +
                   (band ? "0.1-0.8nm" : "0.05-0.4nm") + "\"}";
        }
    }
    return out + "]";
}

void BM_XrayWeekReadAndRender(benchmark::State& state)
{
    ensureApp();
    const QByteArray body = xrayWeekProduct();
    for (auto _ : state) {
        GoesXrayClass data;
        QDateTime last;
        readXrayProduct(body, data, last);
        const QImage img = xrayChart(data, xrayTitle(last), QSize(800, 500)).render();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["records"] = 20160;
}
BENCHMARK(BM_XrayWeekReadAndRender)->Unit(benchmark::kMillisecond);

void BM_XrayWeekRenderOnly(benchmark::State& state)
{
    ensureApp();
    GoesXrayClass data;
    QDateTime last;
    readXrayProduct(xrayWeekProduct(), data, last);
    for (auto _ : state) {
        const QImage img = xrayChart(data, xrayTitle(last), QSize(800, 500)).render();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_XrayWeekRenderOnly)->Unit(benchmark::kMillisecond);

// One minute-by-minute day of planetary K index.
void kDay(std::vector<double>& t, std::vector<double>& v)
{
    for (int i = 0; i < 1440; ++i) {
        t.push_back(qm::chart::chartTime(2024, 3, 14, i / 60, i % 60, 0));
        v.push_back(3 + 2 * std::sin(i / 200.0));
    }
}

void BM_KIndexRepaintSameSize(benchmark::State& state)
{
    ensureApp();
    std::vector<double> t, v;
    kDay(t, v);
    KIndexPicture cache;
    const QSize size(762, 506);
    const QString title = QStringLiteral("Planetary K Index - Updated 2024-03-14 23:59:00");
    cache.update(2, t, v, title, size);
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&canvas);
        p.drawImage(0, 0, cache.update(2, t, v, title, size));
    }
}
BENCHMARK(BM_KIndexRepaintSameSize)->Unit(benchmark::kMicrosecond);

void BM_KIndexRepaintNewSize(benchmark::State& state)
{
    ensureApp();
    std::vector<double> t, v;
    kDay(t, v);
    KIndexPicture cache;
    const QString title = QStringLiteral("Planetary K Index - Updated 2024-03-14 23:59:00");
    QImage canvas(QSize(800, 520), QImage::Format_ARGB32_Premultiplied);
    int w = 700;
    for (auto _ : state) {
        w = w == 700 ? 701 : 700;
        QPainter p(&canvas);
        p.drawImage(0, 0, cache.update(2, t, v, title, QSize(w, 506)));
    }
}
BENCHMARK(BM_KIndexRepaintNewSize)->Unit(benchmark::kMillisecond);

} // namespace
