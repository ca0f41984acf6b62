/*
 * Tests the text and file helpers: splitting words on a TCharSet of delimiters, trimming and
 * replacing, slash handling in paths, the standard folders, probing whether a folder is writable,
 * opening files and links through a replaceable URL opener, and following symbolic links for
 * reading and writing. The cases sit in the _data tables. Tests that touch the file system build
 * their own files in a QTemporaryDir, and the link tests share the LinkFolder layout. Tests that
 * change the current folder or permissions restore them before any check that could end the test
 * early.
 */
#include "foundation/Clock.h"
#include "foundation/Exceptions.h"
#include "foundation/UrlOpener.h"
#include "foundation/xFileUtil.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <initializer_list>
#include <unistd.h>

namespace {
// Builds a delimiter set from each character of a string; TCharSet keeps only codes up to 0xff, as
// charSetHoldsOnlyLowCodes shows.
TCharSet SetOf(const QString& members) {
    TCharSet set;
    for (QChar c : members)
        set.Include(c);
    return set;
}

} // namespace

class TestFileUtil : public QObject {
    Q_OBJECT
private slots:
    void charSetHoldsOnlyLowCodes();
    void wordPosition_data();
    void wordPosition();
    void extractWord_data();
    void extractWord();
    void delWord_data();
    void delWord();
    void wordCount_data();
    void wordCount();
    void versionTrimmedToTwoParts();
    void trim_data();
    void trim();
    void replaceStr_data();
    void replaceStr();
    void sameTextAnsi_data();
    void sameTextAnsi();
    void textInArray();

    void includeSlash_data();
    void includeSlash();
    void excludeSlash_data();
    void excludeSlash();
    void extractFolder_data();
    void extractFolder();
    void extractExtNoDot_data();
    void extractExtNoDot();
    void folders();

    void pathExists_data();
    void pathExists();
    void writableFolderLeavesNothing();
    void probeNeverTouchesExistingFile();
    void unwritableFolders_data();
    void unwritableFolders();
    void readOnlyFolder();
    void emptyFolderProbesCurrentFolder();

    void shellOpenHandsUrlToDesktop_data();
    void shellOpenHandsUrlToDesktop();
    void shellOpenFailures_data();
    void shellOpenFailures();
    void resolveShortcut();

    void realFilePath_data();
    void realFilePath();
    void writeGoesThroughLinks_data();
    void writeGoesThroughLinks();
};

void TestFileUtil::charSetHoldsOnlyLowCodes() {
    // é (0xe9) fits in the set; Ж (0x416) is dropped rather than reduced to its low byte.
    TCharSet set{u'.', u'\u00e9', u'\u0416'};
    QVERIFY(set.Contains(u'.'));
    QVERIFY(set.Contains(QChar(0xe9)));
    QVERIFY(!set.Contains(QChar(0x416)));
    QVERIFY(!set.Contains(QChar(0x12e))); // 0x12e & 0xff == '.'
}

void TestFileUtil::wordPosition_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("delims");
    QTest::addColumn<int>("expected");
    // WordPosition gives the 1-based index of the first character of word n, or 0 if there is
    // none: in "  ab  cd" word 2 starts at 7.
    QTest::newRow("second word after runs") << "  ab  cd" << 2 << " " << 7;
    QTest::newRow("first word after leading delims") << "  ab  cd" << 1 << " " << 3;
    QTest::newRow("no second word") << "ab" << 2 << " " << 0;
    QTest::newRow("trailing delims are no word") << "ab.." << 2 << "." << 0;
    QTest::newRow("empty text") << "" << 1 << " " << 0;
    QTest::newRow("empty text, word 3") << "" << 3 << " " << 0;
    // An n of 0 or less counts as 1: in " x y" the first word starts at 2.
    QTest::newRow("zero means first") << " x y" << 0 << " " << 2;
    QTest::newRow("negative means first") << " x y" << -4 << " " << 2;
    QTest::newRow("only delimiters") << ",,," << 1 << "," << 0;
    QTest::newRow("several delimiters") << "a,b;c" << 3 << ",;" << 5;
    // INT_MAX finds no word and gives 0.
    QTest::newRow("huge number") << "a b" << INT_MAX << " " << 0;
}

void TestFileUtil::wordPosition() {
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, delims);
    QFETCH(int, expected);
    QCOMPARE(WordPosition(text, n, SetOf(delims)), expected);
}

// ExtractWord gives word n, or "" when n is below 1 or past the last word.
void TestFileUtil::extractWord_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("delims");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("third part of version") << "1.0.1.8" << 3 << "." << "1";
    QTest::newRow("last part of version") << "1.0.1.8" << 4 << "." << "8";
    QTest::newRow("run of delimiters") << "a,,b" << 2 << "," << "b";
    QTest::newRow("zero gives empty") << "a b" << 0 << " " << "";
    QTest::newRow("negative gives empty") << "a b" << -1 << " " << "";
    QTest::newRow("past the last word") << "a b" << 3 << " " << "";
    QTest::newRow("huge number") << "a b" << INT_MAX << " " << "";
    // Each set leaves the bracket at the far end stuck to the other word: with ",[" the words are
    // "10" and "20]".
    QTest::newRow("point x") << "[10,20]" << 1 << ",[" << "10";
    QTest::newRow("point y") << "[10,20]" << 2 << ",]" << "20";
    // Ж cannot be stored in the set, so the whole text is one word.
    QTest::newRow("wide characters are never delimiters") << "\u00e4\u0416b" << 1 << "\u0416" << "\u00e4\u0416b";
    // clang-format on
}

void TestFileUtil::extractWord() {
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, delims);
    QFETCH(QString, expected);
    QCOMPARE(ExtractWord(text, n, SetOf(delims)), expected);
}

// DelWord removes word n and the delimiters after it, keeping those before: "a,,b,c" without word
// 1 is "b,c", and ",,a,b" keeps its ",,".
void TestFileUtil::delWord_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("delims");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("last word") << "1.0.1.8" << 4 << "." << "1.0.1.";
    QTest::newRow("last word before trailing delimiter") << "1.0.1." << 3 << "." << "1.0.";
    QTest::newRow("middle word with its delimiters") << "a,,b,c" << 1 << "," << "b,c";
    QTest::newRow("leading delimiters stay") << ",,a,b" << 1 << "," << ",,b";
    // A missing word, or an n below 1, leaves the text untouched.
    QTest::newRow("no such word") << "a,b" << 3 << "," << "a,b";
    QTest::newRow("zero deletes nothing") << "a,b" << 0 << "," << "a,b";
    QTest::newRow("negative deletes nothing") << "a,b" << -2 << "," << "a,b";
    QTest::newRow("empty text") << "" << 1 << "," << "";
    // clang-format on
}

void TestFileUtil::delWord() {
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, delims);
    QFETCH(QString, expected);
    DelWord(text, n, SetOf(delims));
    QCOMPARE(text, expected);
}

void TestFileUtil::wordCount_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delims");
    QTest::addColumn<int>("expected");
    // clang-format off
    QTest::newRow("delimiters around and between") << "..a..b.." << "." << 2;
    QTest::newRow("only delimiters") << "...." << "." << 0;
    QTest::newRow("empty") << "" << "." << 0;
    QTest::newRow("no delimiters") << "abc" << "." << 1;
    // The run "<>" still splits the text only once.
    QTest::newRow("comparison operators") << "Mode<>Fast" << "<=>" << 2;
    // clang-format on
}

void TestFileUtil::wordCount() {
    QFETCH(QString, text);
    QFETCH(QString, delims);
    QFETCH(int, expected);
    const TCharSet set = SetOf(delims);
    QCOMPARE(WordCount(text, set), expected);
    // The count agrees with asking for word after word.
    int asked = 0;
    // Stops at the first n that has no word.
    while (WordPosition(text, asked + 1, set) != 0)
        ++asked;
    QCOMPARE(asked, expected);
}

void TestFileUtil::versionTrimmedToTwoParts() {
    // Deleting word 4 and then word 3 leaves "1.0.", and the trim removes the last dot.
    const TCharSet dot{u'.'};
    QString version = QStringLiteral("1.0.1.8");
    DelWord(version, 4, dot);
    DelWord(version, 3, dot);
    QCOMPARE(TrimChars(version, dot), QStringLiteral("1.0"));
}

// TrimChars strips set members at both ends, TrimRightChars only at the end; TrimSetChars does the
// two-sided trim in place and is checked against the same column.
void TestFileUtil::trim_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("chars");
    QTest::addColumn<QString>("both");
    QTest::addColumn<QString>("right");
    // clang-format off
    QTest::newRow("both ends") << "..a.b.." << "." << "a.b" << "..a.b";
    QTest::newRow("all in set") << "...." << "." << "" << "";
    QTest::newRow("nothing in set") << "abc" << "." << "abc" << "abc";
    QTest::newRow("empty") << "" << "." << "" << "";
    QTest::newRow("several chars") << " ;a; " << " ;" << "a" << " ;a";
    // clang-format on
}

void TestFileUtil::trim() {
    QFETCH(QString, text);
    QFETCH(QString, chars);
    QFETCH(QString, both);
    QFETCH(QString, right);
    const TCharSet set = SetOf(chars);
    QCOMPARE(TrimChars(text, set), both);
    QCOMPARE(TrimRightChars(text, set), right);
    TrimSetChars(text, set);
    QCOMPARE(text, both);
}

// Matches are replaced left to right without overlap: "aaa" with "aa" to "b" gives "ba".
void TestFileUtil::replaceStr_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("oldPattern");
    QTest::addColumn<QString>("newPattern");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("no overlap") << "aaa" << "aa" << "b" << "ba";
    // An empty pattern changes nothing.
    QTest::newRow("empty pattern") << "abc" << "" << "x" << "abc";
    // The inserted text is not searched again, so replacing "a" with "aa" ends.
    QTest::newRow("replacement not searched again") << "ab" << "a" << "aa" << "aab";
    QTest::newRow("case matters") << "Aa" << "a" << "x" << "Ax";
    // The pattern is the two literal characters "/n", not an escape.
    QTest::newRow("line breaks") << "a/nb/n" << "/n" << "\r\n" << "a\r\nb\r\n";
    // clang-format on
}

void TestFileUtil::replaceStr() {
    QFETCH(QString, text);
    QFETCH(QString, oldPattern);
    QFETCH(QString, newPattern);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceStr(text, oldPattern, newPattern), expected);
}

void TestFileUtil::sameTextAnsi_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("expected");
    // clang-format off
    QTest::newRow("ascii case") << "ABC" << "abc" << true;
    // Only ASCII letters are folded: "É" and "é" differ.
    QTest::newRow("accented case") << "\u00c9t\u00e9" << "\u00e9t\u00e9" << false;
    QTest::newRow("different length") << "abc" << "ab" << false;
    QTest::newRow("both empty") << "" << "" << true;
    // "[" and "{" differ by the same bit as upper and lower case letters, yet are not folded.
    QTest::newRow("punctuation not folded") << "[" << "{" << false;
    // clang-format on
}

void TestFileUtil::sameTextAnsi() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, expected);
    QCOMPARE(SameTextAnsi(a, b), expected);
    // Checked both ways round, so the comparison must be symmetric.
    QCOMPARE(SameTextAnsi(b, a), expected);
}

void TestFileUtil::textInArray() {
    // Matching ignores case, so "TRUE" finds "True"; an empty list matches nothing.
    QVERIFY(TextInArray(QStringLiteral("TRUE"), {QStringLiteral("1"), QStringLiteral("True")}));
    QVERIFY(TextInArray(QStringLiteral("1"), {QStringLiteral("1"), QStringLiteral("True")}));
    QVERIFY(!TextInArray(QStringLiteral("yes"), {QStringLiteral("1"), QStringLiteral("True")}));
    QVERIFY(!TextInArray(QStringLiteral("1"), {}));
}

// IncludeSlash and AddPathDelimiter must agree; an empty path stays empty rather than becoming
// "/".
void TestFileUtil::includeSlash_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("empty") << "" << "";
    QTest::newRow("root") << "/" << "/";
    QTest::newRow("folder") << "/usr" << "/usr/";
    QTest::newRow("already there") << "dir/" << "dir/";
    QTest::newRow("one letter is a folder name") << "c" << "c/";
    // Only "/" counts as a separator, so a trailing backslash gets a slash after it.
    QTest::newRow("backslash is part of the name") << "dir\\" << "dir\\/";
    // clang-format on
}

void TestFileUtil::includeSlash() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(IncludeSlash(path), expected);
    QCOMPARE(AddPathDelimiter(path), expected);
}

// Only one trailing slash is removed, and "/" alone keeps its slash so it still names the root.
void TestFileUtil::excludeSlash_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("root keeps its slash") << "/" << "/";
    QTest::newRow("folder") << "/tmp/Temp/" << "/tmp/Temp";
    QTest::newRow("no slash") << "/tmp" << "/tmp";
    QTest::newRow("only one removed") << "a//" << "a/";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("backslash is part of the name") << "a\\" << "a\\";
    // clang-format on
}

void TestFileUtil::excludeSlash() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(ExcludeSlash(path), expected);
    QCOMPARE(RemovePathDelimiter(path), expected);
}

// ExtractFolder keeps everything up to and including the last "/"; a name without one gives "".
void TestFileUtil::extractFolder_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("file in folder") << "/a/b.txt" << "/a/";
    QTest::newRow("bare name") << "b.txt" << "";
    QTest::newRow("folder with slash") << "/a/b/" << "/a/b/";
    QTest::newRow("root file") << "/b" << "/";
    // clang-format on
}

void TestFileUtil::extractFolder() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(ExtractFolder(path), expected);
}

// ExtractExtNoDot gives the text after the last dot of the file name, lowered for A to Z only; a
// dot only in a folder name, or at the very end, gives "".
void TestFileUtil::extractExtNoDot_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("upper case") << "Data.DB3" << "db3";
    QTest::newRow("last extension") << "archive.tar.gz" << "gz";
    QTest::newRow("no dot") << "README" << "";
    QTest::newRow("dot in folder only") << "/home/a.b/README" << "";
    QTest::newRow("path with extension") << "/home/a.b/x.Sqb" << "sqb";
    QTest::newRow("trailing dot") << "name." << "";
    QTest::newRow("only A to Z folded") << "x.\u00c4B" << "\u00c4b";
    // clang-format on
}

void TestFileUtil::extractExtNoDot() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(ExtractExtNoDot(name), expected);
}

void TestFileUtil::folders() {
    // Every folder comes with a trailing "/" except GetAppDataFolder, which must equal the path
    // the TempConfig object reports, without one.
    QCOMPARE(GetExeFolder(), QCoreApplication::applicationDirPath() + u'/');
    QVERIFY(GetTempFolder().endsWith(u'/'));
    QCOMPARE(GetTempFolder(), QDir::tempPath() + u'/');

    TempConfig config;
    QCOMPARE(GetAppDataFolder(), config.path());
    QVERIFY(!GetAppDataFolder().endsWith(u'/'));
}

void TestFileUtil::pathExists_data() {
    QTest::addColumn<QString>("entry"); // relative to a temporary folder unless it starts with "/"
    QTest::addColumn<bool>("expected");
    QTest::newRow("file") << "file.txt" << true;
    // A trailing slash after a file name still counts as existing.
    QTest::newRow("file with trailing slash") << "file.txt/" << true;
    QTest::newRow("folder") << "sub" << true;
    QTest::newRow("folder with trailing slash") << "sub/" << true;
    QTest::newRow("missing") << "missing.txt" << false;
    // Wildcard characters are taken literally: "fil*" does not find file.txt, but a file really
    // named "a*b" is found.
    QTest::newRow("star is not a wildcard") << "fil*" << false;
    QTest::newRow("question mark is not a wildcard") << "file.tx?" << false;
    QTest::newRow("star in a real name") << "a*b" << true;
    // A link whose target is missing still counts as an entry.
    QTest::newRow("dangling link is an entry") << "dangling" << true;
    // An empty path gives false.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("root") << "/" << true;
    QTest::newRow("root, doubled slash") << "//" << true;
}

void TestFileUtil::pathExists() {
    QFETCH(QString, entry);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    WriteTestFile(dir.filePath(QStringLiteral("file.txt")), "x");
    WriteTestFile(dir.filePath(QStringLiteral("a*b")), "x");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // dangling points at "nowhere", which is never made.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), dir.filePath(QStringLiteral("dangling"))));
    // Relative entries are joined to the temporary folder; empty and absolute ones are passed as
    // they are.
    const QString path = entry.isEmpty() || entry.startsWith(u'/') ? entry : dir.path() + u'/' + entry;
    QCOMPARE(PathExists(path), expected);
}

void TestFileUtil::writableFolderLeavesNothing() {
    QTemporaryDir dir;
    // The probe must leave nothing behind, hidden files included, whether or not the folder has a
    // trailing slash.
    QVERIFY(IsFolderWritable(dir.path()));
    // An empty FolderWriteError means no error.
    QCOMPARE(FolderWriteError(dir.path()), QString());
    QVERIFY(IsFolderWritable(dir.path() + u'/'));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestFileUtil::probeNeverTouchesExistingFile() {
    QTemporaryDir dir;
    // Pins the clock for this scope; the 4242 given here reappears in the file names below.
    Clock::FixedNow fixed(QDateTime::currentDateTime(), 4242);
    // Files that carry the names the probe would pick first.
    const QString first = dir.filePath(QStringLiteral(".Tmp$$$4242"));
    const QString second = dir.filePath(QStringLiteral(".Tmp$$$4242-1"));
    WriteTestFile(first, "keep me");
    WriteTestFile(second, "me too");
    // The probe must pass over both names, succeed, leave both files as they were, and add
    // nothing.
    QVERIFY(IsFolderWritable(dir.path()));
    QCOMPARE(ReadTestFile(first), QByteArray("keep me"));
    QCOMPARE(ReadTestFile(second), QByteArray("me too"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

void TestFileUtil::unwritableFolders_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("error"); // the system's reason, by its number
    // FolderWriteError gives the system's text for the error, so each row names the errno it
    // expects.
    QTest::newRow("missing") << QDir::tempPath() + QStringLiteral("/no-such-folder-4f2a/deeper") << ENOENT;
    QTest::newRow("read-only file system") << QStringLiteral("/proc") << ENOENT;
    QTest::newRow("a file, not a folder") << QStringLiteral("/proc/self/status") << ENOTDIR;
}

void TestFileUtil::unwritableFolders() {
    QFETCH(QString, folder);
    QFETCH(int, error);
    QVERIFY(!IsFolderWritable(folder));
    QCOMPARE(FolderWriteError(folder), qt_error_string(error));
}

void TestFileUtil::readOnlyFolder() {
    // The superuser can write whatever the mode bits say, so the check could not hold.
    if (::geteuid() == 0) QSKIP("permissions do not bind the superuser");
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    // The result is stored before write access is restored, so the folder can still be removed if
    // the check fails.
    const bool writable = IsFolderWritable(dir.path());
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(!writable);
}

void TestFileUtil::emptyFolderProbesCurrentFolder() {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    // An empty name probes the current folder; the old current folder is restored before any check
    // can end the test.
    const bool writable = IsFolderWritable(QString());
    const QStringList left =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY(QDir::setCurrent(previous));
    QVERIFY(writable);
    QCOMPARE(left, QStringList());
}

void TestFileUtil::shellOpenHandsUrlToDesktop_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("inWorkFolder");
    QTest::addColumn<QString>("expectedUrl"); // "%1" stands for the temporary folder
    // clang-format off
    QTest::newRow("absolute file") << "%1/help.html" << false << "file://%1/help.html";
    QTest::newRow("file relative to work folder") << "help.html" << true << "file://%1/help.html";
    // Web and mail links are handed on unchanged.
    QTest::newRow("web link") << "https://example.org/Form.php?Product=X" << false << "https://example.org/Form.php?Product=X";
    QTest::newRow("mail link") << "mailto:someone@example.org?subject=Hi" << false << "mailto:someone@example.org?subject=Hi";
    // clang-format on
}

void TestFileUtil::shellOpenHandsUrlToDesktop() {
    QFETCH(QString, file);
    QFETCH(bool, inWorkFolder);
    QFETCH(QString, expectedUrl);
    QTemporaryDir dir;
    WriteTestFile(dir.filePath(QStringLiteral("help.html")), "<html/>");
    QList<QUrl> opened;
    // While replace lives, ShellOpen's desktop call goes to this lambda, which records each URL
    // and reports success.
    UrlOpener::Replace replace([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    const int result =
        ShellOpen(file.arg(dir.path()), QString(), inWorkFolder ? dir.path() : QString(), SW_SHOW);
    // A result above 32 means success.
    QVERIFY(result > 32);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().toString(), expectedUrl.arg(dir.path()));
}

void TestFileUtil::shellOpenFailures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("desktopAnswers");
    QTest::addColumn<int>("expectedCalls");
    // A missing file or an empty name fails before the desktop is asked; a refusal by the desktop
    // fails after one call. Each error message contains the given name.
    QTest::newRow("missing file") << "/no/such/help.chm" << true << 0;
    QTest::newRow("empty name") << "" << true << 0;
    QTest::newRow("desktop cannot open it") << "https://example.org/" << false << 1;
}

void TestFileUtil::shellOpenFailures() {
    QFETCH(QString, file);
    QFETCH(bool, desktopAnswers);
    QFETCH(int, expectedCalls);
    int calls = 0;
    UrlOpener::Replace replace([&](const QUrl&) {
        ++calls;
        return desktopAnswers;
    });
    try {
        ShellOpen(file);
        QFAIL("ShellOpen reported success");
    } catch (const Exception& e) {
        QVERIFY(!e.Message().isEmpty());
        QVERIFY(e.Message().contains(file));
    }
    QCOMPARE(calls, expectedCalls);
}

void TestFileUtil::resolveShortcut() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("folder"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // relative-link holds only "folder", so ResolveShortcut must read it from the link's own
    // folder to give the full target.
    QVERIFY(QFile::link(QStringLiteral("folder"), dir.filePath(QStringLiteral("relative-link"))));
    QVERIFY(QFile::link(target, dir.filePath(QStringLiteral("absolute-link"))));
    WriteTestFile(dir.filePath(QStringLiteral("plain")), "x");

    QCOMPARE(ResolveShortcut(dir.filePath(QStringLiteral("relative-link"))), target);
    QCOMPARE(ResolveShortcut(dir.filePath(QStringLiteral("absolute-link"))), target);
    // A plain file, a missing entry and an empty name all give an empty result.
    QCOMPARE(ResolveShortcut(dir.filePath(QStringLiteral("plain"))), QString());
    QCOMPARE(ResolveShortcut(dir.filePath(QStringLiteral("missing"))), QString());
    QCOMPARE(ResolveShortcut(QString()), QString());
}

namespace {

// A folder of files and links, named by their paths inside it:
//   real/list.xml       a file           real/sub/         a folder
//   link                -> <folder>/real/list.xml (absolute)
//   relative            -> real/list.xml
//   chain               -> link
//   dangling            -> real/new.xml, not made yet
//   linked              -> <folder>/real/sub, a linked folder
//   real/sub/up         -> ../list.xml, read from the folder the link stands in
//   loop                -> loop2, which links back to loop
class LinkFolder {
public:
    LinkFolder() {
        QVERIFY(QDir(Path()).mkpath("real/sub"));
        WriteTestFile(Path("real/list.xml"), "old");
        // ::symlink stores each target text as given, so relative targets are read from the link's
        // own folder; loop and loop2 point at each other.
        for (const auto& [link, target] :
             std::initializer_list<std::pair<QString, QString>>{{"link", Path("real/list.xml")},
                                                                {"relative", "real/list.xml"},
                                                                {"chain", "link"},
                                                                {"dangling", "real/new.xml"},
                                                                {"linked", Path("real/sub")},
                                                                {"real/sub/up", "../list.xml"},
                                                                {"loop", "loop2"},
                                                                {"loop2", "loop"}})
            QVERIFY(::symlink(QFile::encodeName(target).constData(),
                              QFile::encodeName(Path(link)).constData()) == 0);
    }
    // The folder without links in its own path, and a path inside it.
    QString Path(const QString& Entry = QString()) const {
        // Canonical, so expected paths compare equal to results that have every link resolved,
        // even if the temporary folder itself lies behind a link.
        const QString folder = QDir(FDir.path()).canonicalPath();
        return Entry.isEmpty() ? folder : folder + u'/' + Entry;
    }

private:
    QTemporaryDir FDir;
};

} // namespace

void TestFileUtil::realFilePath_data() {
    QTest::addColumn<QString>("entry");    // in the link folder
    QTest::addColumn<QString>("expected"); // in the link folder
    // clang-format off
    QTest::newRow("a file")                           << "real/list.xml"              << "real/list.xml";
    // A name not made yet, in a real folder, comes back unchanged.
    QTest::newRow("a file not made yet")              << "real/missing.xml"           << "real/missing.xml";
    QTest::newRow("an absolute link")                 << "link"                       << "real/list.xml";
    QTest::newRow("a relative link")                  << "relative"                   << "real/list.xml";
    QTest::newRow("a link to a link")                 << "chain"                      << "real/list.xml";
    QTest::newRow("a link to a file not made yet")    << "dangling"                   << "real/new.xml";
    // linked leads to real/sub, so a missing file under it maps to real/sub/missing.xml.
    QTest::newRow("a linked folder")                  << "linked/missing.xml"         << "real/sub/missing.xml";
    // up holds "../list.xml", read from real/sub, where the link really stands.
    QTest::newRow("a relative link in a linked folder") << "linked/up"                << "real/list.xml";
    // ".." is applied after linked is followed, so it climbs from real/sub to real.
    QTest::newRow("up from a linked folder")          << "linked/../list.xml"         << "real/list.xml";
    // With no folder to follow, the path comes back as given.
    QTest::newRow("a missing folder")                 << "nowhere/list.xml"           << "nowhere/list.xml";
    // clang-format on
}

// The file a path stands for: every link followed, in the folders and in the name, also to a file that
// does not exist yet, and ".." read from where the links lead, as the system reads it.
void TestFileUtil::realFilePath() {
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    const LinkFolder folder;
    QCOMPARE(RealFilePath(folder.Path(entry)), folder.Path(expected));
    // A relative path is read from the current folder.
    const QString previous = QDir::currentPath();
    // The current folder is restored before comparing, so a failure does not leave it changed for
    // later tests.
    QVERIFY(QDir::setCurrent(folder.Path()));
    const QString fromHere = RealFilePath(entry);
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(fromHere, folder.Path(expected));
    // Links that go round in a loop end the search (the file cannot be opened then).
    QVERIFY(!RealFilePath(folder.Path("loop")).isEmpty());
}

void TestFileUtil::writeGoesThroughLinks_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("file"); // the file written
    // clang-format off
    QTest::newRow("an absolute link")                   << "link"      << "real/list.xml";
    QTest::newRow("a link to a link")                   << "chain"     << "real/list.xml";
    QTest::newRow("a link to a file not made yet")      << "dangling"  << "real/new.xml";
    QTest::newRow("a relative link in a linked folder") << "linked/up" << "real/list.xml";
    // clang-format on
}

// A file written through a link replaces the file the link leads to; the link stays a link, and nothing is
// left beside either.
void TestFileUtil::writeGoesThroughLinks() {
    QFETCH(QString, link);
    QFETCH(QString, file);
    const LinkFolder folder;
    // Lists every entry in the three folders a write could touch, hidden ones and links included.
    const auto entries = [&] {
        QStringList names;
        for (const char* sub : {"", "real", "real/sub"})
            names << QDir(folder.Path(sub))
                         .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        return names;
    };
    QStringList before = entries();
    QString error;
    // WriteFileWhole reports its failure through error, which is printed if the check fails.
    QVERIFY2(WriteFileWhole(folder.Path(link), "new", error), qPrintable(error));
    QCOMPARE(ReadTestFile(folder.Path(file)), QByteArray("new"));
    // The link itself stays a link after the write.
    QVERIFY(QFileInfo(folder.Path(link)).isSymLink());
    // Writing through dangling creates new.xml, the only name allowed to appear; otherwise the
    // listings must match exactly, so no extra file is left beside the target or the link.
    if (!before.contains(QFileInfo(file).fileName())) before << QFileInfo(file).fileName();
    QStringList after = entries();
    before.sort();
    after.sort();
    QCOMPARE(after, before);
}

QTEST_GUILESS_MAIN(TestFileUtil)
#include "tst_fileutil.moc"
