#include "database/DBProducer.h"
#include "database/SQLiteData.h"
#include "database/dmSQLite.h"
#include "foundation/AppErrors.h"
#include "foundation/ProductName.h"
#include "foundation/UrlOpener.h"
#include "foundation/xXML.h"
#include "platform/ModalRunner.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"
#include "support/ViewInput.h"
#include "ui/files/frFiles.h"
#include "ui/tree/DataView.h"
#include "ui/tree/frTree.h"
#include "ui/window/FileMain.h"
#include "ui/window/cmFrame.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTreeView>
#include <optional>

// The whole road through the real main window: a database file added in the file browser, its root
// expanded, a table double-clicked, the pages closed, the window closed and opened again.

namespace {

// Stands for a page class not built yet: shows its item's caption and accepts that item again.
class RecordingPage : public TCommonFrame {
public:
    using TCommonFrame::TCommonFrame;
    bool Accept(const std::shared_ptr<IDataItem>& item, TxmlNode*) override { return item == FItem; }
    void Open(const std::shared_ptr<IDataItem>& item, TxmlNode* scheme) override {
        TCommonFrame::Open(item, scheme);
        FItem = item;
        FScheme = scheme;
        SetCaption(item->Caption());
    }
    std::shared_ptr<IDataItem> FItem;
    TxmlNode* FScheme = nullptr;
};

class EditorPage : public RecordingPage {
public:
    using RecordingPage::RecordingPage;
};

class ObjectPage : public RecordingPage {
public:
    using RecordingPage::RecordingPage;
};

constexpr int ListingTimeout = 30000;

} // namespace

class TestMainWindowFlow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void addExpandOpenCloseAndComeBack();

private:
    void StartWindow();
    QModelIndex Child(const QModelIndex& parent, const QString& caption) const;
    RecordingPage* Page(int index) const {
        return static_cast<RecordingPage*>(FWindow->pgMain->Item(index)->Frame.data());
    }

    std::optional<TempConfig> FConfig;
    std::optional<TClassManagerScope> FClasses;
    std::optional<TViewManagerScope> FViews;
    std::optional<AppErrors::Replace> FErrors;
    std::optional<ModalRunner::Replace> FBoxes;
    std::optional<UrlOpener::Replace> FOpener;
    QStringList FReported;
    QStringList FBoxLog;
    std::unique_ptr<TSQLiteProjectData> FProject;
    std::unique_ptr<TFileMainForm> FWindow;
};

void TestMainWindowFlow::initTestCase() {
    QGuiApplication::setApplicationDisplayName("VorTundrel Tamberlouvian");
    FConfig.emplace();
    FClasses.emplace();
    FViews.emplace();
    FErrors.emplace([this](const QString& message) { FReported << message; });
    FBoxes.emplace([this](QDialog& dialog) {
        FBoxLog << dialog.objectName();
        return int(QMessageBox::Cancel);
    });
    FOpener.emplace([](const QUrl&) { return true; });
    RegisterProducers();
    RegisterSQLiteServer();
    RegisterDataViews();
    RegisterClass<TFrameClasses, EditorPage>("SQLEditor");
    RegisterClass<TFrameClasses, ObjectPage>("ObjectAction");
    ProductName = "Tamberlouvian";
}

void TestMainWindowFlow::cleanupTestCase() {
    FWindow.reset();
    FProject.reset();
    FOpener.reset();
    FBoxes.reset();
    FErrors.reset();
    FViews.reset();
    FClasses.reset();
    FConfig.reset();
}

void TestMainWindowFlow::StartWindow() {
    FProject = TProjectData::Create<TSQLiteProjectData>(ShippedSchemeFolder());
    FWindow = TMainForm::Create<TFileMainForm>();
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

QModelIndex TestMainWindowFlow::Child(const QModelIndex& parent, const QString& caption) const {
    return ChildWithCaption(*FWindow->TreeFrame->Tree()->model(), parent, caption);
}

void TestMainWindowFlow::addExpandOpenCloseAndComeBack() {
    const QString file = MakeSqliteFile(FConfig->path() + "/shop.db3", R"sql(
        create table customers (id integer primary key, name text);
        create table orders (id integer primary key, customer integer references customers (id));
        create index orders_customer on orders (customer);
    )sql");
    StartWindow();
    TTreeFrame* tree = FWindow->TreeFrame;
    TFilesFrame* files = FWindow->FilesFrame;
    QVERIFY(tree->IsEmpty());

    // The file browser adds the file with a double click; the tree shows it as its one root.
    files->GoTo(file);
    QTRY_COMPARE_WITH_TIMEOUT(files->FocusedPath(), file, ListingTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(files->miAddDatabase->isEnabled(), ListingTimeout);
    DoubleClick(files->Tree, files->Tree->currentIndex());
    QVERIFY(!tree->IsEmpty());
    const QModelIndex root = Child(QModelIndex(), file);
    QVERIFY(root.isValid());
    QCOMPARE(tree->Tree()->currentIndex(), root);

    // Expanding the root connects it, and the main window opens the SQL editor page of its database.
    tree->Tree()->expand(root);
    QCOMPARE(FWindow->pgMain->count(), 1);
    QVERIFY(dynamic_cast<EditorPage*>(Page(0)));
    QCOMPARE(Page(0)->Caption(), file);
    QCOMPARE(Page(0)->ImageName(), QString("server"));
    QVERIFY(Page(0)->Properties() != nullptr);
    QVERIFY(Page(0)->Properties()->Connected());
    QVERIFY(!FWindow->EmptyImage());

    const QModelIndex tables = Child(root, "Tables (2)");
    QVERIFY(tables.isValid());
    tree->Tree()->expand(tables);
    const QModelIndex orders = Child(tables, "orders");
    QVERIFY(orders.isValid());
    tree->Tree()->setCurrentIndex(orders);
    QVERIFY(FWindow->grab().save(QCoreApplication::applicationDirPath() + "/mainwindow.png"));

    // A double click on a table asks for its object page, on the same connection.
    DoubleClick(tree->Tree(), orders);
    QCOMPARE(FWindow->pgMain->count(), 2);
    QVERIFY(dynamic_cast<ObjectPage*>(Page(1)));
    QCOMPARE(Page(1)->Caption(), QString("orders"));
    QCOMPARE(Page(1)->FScheme->GetAttr("action"), QString("table"));
    QCOMPARE(Page(1)->Properties(), Page(0)->Properties());
    QCOMPARE(FWindow->pgMain->currentIndex(), 1);
    QVERIFY(FWindow->grab().save(QCoreApplication::applicationDirPath() + "/mainwindow-pages.png"));

    // F4 shows the SQL editor page of the focused node's database again instead of a new one.
    QTest::keyClick(FWindow.get(), Qt::Key_F4);
    QCOMPARE(FWindow->pgMain->count(), 2);
    QCOMPARE(FWindow->pgMain->currentIndex(), 0);

    // Closing the tabs by their close buttons; the empty picture comes back once the loop has run.
    while (FWindow->pgMain->count() > 0) {
        QTabBar* bar = FWindow->pgMain->tabBar();
        auto* close = qobject_cast<QAbstractButton*>(bar->tabButton(0, QTabBar::RightSide));
        QVERIFY(close);
        close->click();
    }
    QVERIFY(!FWindow->EmptyImage());
    QTRY_VERIFY(FWindow->EmptyImage());

    // Closing writes the desktop; a new window over the same folder comes back as left and asks nothing.
    FWindow->setGeometry(60, 70, 700, 520);
    FWindow->SetTreeWidth(280);
    QVERIFY(FWindow->close());
    QCOMPARE(FBoxLog, QStringList{"FeedbackQuestion"});
    QVERIFY(QFileInfo::exists(FProject->DataPath() + "desktop.xml"));
    FWindow.reset();
    FProject.reset();

    StartWindow();
    QCOMPARE(FWindow->geometry(), QRect(60, 70, 700, 520));
    QCOMPARE(FWindow->TreeWidth(), 280);
    QVERIFY(FWindow->TreeFrame->Tree()->model()->rowCount() == 1);
    QVERIFY(FWindow->close());
    QCOMPARE(FBoxLog, QStringList{"FeedbackQuestion"});
    QVERIFY2(FReported.isEmpty(), qPrintable(FReported.join('\n')));
}

QTEST_MAIN(TestMainWindowFlow)
#include "tst_mainwindow_flow.moc"
