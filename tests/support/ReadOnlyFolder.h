#pragma once
// A folder that takes no new name and gives up none for the length of a
// scope: read and search only for a user; for root, who writes into such a
// folder anyway, the immutable flag. ok() is false where neither holds (root
// on a file system without the flag): the test then skips. Given a file, the
// same makes a file that may not be written.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace qm::test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : folder_(folder)
    {
        if (::geteuid() != 0) {
            ok_ = QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        fd_ = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0 || ::ioctl(fd_, FS_IOC_GETFLAGS, &flags_) != 0)
            return;
        int immutable = flags_ | FS_IMMUTABLE_FL;
        ok_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &immutable) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (fd_ >= 0) {
            if (ok_)
                ::ioctl(fd_, FS_IOC_SETFLAGS, &flags_);
            ::close(fd_);
        } else if (ok_) {
            QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool ok() const { return ok_; }

private:
    QString folder_;
    int fd_ = -1;
    int flags_ = 0;
    bool ok_ = false;
};

} // namespace qm::test
