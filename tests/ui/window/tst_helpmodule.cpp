/*
 * Tests the help module and the about dialog with Qt Test. Covered are the help menu's items and
 * icons, the Help item's dependence on a regular file named after the product beside the program,
 * the site and mail links picked from the display name, language loading, version text, and the
 * about box's layout, links and closing. Each init installs a URL opener that records every URL
 * into FOpened and returns success. Each cleanup drops that opener, deletes the help file and
 * checks that the global DataModuleHelp is null again. Tests build TDataModuleHelp and
 * TUniAboutDlg on the stack, so they are destroyed before that check runs.
 */
#include "foundation/AppErrors.h"
#include "foundation/ProductName.h"
#include "foundation/UrlOpener.h"
#include "foundation/xFileUtil.h"
#include "foundation/xLang2009.h"
#include "platform/ModalRunner.h"
#include "platform/Skins.h"
#include "support/TestFiles.h"
#include "support/WidgetPicture.h"
#include "ui/dialogs/SpTBXDialogs.h"
#include "ui/window/UniAbout2.h"
#include "ui/window/dmHelp2.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestHelpModule : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuItems();
    void helpItemVisibility_data();
    void helpItemVisibility();
    void links_data();
    void links();
    void failedLinkIsReported();
    void textLookup();
    void languageSwitch();
    void versionText_data();
    void versionText();
    void fileVersionOfOtherFiles();
    void aboutBox();
    void aboutBoxLinks_data();
    void aboutBoxLinks();
    void aboutBoxCloses_data();
    void aboutBoxCloses();
    void aboutTwiceMakesTwoBoxes();

private:
    // Set once in initTestCase: the product name plus ".chm" in the program's folder.
    QString FHelpFile;
    // Every URL the recording opener received during the current test, in order.
    QStringList FOpened;
    // Rebuilt in init and reset in cleanup, so each test records into a freshly cleared FOpened.
    std::unique_ptr<UrlOpener::Replace> FOpener;
};

namespace {

// A product name of this test alone, so its help file beside the test programs meets no other test's.
const QString TestProduct = QStringLiteral("TstHelpModuleProduct");

// A test may leave the help path as a file ("file" row) or as a folder ("folder" row); whichever
// call doesn't match simply fails.
void RemoveHelpFile(const QString& path) {
    QFile::remove(path);
    QDir(path).removeRecursively();
}

// The items of the help menu as they read, "-" for a separator.
QStringList MenuItems(const TDataModuleHelp& help) {
    // Hidden items get " (hidden)" appended, so one list comparison checks both text and
    // visibility.
    QStringList items;
    for (const QAction* action : help.pmHelp->actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + (action->isVisible() ? "" : " (hidden)"));
    return items;
}

} // namespace

void TestHelpModule::initTestCase() {
    // A failure here in initTestCase stops the whole run before any test starts.
    QVERIFY(Skins::SetCurrent(Skins::DefaultName()));
    ProductName = TestProduct;
    // Deletes a help file left by an earlier run, so the first row of helpItemVisibility starts
    // without one.
    FHelpFile = GetExeFolder() + TestProduct + ".chm";
    RemoveHelpFile(FHelpFile);
}

void TestHelpModule::init() {
    // Reset before every test because links, aboutBoxLinks and versionText change these values.
    // failedLinkIsReported and aboutBox rely on this default title.
    QGuiApplication::setApplicationDisplayName("VorTundrel Tamberlouvian");
    QCoreApplication::setApplicationVersion("1.0.1.8");
    FOpened.clear();
    FOpener = std::make_unique<UrlOpener::Replace>([this](const QUrl& url) {
        FOpened << url.toString();
        return true;
    });
}

void TestHelpModule::cleanup() {
    FOpener.reset();
    RemoveHelpFile(FHelpFile);
    // Fails if a help module created during the test was not destroyed by its end.
    QVERIFY(!DataModuleHelp);
}

void TestHelpModule::menuItems() {
    TDataModuleHelp help;
    // Help is hidden because no help file exists here; cleanup and initTestCase both removed it.
    QCOMPARE(MenuItems(help), QStringList({"Help (hidden)", "Language (hidden)", "-", "-", "Contact Us",
                                           "Web Site", "-", "Command line params (hidden)", "About"}));
    QCOMPARE(help.miHelp->shortcut(), QKeySequence(Qt::Key_F1));
    QVERIFY(help.miLang->menu() == help.miLangMenu.get());
    QVERIFY(help.miLangMenu->actions().isEmpty());
    // Every non-separator item except Language must have an icon; the failure message names the
    // item by its objectName.
    for (const QAction* action :
         {help.miHelp, help.miWriteUs, help.miWebSite, help.miCmdParams, help.miAbout})
        QVERIFY2(!action->icon().pixmap(16, 16).isNull(), qPrintable(action->objectName()));
    // The menu was never shown, so it gets its size here before the picture is taken.
    help.pmHelp->adjustSize();
    SaveWidgetPicture(help.pmHelp.get(), "help_menu");
}

void TestHelpModule::helpItemVisibility_data() {
    QTest::addColumn<QString>("beside");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no help file") << "" << false;
    QTest::newRow("help file") << "file" << true;
    // A folder with the help file's name must not count as a help file.
    QTest::newRow("a folder of that name") << "folder" << false;
}

void TestHelpModule::helpItemVisibility() {
    QFETCH(QString, beside);
    QFETCH(bool, shown);
    if (beside == "file") WriteTestFile(FHelpFile, "help");
    if (beside == "folder") QVERIFY(QDir().mkpath(FHelpFile));
    TDataModuleHelp help;
    // The help path is the program folder, the product name and ".chm", and nothing else.
    QCOMPARE(TDataModuleHelp::HelpFileName(), FHelpFile);
    QCOMPARE(help.miHelp->isVisible(), shown);
    QCOMPARE(help.miHelp->isEnabled(), shown);

    // F1 in a window whose "Help" menu holds the module's items opens the file, or does nothing.
    QMainWindow window;
    // Adds the module's own actions, not copies, so F1 can only reach miHelp through its shortcut
    // in this shown window. When miHelp is hidden and disabled, nothing is opened.
    window.menuBar()->addMenu(QStringLiteral("Help"))->addActions(help.pmHelp->actions());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    // When shown, F1 opens the help file as a local file URL and nothing else.
    QCOMPARE(FOpened, shown ? QStringList{QUrl::fromLocalFile(FHelpFile).toString()} : QStringList());
}

void TestHelpModule::links_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("url");
    // clang-format off
    QTest::newRow("VorTundrel web site")     << "VorTundrel Tamberlouvian" << "miWebSite" << "http://www.vortundrel.example/TstHelpModuleProduct";
    QTest::newRow("Quorbix web site")        << "Kestravolt Tamberlouvian" << "miWebSite" << "http://www.quorbix.example/TstHelpModuleProduct/";
    QTest::newRow("brand name's case counts") << "vortundrel Tamberlouvian" << "miWebSite" << "http://www.quorbix.example/TstHelpModuleProduct/";
    QTest::newRow("VorTundrel mail")         << "VorTundrel Tamberlouvian" << "miWriteUs" << "mailto:support@vortundrel.example?subject=TstHelpModuleProduct";
    QTest::newRow("Quorbix mail")            << "Kestravolt Tamberlouvian" << "miWriteUs" << "mailto:support@quorbix.example?subject=TstHelpModuleProduct";
    // clang-format on
}

void TestHelpModule::links() {
    QFETCH(QString, title);
    QFETCH(QString, item);
    QFETCH(QString, url);
    QGuiApplication::setApplicationDisplayName(title);
    TDataModuleHelp help;
    // The item is found by objectName; a wrong name gives null here.
    help.findChild<QAction*>(item)->trigger();
    QCOMPARE(FOpened, QStringList{url});
}

void TestHelpModule::failedLinkIsReported() {
    // This opener reports failure, so the module must raise exactly one error through AppErrors,
    // and the message must contain the site.
    UrlOpener::Replace refuse([](const QUrl&) { return false; });
    QStringList errors;
    AppErrors::Replace handler([&](const QString& message) { errors << message; });
    TDataModuleHelp help;
    help.miWebSite->trigger();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("www.vortundrel.example"), qPrintable(errors[0]));
}

void TestHelpModule::textLookup() {
    // HelpLang() is null whenever no help module exists; the block below shows it tracking the
    // module's lifetime.
    QVERIFY(!HelpLang());
    {
        TDataModuleHelp help;
        QCOMPARE(DataModuleHelp, &help);
        QCOMPARE(HelpLang(), help.Lang.get());
        // The language folder is "Lang/" under the program folder, which only works if
        // GetExeFolder() ends in a separator.
        QCOMPARE(help.Lang->LangPath, GetExeFolder() + "Lang/");
        // No language is chosen at start: every text is its built-in default.
        QVERIFY(!help.Lang->IsLanguageLoaded());
        QCOMPARE(HelpLang()->GetMessageW("btnOK", "OK"), QStringLiteral("OK"));
    }
    QVERIFY(!HelpLang());
}

void TestHelpModule::languageSwitch() {
    QTemporaryDir dir;
    // The file has message, common-text and per-form sections; LangClick must apply all three.
    WriteTestFile(dir.filePath("German.XML"),
                  "<?xml version=\"1.0\"?>\r\n"
                  "<Messages><Item Name=\"btnOK\" value=\"Gut\"/></Messages>\r\n"
                  "<Common><Item Name=\"Web Site\" value=\"Webseite\"/></Common>\r\n"
                  "<Forms><Form Name=\"DataModuleHelp\">\r\n"
                  "  <Control Name=\"miLang\" text=\"Sprache\"/>\r\n"
                  "  <Control Name=\"miAbout\" text=\"Über\"/>\r\n"
                  "</Form></Forms>\r\n");
    TDataModuleHelp help;
    // The language object is replaced before LangClick, so the German file is read from the
    // temporary folder.
    help.Lang = std::make_unique<TLang>(dir.path() + '/');
    QObject entry;
    entry.setObjectName("miGerman");
    // LangClick takes its choice from the sender's object name: "miGerman" loads the language
    // "German".
    help.LangClick(&entry);
    QCOMPARE(help.Lang->Language(), QStringLiteral("German"));
    QCOMPARE(HelpLang()->GetMessageW("btnOK", "OK"), QStringLiteral("Gut"));
    // Every item of the module is translated, the "Language" submenu too.
    QCOMPARE(MenuItems(help), QStringList({"Help (hidden)", "Sprache (hidden)", "-", "-", "Contact Us",
                                           "Webseite", "-", "Command line params (hidden)", u8"Über"}));
}

void TestHelpModule::versionText_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("fileVersion");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("four parts")      << "1.0.1.8"   << "1.0.1.8" << "Version  1.0";
    QTest::newRow("minor release")   << "2.5.0.0"   << "2.5.0.0" << "Version  2.5";
    QTest::newRow("three parts")     << "0.1.0"     << "0.1.0.0" << "Version  0.1";
    QTest::newRow("one part")        << "3"         << "3.0.0.0" << "Version  3.0";
    // An empty version, too many parts, an oversized part or a non-number all give "-" for both
    // texts.
    QTest::newRow("none")            << ""          << "-"       << "Version  -";
    QTest::newRow("five parts")      << "1.2.3.4.5" << "-"       << "Version  -";
    QTest::newRow("part too large")  << "70000.1"   << "-"       << "Version  -";
    QTest::newRow("not a number")    << "1.x"       << "-"       << "Version  -";
    // clang-format on
}

void TestHelpModule::versionText() {
    QFETCH(QString, version);
    QFETCH(QString, fileVersion);
    QFETCH(QString, shown);
    QCoreApplication::setApplicationVersion(version);
    // The program's own file version follows applicationVersion set just above.
    QCOMPARE(GetFileVersionText(QCoreApplication::applicationFilePath()), fileVersion);
    TUniAboutDlg about;
    QCOMPARE(about.lblVerCaption->text(), QStringLiteral("Version:"));
    QCOMPARE(about.lbVersion->text(), shown);
    QVERIFY(about.lbVersion->font().bold());
    // The value label starts at x 53 or later and to the right of its caption, so the two never
    // overlap.
    QVERIFY(about.lbVersion->x() >= 53);
    QVERIFY(about.lbVersion->x() > about.lblVerCaption->geometry().right());
}

void TestHelpModule::fileVersionOfOtherFiles() {
    QTemporaryDir dir;
    WriteTestFile(dir.filePath("other"), "x");
    // A file without version data, a missing file and an empty path all give "-".
    QCOMPARE(GetFileVersionText(dir.filePath("other")), QStringLiteral("-"));
    QCOMPARE(GetFileVersionText(dir.filePath("missing")), QStringLiteral("-"));
    QCOMPARE(GetFileVersionText(QString()), QStringLiteral("-"));
}

void TestHelpModule::aboutBox() {
    TUniAboutDlg about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    QCOMPARE(about.size(), QSize(395, 245));
    // Equal minimum and maximum sizes fix the box at 395×245.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(!(about.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(about.img1->geometry(), QRect(8, 8, 243, 39));
    QVERIFY(!about.img1->pixmap().isNull());
    QCOMPARE(about.lbSite->pos(), QPoint(53, 81));
    // The double space is part of the expected text.
    QCOMPARE(about.Label1->text(), QStringLiteral("Do you have an  excellent idea for the product?"));
    QCOMPARE(about.Label4->text(), QStringLiteral("Contact us any time"));
    QCOMPARE(about.bnClose->geometry(), QRect(310, 212, 75, 25));
    QCOMPARE(about.bnClose->text(), QStringLiteral("&Close"));
    QVERIFY(about.bnClose->isDefault());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Before being shown the title is "About"; once shown it becomes the application display name.
    QCOMPARE(about.windowTitle(), QStringLiteral("VorTundrel Tamberlouvian"));
    SaveWidgetPicture(&about, "about_box");
}

void TestHelpModule::aboutBoxLinks_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("mail");
    QTest::newRow("VorTundrel") << "VorTundrel Tamberlouvian"
                                << "www.vortundrel.example"
                                << "authors@vortundrel.example";
    // A title without the capitalised brand word gets the other host's links.
    QTest::newRow("Quorbix") << "Tamberlouvian"
                             << "www.quorbix.example"
                             << "authors@quorbix.example";
}

void TestHelpModule::aboutBoxLinks() {
    QFETCH(QString, title);
    QFETCH(QString, site);
    QFETCH(QString, mail);
    QGuiApplication::setApplicationDisplayName(title);
    TUniAboutDlg about;
    about.show();
    QCOMPARE(about.lbSite->text(), site);
    QCOMPARE(about.lbWrite->text(), mail);
    QTest::mouseClick(about.lbSite, Qt::LeftButton);
    QTest::mouseClick(about.lbWrite, Qt::LeftButton);
    QTest::mouseClick(about.lbWrite, Qt::RightButton);
    QCOMPARE(FOpened, QStringList({"http://" + site, "mailto:" + mail}));
}

void TestHelpModule::aboutBoxCloses_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("Close button") << "click";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Enter") << "enter";
}

void TestHelpModule::aboutBoxCloses() {
    QFETCH(QString, action);
    TUniAboutDlg about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    if (action == "click") QTest::mouseClick(about.bnClose, Qt::LeftButton);
    if (action == "escape") QTest::keyClick(about.focusWidget(), Qt::Key_Escape);
    if (action == "enter") QTest::keyClick(about.focusWidget(), Qt::Key_Return);
    QVERIFY(!about.isVisible());
    // Close, Escape and Enter all end the dialog with mrOk; Escape does not give a different
    // result.
    QCOMPARE(about.result(), int(mrOk));
}

void TestHelpModule::aboutTwiceMakesTwoBoxes() {
    QList<QPointer<QDialog>> boxes;
    QStringList titles;
    // Receives each dialog in place of running it modally: shows it, records its title, clicks
    // Close and returns the resulting code.
    ModalRunner::Replace answer([&](QDialog& dialog) {
        boxes << &dialog;
        dialog.show();
        titles << dialog.windowTitle();
        QTest::mouseClick(dialog.findChild<QPushButton*>("bnClose"), Qt::LeftButton);
        return dialog.result();
    });
    TDataModuleHelp help;
    help.miAbout->trigger();
    help.miAbout->trigger();
    QCOMPARE(boxes.size(), 2);
    // Both QPointers are null, so each About command made its own dialog, and that dialog was gone
    // once its run ended.
    QVERIFY(!boxes[0] && !boxes[1]);
    QCOMPARE(titles, QStringList({"VorTundrel Tamberlouvian", "VorTundrel Tamberlouvian"}));
}

QTEST_MAIN(TestHelpModule)
#include "tst_helpmodule.moc"
