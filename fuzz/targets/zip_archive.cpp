// An archive unpacked into a scratch folder: nothing may appear beside it.
#include "fuzz/FuzzInput.h"
#include "base/core/ZipUnpack.h"

#include <QDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString archive = qm::fuzz::inputFile(data, size, QStringLiteral("archive.zip"));
    const QString root = qm::fuzz::scratchFolder();
    const QString target = root + QStringLiteral("/inside/target");
    QDir(root + QStringLiteral("/inside")).removeRecursively();
    qm::unpackZip(archive, target);
    // Only the target folder may exist below "inside".
    const QStringList beside = QDir(root + QStringLiteral("/inside")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (!(beside.isEmpty() || beside == QStringList{QStringLiteral("target")}))
        std::abort();
    const QStringList top = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : top)
        if (name != QStringLiteral("archive.zip") && name != QStringLiteral("inside") && !name.startsWith(QStringLiteral("input")) && name != QStringLiteral("stations.dat"))
            std::abort();
    return 0;
}
