#include "foundation/xFileUtil.h"

#include "foundation/Clock.h"
#include "foundation/Exceptions.h"
#include "foundation/TextKit.h"
#include "foundation/UrlOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TCharSet::TCharSet(std::initializer_list<char16_t> members) {
    for (char16_t c : members)
        Include(QChar(c));
}

TCharSet& TCharSet::Include(QChar c) {
    if (c.unicode() < 256) FBits.set(c.unicode());
    return *this;
}

int WordPosition(const QString& s, int n, const TCharSet& delims) {
    const qsizetype len = s.size();
    qsizetype i = 0;
    while (i < len && delims.Contains(s[i]))
        ++i;
    int count = 1;
    while (count < n && i < len) {
        if (delims.Contains(s[i])) {
            ++count;
            while (i < len && delims.Contains(s[i]))
                ++i;
        } else {
            ++i;
        }
    }
    return i >= len ? 0 : static_cast<int>(i + 1);
}

namespace {
// Position of the word after word n, or 0; word numbers at or below 1 all name the first word.
int NextWordPosition(const QString& s, int n, const TCharSet& delims) {
    return n == INT_MAX ? 0 : WordPosition(s, n + 1, delims);
}
} // namespace

QString ExtractWord(const QString& s, int n, const TCharSet& delims) {
    const int start = WordPosition(s, n, delims);
    if (start == 0) return QString();
    const int next = NextWordPosition(s, n, delims);
    QString word = next != 0 ? s.mid(start - 1, next - start) : s.mid(start - 1);
    TrimSetChars(word, delims);
    return word;
}

void DelWord(QString& s, int n, const TCharSet& delims) {
    const int start = WordPosition(s, n, delims);
    if (start == 0) return;
    const int next = NextWordPosition(s, n, delims);
    if (next != 0)
        s.remove(start - 1, next - start);
    else
        s.truncate(start - 1);
}

int WordCount(const QString& s, const TCharSet& delims) {
    int count = 0;
    bool inWord = false;
    for (QChar c : s) {
        const bool isDelim = delims.Contains(c);
        if (!isDelim && !inWord) ++count;
        inWord = !isDelim;
    }
    return count;
}

QString TrimChars(const QString& s, const TCharSet& chars) {
    QString result = s;
    TrimSetChars(result, chars);
    return result;
}

void TrimSetChars(QString& s, const TCharSet& chars) {
    qsizetype first = 0;
    while (first < s.size() && chars.Contains(s[first]))
        ++first;
    qsizetype end = s.size();
    while (end > first && chars.Contains(s[end - 1]))
        --end;
    s = s.mid(first, end - first);
}

QString TrimRightChars(const QString& s, const TCharSet& chars) {
    qsizetype end = s.size();
    while (end > 0 && chars.Contains(s[end - 1]))
        --end;
    return s.left(end);
}

QString ReplaceStr(const QString& s, const QString& oldPattern, const QString& newPattern) {
    if (oldPattern.isEmpty()) return s;
    QString result = s;
    return result.replace(oldPattern, newPattern, Qt::CaseSensitive);
}

bool SameTextAnsi(const QString& a, const QString& b) {
    return TextKit::SameAscii(a, b);
}

bool TextInArray(const QString& s, const QStringList& items) {
    for (const QString& item : items)
        if (SameTextAnsi(s, item)) return true;
    return false;
}

QString GetExeFolder() {
    // Without an application object Qt cannot name the program's folder; the kernel always can.
    const QString dir = QCoreApplication::instance()
                            ? QCoreApplication::applicationDirPath()
                            : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return IncludeSlash(dir);
}

QString ExtractExtNoDot(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0 || dot < fileName.lastIndexOf(u'/')) return QString();
    return TextKit::FoldAscii(fileName.mid(dot + 1));
}

QString IncludeSlash(const QString& path) {
    if (path.isEmpty() || path.endsWith(u'/')) return path;
    return path + u'/';
}

QString ExcludeSlash(const QString& path) {
    if (path.size() < 2 || !path.endsWith(u'/')) return path;
    return path.left(path.size() - 1);
}

QString ExtractFolder(const QString& path) {
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString GetTempFolder() {
    return IncludeSlash(QDir::tempPath());
}

QString GetAppDataFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder.isEmpty() ? GetTempFolder() : folder;
}

bool PathExists(const QString& path) {
    const QString name = ExcludeSlash(path);
    if (name.isEmpty()) return false;
    struct stat info;
    return ::lstat(QFile::encodeName(name).constData(), &info) == 0;
}

QString RealFilePath(const QString& path) {
    // As many links as the system follows before it takes them for a loop.
    constexpr int MaxLinks = 40;
    QString name = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path;
    for (int links = 0; links <= MaxLinks; ++links) {
        // The folder is resolved by the system, so ".." counts from where its links lead.
        const qsizetype slash = name.lastIndexOf(u'/');
        const QString folder = IncludeSlash(QDir(name.left(slash + 1)).canonicalPath());
        if (folder.isEmpty()) break;
        name = folder + name.mid(slash + 1);
        char target[PATH_MAX];
        const ssize_t size = ::readlink(QFile::encodeName(name).constData(), target, sizeof target);
        if (size < 0) return name; // not a link, or nothing of that name
        const QString next = QFile::decodeName(QByteArray(target, size));
        name = next.startsWith(u'/') ? next : folder + next;
    }
    return QDir::cleanPath(name);
}

namespace {
// A file descriptor that is closed with its owner.
class FileHandle {
public:
    explicit FileHandle(int fd) : FFd(fd) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return FFd >= 0; }
    int Fd() const { return FFd; }
    // False when the system reports a late write error on close.
    bool Close() {
        if (FFd < 0) return true;
        const int rc = ::close(FFd);
        FFd = -1;
        return rc == 0;
    }

private:
    int FFd;
};

// Creates and writes a new probe file of the given name; never opens an existing one. Removes the probe
// again when it made it. errno tells why it failed.
bool ProbeFile(const QByteArray& name) {
    FileHandle file(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!file.IsOpen()) return false;
    const char byte = 0;
    const bool written = ::write(file.Fd(), &byte, 1) == 1;
    const bool closed = file.Close();
    const int savedErrno = errno;
    ::unlink(name.constData());
    errno = savedErrno;
    return written && closed;
}
} // namespace

TReadFileResult ReadRegularFile(const QString& FileName, QByteArray& Data, QString& Error) {
    // Opened without waiting, so a named pipe without a writer cannot block; the kind of file is then
    // told by the open descriptor itself, not by a look at the name that could be out of date.
    FileHandle file(
        ::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen()) {
        if (errno == ENOENT || errno == ENOTDIR) return TReadFileResult::Missing;
        Error = qt_error_string(errno);
        return TReadFileResult::Failed;
    }
    struct stat info;
    if (::fstat(file.Fd(), &info) != 0) {
        Error = qt_error_string(errno);
        return TReadFileResult::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        Error = S_ISDIR(info.st_mode) ? qt_error_string(EISDIR) : QStringLiteral("Not a regular file");
        return TReadFileResult::Failed;
    }
    const int flags = ::fcntl(file.Fd(), F_GETFL);
    if (flags != -1) ::fcntl(file.Fd(), F_SETFL, flags & ~O_NONBLOCK);
    QByteArray data;
    data.reserve(qsizetype(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.Fd(), buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            Error = qt_error_string(errno);
            return TReadFileResult::Failed;
        }
        data.append(buffer, qsizetype(got));
    }
    Data = std::move(data);
    return TReadFileResult::Read;
}

bool WriteFileWhole(const QString& FileName, const QByteArray& Data, QString& Error) {
    // Unbuffered, so that every write the system refuses is seen here: a buffer flushed inside commit()
    // fails unnoticed. The new file is removed with `file` unless it was committed. It is given the file
    // links lead to: QSaveFile would read a relative link in a linked folder as if the folder were none.
    QSaveFile file(RealFilePath(FileName));
    const auto failed = [&] {
        Error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return failed();
    const char* next = Data.constData();
    qint64 left = Data.size();
    while (left > 0) {
        // A short write is tried again for the rest, which then fails with the system's reason.
        const qint64 written = file.write(next, left);
        if (written <= 0) return failed();
        next += written;
        left -= written;
    }
    // Some file systems report a full disk only when the data is pushed out; commit() does not look.
    if (::fsync(file.handle()) != 0 && errno != EINVAL) {
        Error = qt_error_string(errno);
        return false;
    }
    return file.commit() || failed();
}

void RefuseWritesPastFileSizeLimit() {
    // A handler that does nothing rather than an ignored signal: programs started from this one get the
    // system's usual handling back.
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &action, nullptr);
}

bool IsFolderWritable(const QString& folder) {
    return FolderWriteError(folder).isEmpty();
}

QString FolderWriteError(const QString& folder) {
    // A leading dot keeps the short-lived probe out of file managers' views.
    const QString base =
        IncludeSlash(folder) + QStringLiteral(".Tmp$$$") + QString::number(Clock::TickCount());
    // A file of the probe's name that already exists is somebody's: pick another name rather than touch it.
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString name = attempt == 0 ? base : base + u'-' + QString::number(attempt);
        if (ProbeFile(QFile::encodeName(name))) return QString();
        if (errno != EEXIST) return qt_error_string(errno);
    }
    return qt_error_string(EEXIST);
}

int ShellOpen(const QString& file, const QString& params, const QString& workFolder, int showCmd) {
    Q_UNUSED(params);
    Q_UNUSED(showCmd);
    const QString base = workFolder.isEmpty() ? QDir::currentPath() : workFolder;
    const QUrl url = QUrl::fromUserInput(file, base, QUrl::AssumeLocalFile);
    if (!url.isValid() || file.isEmpty())
        throw Exception(QStringLiteral("Cannot open \"%1\": %2").arg(file, qt_error_string(EINVAL)));
    if (url.isLocalFile() && !PathExists(url.toLocalFile()))
        throw Exception(QStringLiteral("Cannot open \"%1\": %2").arg(file, qt_error_string(ENOENT)));
    if (!UrlOpener::Open(url))
        throw Exception(QStringLiteral("Cannot open \"%1\": no application is set up to open it").arg(file));
    // Any value above 32 stands for success with the callers.
    return 42;
}

QString ResolveShortcut(const QString& linkFile) {
    const QFileInfo info(linkFile);
    return info.isSymLink() ? info.symLinkTarget() : QString();
}
