#include "database/DBProducer.h"
#include "database/SQLiteData.h"
#include "database/dmSQLite.h"
#include "foundation/AppErrors.h"
#include "foundation/ProductName.h"
#include "platform/ModalRunner.h"
#include "platform/Skins.h"
#include "support/Contrast.h"
#include "support/Readability.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"
#include "support/TextRecorder.h"
#include "support/ViewInput.h"
#include "support/WidgetPicture.h"
#include "ui/editor/SQLTextArea.h"
#include "ui/editor/frSQLEditor.h"
#include "ui/files/frFiles.h"
#include "ui/objects/ObjectPages.h"
#include "ui/query/frSQLEdit.h"
#include "ui/tree/DataView.h"
#include "ui/tree/cmDataView.h"
#include "ui/tree/frTree.h"
#include "ui/window/FileMain.h"
#include "ui/window/UniAbout2.h"

#include <QActionGroup>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSvgRenderer>
#include <QTest>
#include <QTreeView>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <optional>

// Every skin of the "View" menu over the real main window, with an SQL editor page (a statement run) and
// an object page open: every text the window shows stands out from what it is drawn over, and so do the
// expand marks of both trees; so do the texts, the links and the logo's product name of the about box, and
// the texts and the mark of the current skin in the open "View" menu. The pictures of each skin are written
// for people to look at.

namespace {

QString PictureName(const QString& skin, const QString& what) {
    return QStringLiteral("skin_") + skin.toLower().replace(u' ', u'_') + u'_' + what;
}

// The texts in an editor's margin (its line numbers) seen by the last checks.
int MarginTextsSeen = 0;

// The contrast a text needs. The grid's grey "{null}" for empty values is a mark by design, faint on
// purpose, and needs what a mark needs; every other text, the editor's line numbers in their gutter among
// them, needs what text needs.
double NeededContrast(const RecordedText& text, const QWidget* widget) {
    if (text.Text == QStringLiteral("{null}")) return MarkContrast;
    const auto* editor = qobject_cast<const QsciScintilla*>(widget->parentWidget());
    if (editor && widget == editor->viewport()) {
        int margins = 0;
        for (int margin = 0; margin < editor->margins(); ++margin)
            margins += editor->marginWidth(margin);
        if (text.Box.right() <= margins) ++MarginTextsSeen;
    }
    return TextContrast;
}

// What a place of a picture shows: its ground (the colour of most of its pixels) and the contrast against
// the ground of each of its other pixels, the ink, weakest first.
struct Ink {
    QColor Ground;
    QList<double> Contrasts;

    // The ink's strongest contrast (1 without ink): what the core of a small mark reaches.
    double Strongest() const { return Contrasts.isEmpty() ? 1 : Contrasts.last(); }
    // The contrast that half the ink reaches (1 without ink): what most of a text's strokes show.
    double Median() const { return Contrasts.isEmpty() ? 1 : Contrasts[Contrasts.size() / 2]; }
};

Ink InkIn(const QImage& image, const QRect& place) {
    const QRect inside = place.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    Ink ink;
    if (counts.isEmpty()) return ink;
    ink.Ground = QColor(std::max_element(counts.begin(), counts.end()).key());
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (QColor(it.key()) != ink.Ground)
            ink.Contrasts.insert(ink.Contrasts.size(), it.value(),
                                 ContrastRatio(QColor(it.key()), ink.Ground));
    std::sort(ink.Contrasts.begin(), ink.Contrasts.end());
    return ink;
}

QString Measured(const QString& what, double contrast, const QColor& ground) {
    return QStringLiteral("%1: %2 on %3").arg(what).arg(contrast, 0, 'f', 2).arg(ground.name());
}

// The expand marks of the tree's visible nodes that have children, with a contrast below MarkContrast
// against the colour that most of the mark's place shows.
QStringList FaintMarks(QTreeView* tree, QWidget* window, const QImage& image, int& marksSeen) {
    QStringList faults;
    const QAbstractItemModel* model = tree->model();
    const QRect viewport = tree->viewport()->rect();
    for (QModelIndex index = tree->indexAt(QPoint(1, 1)); index.isValid(); index = tree->indexBelow(index)) {
        const QRect item = tree->visualRect(index);
        if (!viewport.intersects(item)) break;
        if (!model->hasChildren(index) || (!index.parent().isValid() && !tree->rootIsDecorated())) continue;
        const QRect place =
            QRect(item.left() - tree->indentation(), item.top(), tree->indentation(), item.height())
                .translated(tree->viewport()->mapTo(window, QPoint(0, 0)));
        const Ink mark = InkIn(image, place);
        ++marksSeen;
        if (mark.Strongest() < MarkContrast)
            faults << Measured(QStringLiteral("the mark of \"%1\" in %2, at most")
                                   .arg(index.data().toString(), PathOf(tree, window)),
                               mark.Strongest(), mark.Ground);
    }
    return faults;
}

// The logo's product name is the element "name" of its picture, drawn at the picture's own size.
QRect ProductNamePlace(const TUniAboutDlg& about) {
    QSvgRenderer logo(QStringLiteral(":/images/about_logo.svg"));
    return logo.boundsOnElement(QStringLiteral("name")).toAlignedRect().translated(about.img1->pos());
}

void Report(const QString& skin, const QString& what, const QStringList& faults) {
    for (const QString& fault : faults)
        qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("%1, %2: %3 faults").arg(skin, what).arg(faults.size())));
}

void AddSkinRows() {
    QTest::addColumn<QString>("skin");
    for (const QString& name : Skins::Names())
        QTest::newRow(qPrintable(name)) << name;
}

} // namespace

class TestSkinLooks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everySkinIsReadable_data();
    void everySkinIsReadable();
    void aboutBoxIsReadable_data();
    void aboutBoxIsReadable();
    void viewMenuMarksTheSkin_data();
    void viewMenuMarksTheSkin();

private:
    QModelIndex Child(const QModelIndex& parent, const QString& caption) const;
    void ChooseSkin(const QString& skin);
    void OpenPages();
    void CheckWindow(const QString& skin, const QString& state);
    void CheckPages(const QString& skin, const QString& state);

    std::optional<TempConfig> FConfig;
    std::optional<TClassManagerScope> FClasses;
    std::optional<TViewManagerScope> FViews;
    std::optional<AppErrors::Replace> FErrors;
    std::optional<ModalRunner::Replace> FBoxes;
    QStringList FReported;
    std::unique_ptr<TSQLiteProjectData> FProject;
    std::unique_ptr<TFileMainForm> FWindow;
    TSQLEditFrame* FEditorPage = nullptr;
};

void TestSkinLooks::initTestCase() {
    QGuiApplication::setApplicationDisplayName("VorTundrel Tamberlouvian");
    FConfig.emplace();
    FClasses.emplace();
    FViews.emplace();
    FErrors.emplace([this](const QString& message) { FReported << message; });
    FBoxes.emplace([](QDialog&) { return int(QDialog::Rejected); });
    RegisterProducers();
    RegisterSQLiteServer();
    RegisterDataViews();
    RegisterClass<TFrameClasses, TSQLEditFrame>("SQLEditor");
    RegisterObjectPages();
    ProductName = "Tamberlouvian";

    const QString file = MakeSqliteFile(FConfig->path() + "/shop.db3", R"sql(
        create table customers (id integer primary key, name text, city text);
        insert into customers (name, city) values ('Ada', 'London'), ('Grace', null), ('Linus', 'Helsinki');
        create table orders (id integer primary key, customer integer references customers (id));
    )sql");
    FProject = TProjectData::Create<TSQLiteProjectData>(ShippedSchemeFolder());
    FProject->AddDatabase(file);
    FWindow = TMainForm::Create<TFileMainForm>();
    FWindow->resize(1100, 680);
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));

    // The root's first expansion connects and opens the SQL editor page.
    QTreeView* tree = FWindow->TreeFrame->Tree();
    const QModelIndex root = tree->model()->index(0, 0);
    tree->expand(root);
    QCOMPARE(FWindow->pgMain->count(), 1);
    tree->expand(Child(root, "Tables (2)"));
    OpenPages();

    // The file browser lists the top folder, whose sub-folders show expand marks.
    QTreeView* files = FWindow->FilesFrame->Tree;
    QTRY_VERIFY_WITH_TIMEOUT(files->model()->rowCount(files->model()->index(0, 0)) > 0, 30000);
    QVERIFY2(FReported.isEmpty(), qPrintable(FReported.join('\n')));
}

void TestSkinLooks::cleanupTestCase() {
    FWindow.reset();
    FProject.reset();
    QVERIFY(Skins::SetCurrent(Skins::DefaultName()));
}

QModelIndex TestSkinLooks::Child(const QModelIndex& parent, const QString& caption) const {
    return ChildWithCaption(*FWindow->TreeFrame->Tree()->model(), parent, caption);
}

// Closes the open pages and opens them anew, as the user does: the SQL editor page of the database with a
// statement run and another typed, "Show {null} values" checked (a toolbar button in its pressed look, the
// grid's grey "{null}"); then the object page of a table, which stays the current tab.
void TestSkinLooks::OpenPages() {
    while (FWindow->pgMain->count() > 0)
        FWindow->ClosePage(0);
    const QModelIndex root = FWindow->TreeFrame->Tree()->model()->index(0, 0);
    FWindow->TreeFrame->Tree()->setCurrentIndex(root);
    FWindow->miEditor->trigger();
    QCOMPARE(FWindow->pgMain->count(), 1);
    FEditorPage = qobject_cast<TSQLEditFrame*>(FWindow->pgMain->Item(0)->Frame.data());
    QVERIFY(FEditorPage);
    FEditorPage->ExecuteSQL("select * from customers");
    QCOMPARE(FEditorPage->liCount->text(), QString("3"));
    FEditorPage->Editor->Editor()->setText("select name, 'x' || city from customers -- where id > 1");
    FEditorPage->miShowNull->trigger();
    QVERIFY(FEditorPage->miShowNull->isChecked());
    DoubleClick(FWindow->TreeFrame->Tree(), Child(Child(root, "Tables (2)"), "customers"));
    QCOMPARE(FWindow->pgMain->count(), 2);
    QCOMPARE(FWindow->pgMain->currentIndex(), 1);
}

void TestSkinLooks::everySkinIsReadable_data() {
    AddSkinRows();
}

// Chooses the skin as the user does, from the "View" menu.
void TestSkinLooks::ChooseSkin(const QString& skin) {
    const QList<QAction*> items = FWindow->sgiSkins->actions();
    const auto item = std::find_if(items.begin(), items.end(), [&](QAction* a) { return a->text() == skin; });
    QVERIFY(item != items.end());
    (*item)->trigger();
    QCOMPARE(Skins::CurrentName(), skin);
    // The windows take the new palette from posted events.
    QCoreApplication::sendPostedEvents();
}

void TestSkinLooks::CheckWindow(const QString& skin, const QString& state) {
    QStringList faults = UnreadableTexts(FWindow.get(), NeededContrast);
    const QImage image = FWindow->grab().toImage();
    int marks = 0;
    faults << FaintMarks(FWindow->TreeFrame->Tree(), FWindow.get(), image, marks);
    faults << FaintMarks(FWindow->FilesFrame->Tree, FWindow.get(), image, marks);
    QVERIFY(marks >= 2);
    Report(skin, state, faults);
}

// Both pages, the SQL editor page shown and then the object page.
void TestSkinLooks::CheckPages(const QString& skin, const QString& state) {
    FWindow->pgMain->setCurrentIndex(0);
    MarginTextsSeen = 0;
    CheckWindow(skin, state + ", the SQL editor page shown");
    QVERIFY2(MarginTextsSeen > 0, "no line number checked");
    FWindow->pgMain->setCurrentIndex(1);
    CheckWindow(skin, state + ", the object page shown");
}

void TestSkinLooks::everySkinIsReadable() {
    QFETCH(QString, skin);
    ChooseSkin(skin);
    if (QTest::currentTestFailed()) return;
    CheckPages(skin, "pages opened before the change");

    OpenPages();
    FWindow->pgMain->setCurrentIndex(0);
    SaveWidgetPicture(FEditorPage, PictureName(skin, "sqlpage"));
    FWindow->pgMain->setCurrentIndex(1);
    SaveWidgetPicture(FWindow.get(), PictureName(skin, "mainwindow"));
    SaveWidgetPicture(FWindow->pgMain->Item(1), PictureName(skin, "objectpage"));
    CheckPages(skin, "pages opened in the skin");
}

void TestSkinLooks::aboutBoxIsReadable_data() {
    AddSkinRows();
}

// The about box opened in the skin: its labels and both links read as text, and the product name of its
// logo, a large bold text, stands out as large text must.
void TestSkinLooks::aboutBoxIsReadable() {
    QFETCH(QString, skin);
    ChooseSkin(skin);
    if (QTest::currentTestFailed()) return;
    TUniAboutDlg about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    SaveWidgetPicture(&about, PictureName(skin, "about"));
    QStringList faults = UnreadableTexts(&about);
    const Ink name = InkIn(about.grab().toImage(), ProductNamePlace(about));
    QVERIFY(!name.Contrasts.isEmpty());
    if (name.Median() < LargeTextContrast)
        faults << Measured(QStringLiteral("the logo's product name, over half of it"), name.Median(),
                           name.Ground);
    Report(skin, "the about box", faults);
}

void TestSkinLooks::viewMenuMarksTheSkin_data() {
    AddSkinRows();
}

// The "View" menu open, its item of the current skin at rest and under the mouse: the texts read, and the
// item's mark stands out in the check column at the item's left: as wide as the item is high, off the edges
// of the menu and of the item's highlight by 2 pixels.
void TestSkinLooks::viewMenuMarksTheSkin() {
    QFETCH(QString, skin);
    ChooseSkin(skin);
    if (QTest::currentTestFailed()) return;
    QMenu* menu = FWindow->miView;
    QAction* current = FWindow->sgiSkins->checkedAction();
    QVERIFY(current);
    QCOMPARE(current->text(), skin);
    menu->popup(FWindow->mapToGlobal(QPoint(40, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const auto closeMenu = qScopeGuard([menu] { menu->hide(); });
    const QRect item = menu->actionGeometry(current);
    const QRect checkColumn =
        QRect(item.topLeft(), QSize(item.height(), item.height())).adjusted(2, 2, -2, -2);
    SaveWidgetPicture(menu, PictureName(skin, "menu"));
    QStringList faults;
    for (const bool hot : {false, true}) {
        menu->setActiveAction(hot ? current : nullptr);
        const QString state = hot ? QStringLiteral("under the mouse") : QStringLiteral("at rest");
        for (const QString& fault : UnreadableTexts(menu))
            faults << fault + QStringLiteral(", the current skin's item ") + state;
        const Ink mark = InkIn(menu->grab().toImage(), checkColumn);
        if (mark.Strongest() < MarkContrast)
            faults << Measured(QStringLiteral("the mark of the current skin's item %1, at most").arg(state),
                               mark.Strongest(), mark.Ground);
    }
    Report(skin, "the \"View\" menu", faults);
}

QTEST_MAIN(TestSkinLooks)
#include "tst_skinlooks.moc"
