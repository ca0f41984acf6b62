#pragma once

#include <QLockFile>
#include <QString>
#include <chrono>

// Held by a program while it reads a file and writes it anew, so that two programs changing the same file
// take turns instead of each writing over the other's change. The lock is a lock file holding the
// program's process id, beside the file itself: where symbolic links lead (RealFilePath), with ".lock"
// added, so programs that reach one file by different names take the same lock. It is removed when the
// lock is released, and the lock file of a program that has gone without releasing it (it crashed or was
// killed) is taken over. Released with its owner.
class FileLock {
public:
    // Takes the lock of FileName, waiting up to Wait while another program holds it. Raises Exception when
    // it cannot be had, naming the file and the program that holds it, or the lock file and the system's
    // reason when that cannot be made; then nothing is held.
    FileLock(const QString& FileName, std::chrono::milliseconds Wait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The name of the lock file of FileName: beside the file that FileName leads to.
    static QString LockFileName(const QString& FileName);

private:
    QLockFile FLock;
};
