#pragma once
#include "app/ui/QmWindow.h"
#include "base/platform/Platform.h"

#include <QStringList>

namespace fcctest {

// Stands in for the AM, FM and TV station windows: records each reload. The
// reload of the class boxOn shows a box, as a window's reload may.
class StubStationWindow : public QmWindow {
    Q_OBJECT
public:
    explicit StubStationWindow(const QString& cls) : QmWindow(cls, -1, QString()) { resize(200, 100); }
    static inline QStringList reloads;
    static inline QString boxOn;

public slots:
    void LoadFCCFiles()
    {
        reloads << className();
        if (className() == boxOn)
            qm::platform().messageBox(QStringLiteral("A box during the reload of ") + className(), this);
    }
};

} // namespace fcctest
