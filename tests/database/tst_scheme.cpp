/*
 * Checks the shipped SQLite scheme XML. The tests cover the tree of levels under the server root,
 * the producer class each level names, and the actions with their nested pages. They also build
 * items from a real database file to compare the resulting outline. Each test runs inside a fresh
 * temporary config and class-manager scope created by init and released by cleanup, with a project
 * loaded from the shipped scheme folder.
 */
#include "database/DBProducer.h"
#include "database/SQLiteData.h"
#include "database/dmSQLite.h"
#include "foundation/ProductName.h"
#include "foundation/xFileUtil.h"
#include "foundation/xXML.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QTest>
#include <optional>

// The scheme file shipped with the program, read from the source tree.
namespace {

// The sub-pages an object page can show.
const QStringList SubPages = {"TableData", "TableIndexes", "TableTriggers", "TableForeignKeys",
                              "TableDDL",  "ViewDDL",      "TableColumns",  "ViewColumns"};

// Looks only at direct children whose type is xnText and whose name matches, so callers that need
// deeper levels queue the result and walk on themselves.
QList<TxmlNode*> Children(const TxmlNode* node, const QString& name) {
    QList<TxmlNode*> children;
    for (int i = 0; i < node->Count(); ++i)
        if (node->GetNodes(i)->NodeType() == xnText && node->GetNodes(i)->IsName(name))
            children << node->GetNodes(i);
    return children;
}

} // namespace

class TestScheme : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rootLevel();
    void levelsNameRegisteredProducers();
    void actionsExistAndNameSubPages();
    void wholeTreeOfADatabase();

private:
    TxmlNode* RootLevel() const;
    QStringList Outline(const std::shared_ptr<IDataItem>& item, TxmlNode* level, int depth);

    // Held as optionals so init can build fresh ones for every test and cleanup can destroy them
    // in a chosen order.
    std::optional<TempConfig> FConfig;
    std::optional<TClassManagerScope> FClasses;
    std::unique_ptr<TSQLiteProjectData> FProject;
};

void TestScheme::init() {
    ProductName = "Tamberlouvian";
    FConfig.emplace();
    FClasses.emplace();
    RegisterProducers();
    RegisterSQLiteServer();
    FProject = TProjectData::Create<TSQLiteProjectData>(ShippedSchemeFolder());
}

void TestScheme::cleanup() {
    // Released in reverse of the order init created them: project first, then class scope, then
    // config.
    FProject = nullptr;
    FClasses.reset();
    FConfig.reset();
}

// Returns the first "node" under "tree" whose class is "server", compared case-insensitively, or
// null when either is absent.
TxmlNode* TestScheme::RootLevel() const {
    TxmlNode* tree = FProject->XML()->FindNode("tree");
    for (TxmlNode* node : tree ? Children(tree, "node") : QList<TxmlNode*>())
        if (SameTextAnsi(node->GetAttr("class"), "server")) return node;
    return nullptr;
}

void TestScheme::rootLevel() {
    QVERIFY(QFileInfo::exists(ShippedSchemeFolder() + "/SQLite.xml"));
    TxmlNode* root = RootLevel();
    QVERIFY(root);
    // SQLite files are databases themselves: no "database" level, so the SQL editor opens per server.
    for (TxmlNode* child : Children(root, "node"))
        QVERIFY(!SameTextAnsi(child->GetAttr("class"), "database"));
}

// Every level below the roots names a producer, and each producer sits where its parent suits it.
void TestScheme::levelsNameRegisteredProducers() {
    // Breadth-first walk: each node is taken from the front and its children appended to the back.
    QList<TxmlNode*> pending = Children(RootLevel(), "node");
    QVERIFY(!pending.isEmpty());
    while (!pending.isEmpty()) {
        TxmlNode* node = pending.takeFirst();
        const QString className = node->GetAttr("class");
        const TClassRef* cls = ClassManager().GetClass(className);
        QVERIFY2(cls && cls->Is<TProducerClasses>(), qPrintable(className));
        // Only the parent class is lowercased, so the checks below match child class names written
        // exactly in lowercase.
        const QString parentClass = node->Parent()->GetAttr("class").toLower();
        if (className == "column" || className == "index")
            QVERIFY2(parentClass == "table" || parentClass == "view", qPrintable(node->Path()));
        if (className == "index_column") QCOMPARE(parentClass, QString("index"));
        if (className == "table" || className == "view") QCOMPARE(parentClass, QString("server"));
        pending << Children(node, "node");
    }
}

// Every action needs at least one page. Each page at any nesting depth needs a caption and a name
// that starts with '@' or is one of SubPages.
void TestScheme::actionsExistAndNameSubPages() {
    TxmlNode* actions = FProject->XML()->FindNode("actions");
    QVERIFY(actions);
    QStringList actionNames;
    for (TxmlNode* action : Children(actions, "action")) {
        actionNames << action->GetAttr("name").toLower();
        QList<TxmlNode*> pages = Children(action, "page");
        QVERIFY2(!pages.isEmpty(), qPrintable(action->GetAttr("name")));
        while (!pages.isEmpty()) {
            TxmlNode* page = pages.takeFirst();
            const QString name = page->GetAttr("name");
            QVERIFY2(name.startsWith('@') || SubPages.contains(name, Qt::CaseInsensitive), qPrintable(name));
            QVERIFY2(!page->GetAttr("caption").isEmpty(), qPrintable(name));
            pages << Children(page, "page");
        }
    }

    QStringList named;
    // Collects the action attributes of all levels breadth-first, so the comparison below also
    // fixes their order: table before view.
    QList<TxmlNode*> levels{RootLevel()};
    while (!levels.isEmpty()) {
        TxmlNode* level = levels.takeFirst();
        const QString action = level->GetAttr("action").toLower();
        if (!action.isEmpty()) named << action;
        levels << Children(level, "node");
    }
    QCOMPARE(named, (QStringList{"table", "view"}));
    for (const QString& action : named)
        QVERIFY2(actionNames.contains(action), qPrintable(action));
}

// The items of one item and its scheme level, and below them, as indented captions.
QStringList TestScheme::Outline(const std::shared_ptr<IDataItem>& item, TxmlNode* level, int depth) {
    // Each item becomes its caption indented two spaces per depth. Each child level's producer is
    // then built with this item as parent and recursed into, so every item is directly followed by
    // its descendants.
    QStringList lines{QString(depth * 2, ' ') + item->Caption()};
    for (TxmlNode* child : Children(level, "node")) {
        const auto list = CreateObject<TProducerClasses>(child->GetAttr("class"), item)->Build();
        for (const auto& childItem : *list)
            lines << Outline(childItem, child, depth + 1);
    }
    return lines;
}

void TestScheme::wholeTreeOfADatabase() {
    // One table, a two-column unique index and a view are enough to reach every level of the tree.
    const QString file = MakeSqliteFile(FConfig->path() + "/a.db3", R"sql(
        create table t (id integer primary key, name varchar(10));
        create unique index ix_name on t (name, id);
        create view v as select name from t;
    )sql");
    FProject->AddDatabase(file);
    // With no parent, the server producer lists the databases. The only one is the file just
    // added, and its caption is its path at depth 0. Columns show as "name: type", the index is
    // marked "(unique)", and the index's columns follow in index order: name, then id.
    const auto roots = TServerProducer(nullptr).Build();
    QCOMPARE(Outline(roots->GetItem(0), RootLevel(), 0),
             (QStringList{file, "  t", "    id: INTEGER primary key", "    name: varchar(10)",
                          "    ix_name (unique)", "      name", "      id", "  v", "    name: varchar(10)"}));
}

QTEST_MAIN(TestScheme)
#include "tst_scheme.moc"
