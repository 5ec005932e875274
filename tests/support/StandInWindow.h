#pragma once
// The base of a window that stands in, in a test, for another subsystem's
// window the code under test reaches by class name; the stand-in's slots
// record what they are asked in calls.
#include "app/ui/QmWindow.h"

#include <QStringList>

namespace qm::test {

class StandInWindow : public QmWindow {
public:
    explicit StandInWindow(const QString& cls) : QmWindow(cls, -1, QString()) { resize(200, 100); }
    static inline QStringList calls;
};

} // namespace qm::test
