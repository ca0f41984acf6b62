#pragma once

#include <QLockFile>
#include <QString>
#include <chrono>

// Held by a program while it reads a file and writes it anew, so that two programs changing the same file
// take turns instead of each writing over the other's change. The lock is a lock file beside the file (its
// name + ".lock") holding the program's process id; it is removed when the lock is released, and the lock
// file of a program that has gone without releasing it (it crashed or was killed) is taken over. Released
// with its owner.
class FileLock {
public:
    // Takes the lock of FileName, waiting up to Wait while another program holds it. Raises Exception,
    // naming the file and the program that holds it, when it cannot be had; then nothing is held.
    FileLock(const QString& FileName, std::chrono::milliseconds Wait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The name of the lock file of FileName.
    static QString LockFileName(const QString& FileName);

private:
    QLockFile FLock;
};
