#include "GeoResources.h"

#include "base/core/Paths.h"
#include "base/core/SafeFile.h"

#include <QMutex>
#include <QMutexLocker>
#include <optional>

namespace qm::geo {

namespace {

struct Kept {
    std::optional<QByteArray> cty, stateline, countyline;
};

QMutex g_mutex;
Kept g_kept;

QByteArray keptText(std::optional<QByteArray>& slot, const char* name)
{
    QMutexLocker lock(&g_mutex);
    if (!slot) {
        QByteArray data;
        if (!qm::readWholeFile(qm::Paths::resourceFile(QString::fromLatin1(name)), data))
            data.clear();
        slot = data;
    }
    return *slot;
}

} // namespace

QByteArray cty() { return keptText(g_kept.cty, "cty.dat"); }
QByteArray stateline() { return keptText(g_kept.stateline, "stateline.txt"); }
QByteArray countyline() { return keptText(g_kept.countyline, "countyline.txt"); }

void forgetResourceTextsForTest()
{
    QMutexLocker lock(&g_mutex);
    g_kept = Kept{};
}

} // namespace qm::geo
