#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <bitset>
#include <initializer_list>

// Free routines for words, trimming, case-blind comparison, paths, folders and the desktop shell.
// Text positions and word numbers count from 1, as the callers' texts are read by people.

// A set of character codes 0 to 255; a character whose code is above 255 is never a member.
class TCharSet {
public:
    TCharSet() = default;
    TCharSet(std::initializer_list<char16_t> members);

    bool Contains(QChar c) const { return c.unicode() < 256 && FBits.test(c.unicode()); }
    TCharSet& Include(QChar c);

private:
    std::bitset<256> FBits;
};

// Words: maximal runs of characters outside the delimiter set.

// Position of the first character of word N (N of 1 or less gives word 1); 0 when there are fewer words.
int WordPosition(const QString& s, int n, const TCharSet& delims);
// Word N without delimiters; empty when there is no word N and for N of 0 or less.
QString ExtractWord(const QString& s, int n, const TCharSet& delims);
// Removes word N with the delimiters that follow it, or word N and the rest when it is the last word.
void DelWord(QString& s, int n, const TCharSet& delims);
int WordCount(const QString& s, const TCharSet& delims);

// The text without the leading and trailing characters of the set.
QString TrimChars(const QString& s, const TCharSet& chars);
void TrimSetChars(QString& s, const TCharSet& chars);
QString TrimRightChars(const QString& s, const TCharSet& chars);

// Every occurrence of oldPattern, left to right and without overlap, replaced; case matters. An empty
// oldPattern leaves the text as it is.
QString ReplaceStr(const QString& s, const QString& oldPattern, const QString& newPattern);
// Equal after folding the letters A to Z only.
bool SameTextAnsi(const QString& a, const QString& b);
bool TextInArray(const QString& s, const QStringList& items);

// Paths. The separator is "/".

// The program's folder with a trailing "/".
QString GetExeFolder();
// The extension after the last "." of the last path element, without the dot, A to Z in lower case.
QString ExtractExtNoDot(const QString& fileName);
// The path with "/" appended when it does not end in one; an empty path stays empty.
QString IncludeSlash(const QString& path);
// The path with one trailing "/" removed; the root "/" keeps it.
QString ExcludeSlash(const QString& path);
inline QString AddPathDelimiter(const QString& path) {
    return IncludeSlash(path);
}
inline QString RemovePathDelimiter(const QString& path) {
    return ExcludeSlash(path);
}
// The path up to and including its last "/"; empty when it has none.
QString ExtractFolder(const QString& path);

// The system's temporary folder with a trailing "/".
QString GetTempFolder();
// The per-user application-data folder (~/.config or $XDG_CONFIG_HOME) without a trailing "/", or
// GetTempFolder (with one) when the system names none. Callers add the separator with IncludeSlash.
QString GetAppDataFolder();

// True when the file system has an entry of exactly this name (a dangling symbolic link counts);
// one trailing "/" is ignored. "*" and "?" are ordinary characters.
bool PathExists(const QString& path);
// The file that path names once every symbolic link on the way is followed, in its folders and in the name
// itself, as the system follows them ("..", too, from where a link leads); also when the last link leads
// to a file that does not exist yet. Relative paths start at the current folder. When a folder on the way
// is missing, the path as given, made absolute.
QString RealFilePath(const QString& path);
// How ReadRegularFile went.
enum class TReadFileResult { Read, Missing, Failed };
// Reads the whole of a regular file into Data. Missing when nothing of that name exists (or a link points
// nowhere); Failed, with Error giving the system's reason, when it cannot be read. Only regular files are
// read: a folder, a named pipe or a device is refused at once, before anything waits on it.
TReadFileResult ReadRegularFile(const QString& FileName, QByteArray& Data, QString& Error);

// Replaces FileName with Data as a whole or not at all: the bytes are written to a new file beside it, which
// takes the old one's place only once all of them have reached the disk. Through a link, the file the link
// leads to (RealFilePath) is replaced, and the link stays. A write that stops partway (a full disk, a
// file-size limit) leaves the old file byte for byte and gives False, with Error giving the system's
// reason.
bool WriteFileWhole(const QString& FileName, const QByteArray& Data, QString& Error);

// Has a write past the process's file-size limit ("ulimit -f") refused with the system's reason, "File too
// large", as a write to a full disk is refused, where the system would end the program without a word
// (SIGXFSZ). The program calls it as it starts; it holds for the whole process, not for programs it starts.
void RefuseWritesPastFileSizeLimit();

// True when a new file can be created and written in the folder (an empty name means the current
// folder). The probe file is created anew, never replaces an existing file, and is removed afterwards.
bool IsFolderWritable(const QString& folder);
// Why no new file can be created and written in the folder: the system's reason. Empty when one can.
QString FolderWriteError(const QString& folder);

// Desktop shell.

// The show code every caller passes to ShellOpen: the window shown normally.
constexpr int SW_SHOW = 5;

// Opens a file (relative to workFolder when given) or a link with the desktop's default application.
// Returns a value above 32 on success and raises Exception when nothing could open it. Parameters and
// the show code have no meaning for the desktop and are ignored.
int ShellOpen(const QString& file, const QString& params = QString(), const QString& workFolder = QString(),
              int showCmd = SW_SHOW);
// The target of a symbolic link as an absolute path; empty when the path is not a link.
QString ResolveShortcut(const QString& linkFile);
