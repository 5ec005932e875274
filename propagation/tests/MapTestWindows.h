#pragma once
// Stand-ins the map window tests share: a current-conditions window that
// only shows a flux label, and a time zone set for one test.
#include "app/ui/App.h"
#include "app/ui/QmWindow.h"

#include <QByteArray>
#include <QLabel>
#include <ctime>

namespace qm::test {

// The current-conditions window as the propagation windows see it: its flux
// label "StaticFlux".
class FakeCurrentWindow : public QmWindow {
public:
    explicit FakeCurrentWindow(const QString& flux) : QmWindow(QStringLiteral("CurrentWindow"), 6, QString())
    {
        auto* label = new QLabel(flux, this);
        label->setObjectName(QStringLiteral("StaticFlux"));
        setCentralWidget(label);
    }
};

inline void registerFakeCurrentWindow(const QString& flux)
{
    qm::App()->registerWindowClass(QStringLiteral("CurrentWindow"), [flux] { return new FakeCurrentWindow(flux); });
}

// TZ for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray old_;
    bool had_;
};

} // namespace qm::test
