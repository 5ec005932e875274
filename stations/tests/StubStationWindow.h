#pragma once
#include "app/ui/QmWindow.h"

#include <QStringList>

namespace fcctest {

// Stands in for the AM, FM and TV station windows: records each reload.
class StubStationWindow : public QmWindow {
    Q_OBJECT
public:
    explicit StubStationWindow(const QString& cls) : QmWindow(cls, -1, QString()) { resize(200, 100); }
    static inline QStringList reloads;

public slots:
    void LoadFCCFiles() { reloads << className(); }
};

} // namespace fcctest
