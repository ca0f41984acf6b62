#include "platform/IconList.h"
#include "platform/Skins.h"

#include <QActionGroup>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmapCache>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <memory>

// The style and the icons keep the pictures they draw (arrows, expand marks, greyed and scaled icons) in
// QPixmapCache, under keys made of the palette and the pixmap they were drawn from. Painting the same widget
// again, or a new page like one painted before, finds them there. A paint that adds new ones instead grows
// the program's memory all day long.

namespace {

// A tree of one database with its tables folder expanded: expand marks open and closed.
std::unique_ptr<QWidget> Tree() {
    auto view = std::make_unique<QTreeView>();
    auto* model = new QStandardItemModel(view.get());
    auto* root = new QStandardItem("inventory.db3");
    auto* tables = new QStandardItem("Tables (1)");
    root->appendRow(tables);
    tables->appendRow(new QStandardItem("customers"));
    auto* views = new QStandardItem("Views (1)");
    root->appendRow(views);
    views->appendRow(new QStandardItem("totals"));
    model->appendRow(root);
    view->setModel(model);
    view->setHeaderHidden(true);
    view->expand(root->index());
    view->expand(tables->index());
    return view;
}

// A button of a toolbar's size: its arrow's picture is as large as the button, and one larger than the
// test's cache would never be kept.
std::unique_ptr<QWidget> ArrowButton() {
    auto button = std::make_unique<QToolButton>();
    button->setArrowType(Qt::DownArrow);
    button->setFixedSize(24, 22);
    return button;
}

// More tabs than the width shows: the tab bar's buttons with arrows scroll them.
std::unique_ptr<QWidget> Tabs() {
    auto tabs = std::make_unique<QTabWidget>();
    for (const char* caption : {"Data", "Columns", "Indexes", "Triggers", "Foreign keys", "SQL", "As table"})
        tabs->addTab(new QWidget, caption);
    return tabs;
}

// A panel whose caption, painted in the skin's own colours, has a button with an arrow that folds it.
std::unique_ptr<QWidget> DockCaption() {
    auto dock = std::make_unique<QDockWidget>();
    auto* caption = new QWidget(dock.get());
    auto* layout = new QHBoxLayout(caption);
    layout->addWidget(new QLabel("History", caption), 1);
    auto* fold = new QToolButton(caption);
    fold->setAutoRaise(true);
    fold->setArrowType(Qt::UpArrow);
    layout->addWidget(fold);
    dock->setTitleBarWidget(caption);
    dock->setWidget(new QWidget);
    return dock;
}

// A status bar with paging commands from the page's own list of pictures, those that lead nowhere greyed.
class PagingBar : public QStatusBar {
public:
    PagingBar() {
        for (const char* name : {"first", "prev", "next", "last"})
            FPictures.Add(name, QStringLiteral(":/images/page_%1.svg").arg(name));
        auto* commands = new QToolBar(this);
        commands->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        commands->setIconSize(QSize(12, 12));
        for (int i = 0; i < FPictures.Count(); ++i)
            commands->addAction(FPictures.Icon(i), FPictures.Name(i))->setEnabled(i >= 2);
        addPermanentWidget(commands);
    }

private:
    IconList FPictures;
};

std::unique_ptr<QWidget> StatusIcons() {
    return std::make_unique<PagingBar>();
}

// A menu with a checked item of a group and an item that opens a submenu: the marks of both.
std::unique_ptr<QWidget> Menu() {
    auto menu = std::make_unique<QMenu>();
    auto* group = new QActionGroup(menu.get());
    for (const char* skin : {"Office 2007 Blue", "Office 2007 Black"}) {
        QAction* item = menu->addAction(skin);
        item->setCheckable(true);
        group->addAction(item);
    }
    group->actions().constLast()->setChecked(true);
    menu->addMenu("Toolbars")->addAction("Standard");
    return menu;
}

using Maker = std::function<std::unique_ptr<QWidget>()>;

} // namespace

Q_DECLARE_METATYPE(Maker)

class TestCachedPictures : public QObject {
    Q_OBJECT
private slots:
    void paintsAddNothing_data();
    void paintsAddNothing();
};

void TestCachedPictures::paintsAddNothing_data() {
    QTest::addColumn<QString>("skin");
    QTest::addColumn<Maker>("make");
    QTest::addColumn<bool>("newEachTime");
    // clang-format off
    const std::pair<const char*, Maker> widgets[] = {
        {"tree", Tree},
        {"arrow", ArrowButton},
        {"tabs", Tabs},
        {"dock caption", DockCaption},
        {"status icons", StatusIcons},
        {"menu", Menu}};
    // clang-format on
    for (const QString& skin : {Skins::DefaultName(), QStringLiteral("Office 2007 Black")})
        for (const auto& [name, make] : widgets) {
            QTest::addRow("%s: %s repainted", qPrintable(skin), name) << skin << make << false;
            QTest::addRow("%s: %s made anew", qPrintable(skin), name) << skin << make << true;
        }
}

// After one paint, a picture put into a small cache survives 300 more: each new picture would cost at
// least a kilobyte, and the cache, full, would drop the one used least recently.
void TestCachedPictures::paintsAddNothing() {
    QFETCH(QString, skin);
    QFETCH(Maker, make);
    QFETCH(bool, newEachTime);
    QVERIFY(Skins::SetCurrent(skin));
    const int limit = QPixmapCache::cacheLimit();
    const auto restore = qScopeGuard([limit] { QPixmapCache::setCacheLimit(limit); });
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(256); // kilobytes
    std::unique_ptr<QWidget> widget = make();
    widget->resize(480, 160);
    widget->grab();
    QPixmap oldest(16, 16);
    oldest.fill(Qt::red);
    QVERIFY(QPixmapCache::insert("oldest", oldest));
    for (int i = 0; i < 300; ++i) {
        if (newEachTime) {
            widget = make();
            widget->resize(480, 160);
        }
        widget->grab();
    }
    QVERIFY(QPixmapCache::find("oldest", &oldest));
}

QTEST_MAIN(TestCachedPictures)
#include "tst_cachedpictures.moc"
