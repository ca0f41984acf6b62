/*
 * Checks that GetSpecialFolder and SHGetFolderPathStr map folder identifiers to user directories
 * under a throwaway home. Each row sets HOME and the XDG variables, creates some folders and
 * writes a user-dirs.dirs file into the config folder. The row then expects both functions to give
 * the same answer. Unsupported identifiers must return false and clear the output.
 */
#include "foundation/xShFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // Records whether the variable was set and its old value before overwriting it, so the
    // destructor can tell "unset" apart from "set to empty".
    ScopedEnv(const char* name, const QString& value)
        : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv() {
        // Puts back the exact earlier state: the old value if there was one, otherwise removes the
        // variable again.
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* FName;
    QByteArray FOld;
    bool FHad;
};
} // namespace

class TestShFolder : public QObject {
    Q_OBJECT
private slots:
    void userFolders_data();
    void userFolders();
    void unknownIdentifierGivesNothing_data();
    void unknownIdentifierGivesNothing();
};

void TestShFolder::userFolders_data() {
    QTest::addColumn<int>("folder");
    QTest::addColumn<QString>("expected"); // below the temporary home; empty when the answer is false
    QTest::newRow("documents") << CSIDL_PERSONAL << "home/My Docs";
    QTest::newRow("music from $HOME") << CSIDL_MYMUSIC << "home/Music";
    // Pictures is listed in user-dirs.dirs but never created by the loop below, so the lookup is
    // expected to fail for a folder that does not exist.
    QTest::newRow("pictures folder missing") << CSIDL_MYPICTURES << "";
    QTest::newRow("desktop") << CSIDL_DESKTOPDIRECTORY << "home/Desktop";
    QTest::newRow("application data") << CSIDL_APPDATA << "config";
    // XDG_DATA_HOME is set to empty in the test body, so this row expects the $HOME/.local/share
    // fallback.
    QTest::newRow("local application data") << CSIDL_LOCAL_APPDATA << "home/.local/share";
    QTest::newRow("profile") << CSIDL_PROFILE << "home";
}

void TestShFolder::userFolders() {
    QFETCH(int, folder);
    QFETCH(QString, expected);
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home"));
    ScopedEnv homeEnv("HOME", home);
    ScopedEnv dataEnv("XDG_DATA_HOME", QString());
    ScopedEnv configEnv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")));
    for (const char* sub : {"home/My Docs", "home/Music", "home/Desktop", "home/.local/share", "config"})
        QVERIFY(QDir(root.path()).mkpath(QString::fromUtf8(sub)));
    QFile dirs(root.filePath(QStringLiteral("config/user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    // Documents is given as an absolute path with a trailing slash and the others as
    // $HOME-relative. The expected answers carry neither form, so both must come out normalised.
    dirs.write("XDG_DOCUMENTS_DIR=\"" + home.toUtf8() +
               "/My Docs/\"\n"
               "XDG_MUSIC_DIR=\"$HOME/Music\"\n"
               "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n"
               "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    dirs.close();

    // Starting from a non-empty value shows the call overwrites the output, and empties it when it
    // returns false.
    QString path = QStringLiteral("stale");
    const bool found = GetSpecialFolder(folder, path);
    QCOMPARE(found, !expected.isEmpty());
    QCOMPARE(path, expected.isEmpty() ? QString() : root.filePath(expected));
    QString again;
    // The second entry point must agree with the first on both the result and the path.
    QCOMPARE(SHGetFolderPathStr(folder, again), found);
    QCOMPARE(again, path);
}

void TestShFolder::unknownIdentifierGivesNothing_data() {
    QTest::addColumn<int>("folder");
    QTest::newRow("windows folder") << 0x0024;
    QTest::newRow("out of range") << 0x7FFF;
    QTest::newRow("negative") << -1;
    // Adding the 0x8000 bit to an otherwise supported identifier is still expected to be rejected,
    // not stripped.
    QTest::newRow("with the create flag") << (0x8000 | CSIDL_PERSONAL);
}

void TestShFolder::unknownIdentifierGivesNothing() {
    QFETCH(int, folder);
    QString path = QStringLiteral("stale");
    QVERIFY(!GetSpecialFolder(folder, path));
    QCOMPARE(path, QString());
}

QTEST_GUILESS_MAIN(TestShFolder)
#include "tst_shfolder.moc"
