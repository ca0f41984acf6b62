/*
 * Tests TFileList, an ordered list of path names that can be held relative to a shared base path.
 * Entries are added with Fill and read back with Names. The tests cover lookup, moving, finding a
 * common base, clearing with a per-entry callback, dropping folder entries, and Expand, which
 * replaces folder entries with the files found under them. initTestCase builds one tree in a
 * temporary folder that all Expand tests share, including a link that leads back to the root, so a
 * recursive walk must stop on loops. Folder entries end in "/" throughout.
 */
#include "foundation/Exceptions.h"
#include "foundation/FileList.h"
#include "foundation/xHash.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList Names(const TFileList& list) {
    QStringList result;
    for (int i = 0; i < list.Count(); ++i)
        result << list.GetItem(i);
    return result;
}

void Fill(TFileList& list, const QStringList& names) {
    for (const QString& name : names)
        list.Add(name);
}

} // namespace

class TestFileList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void indexOf_data();
    void indexOf();
    void move_data();
    void move();
    void findBasePath_data();
    void findBasePath();
    void itemOutsideTheListRaises();
    void clearReportsEachEntry();
    void removeFoldersKeepsFiles();
    void expand_data();
    void expand();
    void expandUnderBasePath_data();
    void expandUnderBasePath();
    void expandFollowsLinkedFilesToTheirTarget();
    void progressCanCancelOrPassOver_data();
    void progressCanCancelOrPassOver();

private:
    QTemporaryDir FDir;
    QString FRoot; // with a trailing "/"
};

// root/.hidden.db3, root/s/A/u.db3, root/s/a/v.db3, root/s/loop -> root, root/s/z.db3, root/x.db3, root/y.txt
void TestFileList::initTestCase() {
    QVERIFY(FDir.isValid());
    // Canonical, so the root path holds no link of its own and the "~/" substitution matches the
    // names Expand reports.
    FRoot = QDir(FDir.path()).canonicalPath() + "/root/";
    // s/A and s/a differ only in case, so the tests show that both are kept and scanned as
    // separate folders.
    QDir().mkpath(FRoot + "s/A");
    QDir().mkpath(FRoot + "s/a");
    WriteTestFile(FRoot + ".hidden.db3");
    WriteTestFile(FRoot + "s/A/u.db3");
    WriteTestFile(FRoot + "s/a/v.db3");
    WriteTestFile(FRoot + "s/z.db3");
    WriteTestFile(FRoot + "x.db3");
    WriteTestFile(FRoot + "y.txt");
    // s/loop points back at root and gives recursive walks a cycle; chopped(1) drops the trailing
    // slash.
    QVERIFY(QFile::link(FRoot.chopped(1), FRoot + "s/loop"));
}

// IndexOF compares case-sensitively and, with a base set, looks up the given path without the
// base: "/a/B.txt" under "/a/" is found as "B.txt" at index 1.
void TestFileList::indexOf_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("expected");
    // clang-format off
    QTest::newRow("below the base") << "/a/" << "/a/B.txt" << 1;
    QTest::newRow("name differs in case") << "/a/" << "/a/b.txt" << -1;
    QTest::newRow("base differs in case") << "/a/" << "/A/B.txt" << -1;
    QTest::newRow("outside the base") << "/a/" << "/c/B.txt" << -1;
    // With no base, the path is compared whole.
    QTest::newRow("no base: whole name") << "" << "sub/c.txt" << 2;
    // clang-format on
}

void TestFileList::indexOf() {
    QFETCH(QString, base);
    QFETCH(QString, path);
    QFETCH(int, expected);
    TFileList list;
    Fill(list, {"x.txt", "B.txt", "sub/c.txt"});
    list.SetBasePath(base);
    QCOMPARE(list.IndexOF(path), expected);
}

void TestFileList::move_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("expected");
    // Move takes the item out and puts it back at the target index: 0 to 2 turns a, b, c into b,
    // c, a.
    QTest::newRow("forward") << 0 << 2 << QStringList{"b", "c", "a"};
    QTest::newRow("backward") << 2 << 0 << QStringList{"c", "a", "b"};
    // An index outside 0..Count-1 on either side leaves the order as it was.
    QTest::newRow("to Count") << 0 << 3 << QStringList{"a", "b", "c"};
    QTest::newRow("negative") << -1 << 1 << QStringList{"a", "b", "c"};
    QTest::newRow("same index") << 1 << 1 << QStringList{"a", "b", "c"};
}

void TestFileList::move() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, expected);
    TFileList list;
    Fill(list, {"a", "b", "c"});
    list.Move(from, to);
    QCOMPARE(Names(list), expected);
}

// FindBasePath sets the longest common folder ending in "/" as the base and rewrites each entry
// relative to it; GetFullName gives back the original name.
void TestFileList::findBasePath_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("names");
    // clang-format off
    QTest::newRow("common folder") << QStringList{"/d/a/b/x.txt", "/d/a/c/y.txt"} << "/d/a/" << QStringList{"b/x.txt", "c/y.txt"};
    QTest::newRow("folder entry is the base") << QStringList{"/d/a/b/f.txt", "/d/a/"} << "/d/a/" << QStringList{"b/f.txt", ""};
    // The cut falls on a "/": /d/abc and /d/abd share "/d/ab", but the base is "/d/".
    QTest::newRow("cut inside a name") << QStringList{"/d/abc/x", "/d/abd/y"} << "/d/" << QStringList{"abc/x", "abd/y"};
    QTest::newRow("only the root in common") << QStringList{"/a/x", "/b/y"} << "/" << QStringList{"a/x", "b/y"};
    // Relative names with nothing in common get an empty base and stay as they were.
    QTest::newRow("relative names on two trees") << QStringList{"a/x", "b/y"} << "" << QStringList{"a/x", "b/y"};
    // Case matters, so /d/A and /d/a count as different folders.
    QTest::newRow("folders that differ in case") << QStringList{"/d/A/x", "/d/a/y"} << "/d/" << QStringList{"A/x", "a/y"};
    // clang-format on
}

void TestFileList::findBasePath() {
    QFETCH(QStringList, entries);
    QFETCH(QString, base);
    QFETCH(QStringList, names);
    TFileList list;
    Fill(list, entries);
    list.FindBasePath();
    QCOMPARE(list.BasePath(), base);
    QCOMPARE(Names(list), names);
    for (int i = 0; i < list.Count(); ++i)
        QCOMPARE(list.GetFullName(i), entries[i]);
}

void TestFileList::itemOutsideTheListRaises() {
    TFileList list;
    list.Add("a");
    // Both sides of the one-entry range, -1 and 1.
    for (int index : {-1, 1}) {
        try {
            list.GetFullName(index);
            QFAIL("no error raised");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("List index out of bounds (%1)").arg(index));
        }
    }
}

void TestFileList::clearReportsEachEntry() {
    TFileList list;
    int calls = 0;
    // Called once per entry, including the folder entry; info is null for these entries.
    list.SetOnClearInfo([&](TFileList* sender, void* info) {
        QCOMPARE(sender, &list);
        QCOMPARE(info, nullptr);
        ++calls;
    });
    Fill(list, {"a", "b/"});
    list.SetBasePath("/x/");
    list.Clear();
    QCOMPARE(calls, 2);
    QCOMPARE(list.Count(), 0);
    // Clear also drops the base path.
    QCOMPARE(list.BasePath(), QString());
}

void TestFileList::removeFoldersKeepsFiles() {
    TFileList list;
    // Only entries ending in "/" count as folders; the empty entry is kept like a file name.
    Fill(list, {"a/", "b", "", "c/d/", "e"});
    list.RemoveFolders();
    QCOMPARE(Names(list), (QStringList{"b", "", "e"}));
}

void TestFileList::expand_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("expected"); // "~/" stands for the tree's root folder

    const int recursive = TFileList::eloRecursive;
    const int addFolders = TFileList::eloAddFolders;
    const int onlyFirst = TFileList::eloOnlyFirst;
    // clang-format off
    QTest::newRow("matching files, hidden one included") << QStringList{"~/"} << true << 0 << QStringList{"~/.hidden.db3", "~/x.db3"};
    // Recursion reaches s/loop, which leads back to root; root's files appear only once, so the
    // cycle is not walked again.
    QTest::newRow("recursive: loop ends, case-twin folders both scanned") << QStringList{"~/"} << true << recursive << QStringList{"~/.hidden.db3", "~/s/A/u.db3", "~/s/a/v.db3", "~/s/z.db3", "~/x.db3"};
    // Each folder is listed before its contents; the second "~/" is s/loop, listed under its
    // target, whose contents are not added again.
    QTest::newRow("recursive with folders") << QStringList{"~/"} << true << (recursive | addFolders) << QStringList{"~/",     "~/.hidden.db3", "~/s/", "~/s/A/",    "~/s/A/u.db3", "~/s/a/", "~/s/a/v.db3",   "~/",   "~/s/z.db3", "~/x.db3"};
    QTest::newRow("folders without recursion") << QStringList{"~/"} << true << addFolders << QStringList{"~/", "~/.hidden.db3", "~/s/", "~/x.db3"};
    // Without a filter no file passes, so only folder entries remain.
    QTest::newRow("no filter takes no file") << QStringList{"~/"} << false << (recursive | addFolders) << QStringList{"~/", "~/s/", "~/s/A/", "~/s/a/", "~/"};
    QTest::newRow("only the first item") << QStringList{"~/s/"} << true << onlyFirst << QStringList{};
    // Each folder gives only its first matching file: inside s the subfolders come before s's own
    // z.db3, and the loop adds root's first file, .hidden.db3.
    QTest::newRow("only the first file of each folder, recursing") << QStringList{"~/s/"} << true << (onlyFirst | recursive) << QStringList{"~/s/A/u.db3", "~/s/a/v.db3", "~/.hidden.db3", "~/s/z.db3"};
    // With eloOnlyFirst a file entry stops the walk, so "~/s/" after it is dropped.
    QTest::newRow("only first: a file entry ends the walk") << QStringList{"~/y.txt", "~/s/"} << true << onlyFirst << QStringList{"~/y.txt"};
    // s/a is reached both through s/ and as its own entry, yet v.db3 appears once; the loop also
    // brings in root's two files.
    QTest::newRow("folder reached twice is scanned once") << QStringList{"~/s/", "~/s/a/"} << true << recursive << QStringList{"~/s/A/u.db3", "~/s/a/v.db3", "~/.hidden.db3", "~/x.db3", "~/s/z.db3"};
    // A missing folder entry is removed and adds nothing.
    QTest::newRow("missing folder adds nothing") << QStringList{"~/none/", "~/x.db3"} << true << 0 << QStringList{"~/x.db3"};
    // clang-format on
}

void TestFileList::expand() {
    QFETCH(QStringList, entries);
    QFETCH(bool, filtered);
    QFETCH(int, options);
    QFETCH(QStringList, expected);
    TFileList list;
    // Entries are written with "~/" and turned into real paths here; the results are turned back
    // before comparing.
    for (const QString& entry : entries)
        list.Add(QString(entry).replace("~/", FRoot));
    TWideStringHash filter;
    filter.Add(".db3");
    // A row asks for no file at all by passing no filter.
    list.Expand(filtered ? &filter : nullptr, options);
    QCOMPARE(Names(list).replaceInStrings(FRoot, "~/"), expected);
}

// With a base set, entries are relative to it, and results stay relative while every found file
// lies under the base.
void TestFileList::expandUnderBasePath_data() {
    QTest::addColumn<QString>("base"); // "~/" stands for the tree's root folder
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("expectedBase");
    QTest::addColumn<QStringList>("expected");
    // clang-format off
    QTest::newRow("found below the base: relative names") << "~/" << QStringList{"s/a/", "x.db3"} << "~/" << QStringList{"x.db3", "s/a/v.db3"};
    QTest::newRow("sibling folders below the base") << "~/s/" << QStringList{"A/", "a/"} << "~/s/" << QStringList{"A/u.db3", "a/v.db3"};
    // The empty entry stands for the base folder itself; its walk follows s/loop up to root,
    // outside "~/s/", so the base is dropped and every name becomes full.
    QTest::newRow("a link leads outside the base: full names") << "~/s/" << QStringList{"z.db3", ""} << "" << QStringList{"~/s/z.db3", "~/s/A/u.db3", "~/s/a/v.db3", "~/.hidden.db3", "~/x.db3", "~/s/z.db3"};
    // clang-format on
}

void TestFileList::expandUnderBasePath() {
    QFETCH(QString, base);
    QFETCH(QStringList, entries);
    QFETCH(QString, expectedBase);
    QFETCH(QStringList, expected);
    TFileList list;
    list.SetBasePath(QString(base).replace("~/", FRoot));
    Fill(list, entries);
    TWideStringHash filter;
    filter.Add(".db3");
    list.Expand(&filter, TFileList::eloRecursive);
    QCOMPARE(QString(list.BasePath()).replace(FRoot, "~/"), expectedBase);
    QCOMPARE(Names(list).replaceInStrings(FRoot, "~/"), expected);
    // Joined with the base, each result, relative or full, must name a file that exists.
    for (int i = 0; i < list.Count(); ++i)
        QVERIFY2(QFileInfo(list.GetFullName(i)).isFile(), qPrintable(list.GetFullName(i)));
}

void TestFileList::expandFollowsLinkedFilesToTheirTarget() {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    WriteTestFile(folder + "real.txt");
    // alias.db3 passes the filter by its own name and points at real.txt; other.txt points at a
    // real.db3 that does not exist and fails the filter by its own name.
    QVERIFY(QFile::link(folder + "real.txt", folder + "alias.db3"));
    QVERIFY(QFile::link(folder + "real.db3", folder + "other.txt"));
    TFileList list;
    list.Add(folder);
    TWideStringHash filter;
    filter.Add(".db3");
    list.Expand(&filter, 0);
    // The link's own name is filtered; its target is what the job gets.
    QCOMPARE(Names(list), QStringList{folder + "real.txt"});
}

// The callback sees each name before it is taken. Cancel stops the walk, keeping the original
// entries and any files found so far, while allow set to false leaves out just that name.
void TestFileList::progressCanCancelOrPassOver_data() {
    QTest::addColumn<QString>("cancelAt");
    QTest::addColumn<QString>("refuse");
    QTest::addColumn<QStringList>("expected");
    // clang-format off
    QTest::newRow("cancel at the first file") << "~/.hidden.db3" << "" << QStringList{"~/", "~/y.txt", "~/s/"};
    QTest::newRow("cancel before scanning") << "~/" << "" << QStringList{"~/", "~/y.txt", "~/s/"};
    // Stopping at s/z.db3 keeps the three files found before it: .hidden.db3, u.db3 and v.db3.
    QTest::newRow("cancel in a nested folder") << "~/s/z.db3" << "" << QStringList{"~/", "~/y.txt", "~/s/", "~/.hidden.db3", "~/s/A/u.db3", "~/s/a/v.db3"};
    // Refusing "~/" drops that folder entry unscanned; y.txt and the files under s/ remain.
    QTest::newRow("refused folder is not scanned") << "" << "~/" << QStringList{"~/y.txt", "~/s/A/u.db3", "~/s/a/v.db3", "~/s/z.db3"};
    // The refused file is left out and the walk goes on to x.db3.
    QTest::newRow("refused file is passed over") << "" << "~/s/z.db3" << QStringList{"~/y.txt", "~/.hidden.db3", "~/s/A/u.db3", "~/s/a/v.db3", "~/x.db3"};
    // clang-format on
}

void TestFileList::progressCanCancelOrPassOver() {
    QFETCH(QString, cancelAt);
    QFETCH(QString, refuse);
    QFETCH(QStringList, expected);
    TFileList list;
    // y.txt fails the filter yet stays in every row, because it is given as a file entry.
    for (const char* entry : {"~/", "~/y.txt", "~/s/"})
        list.Add(QString(entry).replace("~/", FRoot));
    TWideStringHash filter;
    filter.Add(".db3");
    QStringList seen;
    list.Expand(&filter, TFileList::eloRecursive,
                [&](TFileList*, const QString& name, bool& allow, bool& cancel) {
                    const QString shortName = QString(name).replace(FRoot, "~/");
                    seen << shortName;
                    // allow is true each time the callback starts; only the refused name sets it
                    // false.
                    QVERIFY(allow);
                    cancel = shortName == cancelAt;
                    allow = shortName != refuse;
                });
    QCOMPARE(Names(list).replaceInStrings(FRoot, "~/"), expected);
    // Proves the callback was actually called, so the checks inside it ran.
    QVERIFY(!seen.isEmpty());
}

QTEST_GUILESS_MAIN(TestFileList)
#include "tst_filelist.moc"
