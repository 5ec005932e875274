#include "DamagedFile.h"

#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <mutex>

namespace qm {

namespace {

// Damaged files no copy of which is kept yet, by absolute path: the copy
// made whose folder could not be synced (or empty). Writers on any thread
// ask, so a lock guards it.
std::mutex heldLock;
std::map<QString, QString> held;

QString keyOf(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

void setHeld(const QString& path, const DamagedCopy& copy)
{
    const std::lock_guard<std::mutex> lock(heldLock);
    if (copy.copied)
        held.erase(keyOf(path));
    else
        held[keyOf(path)] = copy.copyPath;
}

DamagedCopy copyOnce(const QString& path);

} // namespace

DamagedCopy copyAsideDamaged(const QString& path)
{
    DamagedCopy result = copyOnce(path);
    setHeld(path, result);
    return result;
}

bool mayWriteOver(const QString& path, QString* why)
{
    QString madeCopy;
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        if (held.empty())
            return true;
        const auto it = held.find(keyOf(path));
        if (it == held.end())
            return true;
        madeCopy = it->second;
    }
    if (!QFileInfo::exists(path)) {
        setHeld(path, DamagedCopy{true, {}, {}, {}});
        return true;
    }
    QString reason;
    if (!madeCopy.isEmpty() && QFileInfo::exists(madeCopy)) {
        if (syncFolderOf(madeCopy, &reason)) {
            setHeld(path, DamagedCopy{true, madeCopy, {}, {}});
            return true;
        }
    } else {
        const DamagedCopy again = copyAsideDamaged(path);
        if (again.copied)
            return true;
        reason = again.why;
    }
    if (why)
        *why = QStringLiteral("it could not be read whole, and no copy of it could be kept beside it: %1").arg(reason);
    return false;
}

namespace {

DamagedCopy copyOnce(const QString& path)
{
    DamagedCopy result;
    const QString base = path + QStringLiteral(".damaged");
    // The first free name: an earlier copy is never replaced.
    QString candidate;
    for (int n = 1; n < 10000 && candidate.isEmpty(); ++n) {
        const QString name = n == 1 ? base : base + QLatin1Char(' ') + QString::number(n);
        if (!QFileInfo::exists(name))
            candidate = name;
    }
    if (candidate.isEmpty()) {
        result.why = QStringLiteral("no free name was left for a copy");
        result.error = QStringLiteral("No free name was left for a copy beside it.");
        return result;
    }
    // Read as the program reads, so a read that fails on the way fails the
    // copy instead of leaving a shorter one; written as every file is
    // (synced, renamed, its folder synced), so a copy said to be kept
    // survives a power cut.
    QByteArray bytes;
    QString why;
    if (readWholeFile(path, bytes, &why) && writeFileAtomically(candidate, bytes, nullptr, &why)) {
        result.copied = true;
        result.copyPath = candidate;
        return result;
    }
    result.why = why;
    if (QFileInfo::exists(candidate)) {
        // In place, but its folder could not be synced.
        result.copyPath = candidate;
        result.error = QStringLiteral("It was copied to \"%1\", but the copy could not be made sure on the disk "
                                      "(%2): a power cut could still lose it.")
                           .arg(candidate, why);
    } else {
        result.error = QStringLiteral("It could not be copied to \"%1\" (%2).").arg(candidate, why);
    }
    return result;
}

} // namespace

QString damagedFileMessage(const QString& what, const QString& path, const DamagedCopy& copy)
{
    QString text = QStringLiteral("%1 \"%2\" is damaged and could not be read whole; what could not be read is "
                                  "set to its default.")
                       .arg(what, path);
    if (copy.copied)
        text += QStringLiteral(" A copy of the damaged file is kept as \"%1\".").arg(copy.copyPath);
    else
        text += QLatin1Char(' ') + copy.error
                + QStringLiteral(" So it is not written over: what you change is kept in memory and saved once a copy "
                                 "can be kept, which is tried again at each save and when Quillmere quits. To keep "
                                 "what the file holds, make room for the copy or move the file elsewhere by hand.");
    return text;
}

QString DamagedFiles::found(const QString& path, const QString& what)
{
    if (!found_.insert(path).second)
        return {};
    return damagedFileMessage(what, path, copyAsideDamaged(path));
}

} // namespace qm
