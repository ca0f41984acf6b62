#include "foundation/FileLock.h"

#include "foundation/Exceptions.h"
#include "foundation/xFileUtil.h"

#include <QFileInfo>

FileLock::FileLock(const QString& FileName, std::chrono::milliseconds Wait) : FLock(LockFileName(FileName)) {
    // A lock file is taken over once the program that made it has gone, or once it is older than this while
    // no running program holds it. The lock of a program that still runs is never taken over, however long
    // it is held: a program that hangs keeps it, and the changes of others wait for it in vain.
    FLock.setStaleLockTime(30000);
    if (FLock.tryLock(int(Wait.count()))) return;
    const QString lockName = FLock.fileName();
    if (FLock.error() != QLockFile::LockFailedError) {
        // QLockFile keeps the system's reason to itself; a probe file made where the lock file goes
        // meets it again.
        QString reason = FolderWriteError(QFileInfo(lockName).path());
        if (reason.isEmpty()) reason = QStringLiteral("the system refused it");
        throw Exception(QStringLiteral("The lock file \"%1\" cannot be made: %2. \"%3\" was not changed.")
                            .arg(lockName, reason, FileName));
    }
    qint64 pid = 0;
    QString host;
    QString program;
    QString holder = QStringLiteral("another program");
    if (FLock.getLockInfo(&pid, &host, &program))
        holder = QStringLiteral("another program (%1, process %2%3)")
                     .arg(program.isEmpty() ? QStringLiteral("unnamed") : program)
                     .arg(pid)
                     .arg(host.isEmpty() ? QString() : QStringLiteral(" on ") + host);
    throw Exception(
        QStringLiteral("\"%1\" is being changed by %2, which did not release its lock file \"%3\" "
                       "within %4 seconds. Nothing was changed; try again in a moment.")
            .arg(FileName, holder, lockName)
            .arg(double(Wait.count()) / 1000.0));
}

FileLock::~FileLock() = default;

QString FileLock::LockFileName(const QString& FileName) {
    return RealFilePath(FileName) + QStringLiteral(".lock");
}
