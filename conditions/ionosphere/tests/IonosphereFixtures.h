#pragma once
// The window tests' shared set-up: one HTTPS server with its test CA for
// the suite, every program folder in a temporary root, services.conf
// pointing the map and plot services at the server, and pictures made on
// the spot.
#include "app/ui/App.h"
#include "base/net/Transfer.h"
#include "conditions/current/core/ProductUrls.h"
#include "conditions/ionosphere/ui/Registration.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qm::test {

inline QByteArray encodedPicture(QSize size, QColor colour, const char* format)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return out;
}

inline QByteArray encodedPicture(const QImage& img, const char* format = "PNG")
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return out;
}

class IonosphereSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { srv = new HttpsServer; }
    static void TearDownTestSuite()
    {
        delete srv;
        srv = nullptr;
    }

    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        root = std::make_unique<TestRoot>();
        const QString base = srv->url("/");
        root->writeServices({{"space-weather-data", base}, {"ionosonde-plots", base}, {"ca-bundle", srv->caFile()}});
        conditions::SetWindowURLs(app->urlList);
        app->internetAlive = true;
        app->testDnsLookupThread = std::make_shared<DNSLookupThread>();
        app->testDnsLookupThread->lookupOK = true;
        registerIonosphereWindows();
        srv->clearRequests();
    }
    void TearDown() override
    {
        app->resetForTest();   // the windows go, cancelling their transfers
        // No transfer outlives its test: one still in its TLS set-up when the
        // program exits would race the TLS library's own clean-up.
        EXPECT_TRUE(net::abortAllTransfers(3000));
        root.reset();
        net::setTimeoutsForTest(0, 0);
    }

    static QString pathOf(const QString& url) { return QUrl(url).path(QUrl::FullyEncoded); }
    std::vector<QString> paths() const
    {
        std::vector<QString> out;
        for (const auto& r : srv->requests())
            out.push_back(r.path);
        return out;
    }

    static inline HttpsServer* srv = nullptr;
    std::unique_ptr<TestRoot> root;
    FakePlatform platform;
    ::App* app = nullptr;
};

} // namespace qm::test
