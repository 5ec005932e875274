#include "DamagedFile.h"

#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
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

// The reason a failed write gives is the system's text for its error, as Qt
// or the C library words it.
bool saysError(const QString& why, int error)
{
    return why == qt_error_string(error) || why == QString::fromLocal8Bit(std::strerror(error));
}

bool saysNoRoom(const QString& why) { return saysError(why, ENOSPC) || saysError(why, EDQUOT); }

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
        result.fault = DamagedCopy::Fault::NoFreeName;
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
    if (!readWholeFile(path, bytes, &why)) {
        result.fault = DamagedCopy::Fault::CannotRead;
    } else if (writeFileAtomically(candidate, bytes, nullptr, &why)) {
        result.copied = true;
        result.copyPath = candidate;
        return result;
    } else {
        result.fault = saysNoRoom(why) ? DamagedCopy::Fault::NoRoom : DamagedCopy::Fault::CannotWrite;
    }
    result.why = why;
    if (QFileInfo::exists(candidate)) {
        // In place, but its folder could not be synced.
        result.fault = DamagedCopy::Fault::NotSynced;
        result.copyPath = candidate;
        result.error = QStringLiteral("It was copied to \"%1\", but the copy could not be made sure on the disk "
                                      "(%2): a power cut could still lose it.")
                           .arg(candidate, why);
    } else {
        result.error = QStringLiteral("It could not be copied to \"%1\" (%2).").arg(candidate, why);
    }
    return result;
}

// What the user can do to keep what a file holds when no copy of it could
// be kept.
QString keepingAdvice(const QString& path, const DamagedCopy& copy)
{
    switch (copy.fault) {
    case DamagedCopy::Fault::None:
    case DamagedCopy::Fault::NotSynced:
        break;
    case DamagedCopy::Fault::CannotRead:
        // Room or another name would not help: the same reads fail.
        return QStringLiteral(" To keep what it holds, copy what can still be read of it elsewhere, or restore it "
                              "from a backup; then move the damaged file away, and the next save writes what you "
                              "change.");
    case DamagedCopy::Fault::NoRoom:
        return QStringLiteral(" To keep what it holds, make room on the disk for the copy, or move the file "
                              "elsewhere by hand.");
    case DamagedCopy::Fault::NoFreeName:
        return QStringLiteral(" To keep what it holds, move the earlier copies (\"%1.damaged\" and those numbered "
                              "after it) elsewhere, or move the file elsewhere by hand.")
            .arg(QFileInfo(path).fileName());
    case DamagedCopy::Fault::CannotWrite:
        return QStringLiteral(" To keep what it holds, copy it elsewhere by hand, or let Quillmere write in its "
                              "folder.");
    }
    return {};
}

} // namespace

QString damagedFileMessage(const QString& what, const QString& path, const DamagedCopy& copy, const QString& savedTo)
{
    QString text = QStringLiteral("%1 \"%2\" is damaged and could not be read whole; what could not be read is "
                                  "set to its default.")
                       .arg(what, path);
    if (copy.copied)
        text += QStringLiteral(" A copy of the damaged file is kept as \"%1\".").arg(copy.copyPath);
    else
        text += QLatin1Char(' ') + copy.error;
    if (!savedTo.isEmpty()) {
        // Never written, so never written over: what matters is that every
        // start reads it first.
        return text
               + QStringLiteral(" Quillmere never writes this file: what you change is saved at once to \"%1\", "
                                "but every start reads this file in its place while it is there, so the next start "
                                "would not have your changes. Move it out of \"%2\" before Quillmere starts again%3")
                     .arg(savedTo, QFileInfo(path).absolutePath(),
                          copy.copied ? QStringLiteral(".")
                                      : QStringLiteral(", keeping it elsewhere if you want what it holds."));
    }
    if (!copy.copied)
        text += QStringLiteral(" So it is not written over: what you change is kept in memory and saved once a copy "
                               "can be kept, which is tried again at each save and when Quillmere quits.")
                + keepingAdvice(path, copy);
    return text;
}

QString DamagedFiles::found(const QString& path, const QString& what)
{
    if (!found_.insert(path).second)
        return {};
    return damagedFileMessage(what, path, copyAsideDamaged(path));
}

} // namespace qm
