#pragma once

// The set-up the object page tests share: a temporary data folder, the registries as the program fills
// them, a scheme (the shipped one or a test's own), the main window, and databases made from SQL text.
// Errors that reach the application's handler and message boxes are recorded, never shown.

#include "database/DBProducer.h"
#include "database/SQLiteConnectProp.h"
#include "database/SQLiteData.h"
#include "database/dmSQLite.h"
#include "foundation/AppErrors.h"
#include "foundation/MessageBusIntf.h"
#include "foundation/ProductName.h"
#include "foundation/xXML.h"
#include "platform/ModalRunner.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"
#include "ui/objects/ObjectPages.h"
#include "ui/objects/frAction.h"
#include "ui/tree/DataView.h"
#include "ui/tree/cmDataView.h"
#include "ui/window/FileMain.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>
#include <optional>
#include <vector>

namespace ObjectPageTest {

// A SQLite connection whose answers a test scripts: a row count of any size, schema lists that fail,
// triggers of given kinds. It logs every statement run through OpenSQL (the pages of OpenTable among them).
class TestConnection : public TSQLiteDBConnectProperties {
public:
    std::unique_ptr<TDBConnectProperties> newInstance() const override {
        return std::make_unique<TestConnection>();
    }

    std::unique_ptr<SqliteDataSet> OpenSQL(const QString& SQL) override {
        Statements << SQL;
        if (FakeCount >= 0 && SQL.startsWith(QStringLiteral("select count(*) from ")))
            return TSQLiteDBConnectProperties::OpenSQL(QStringLiteral("select %1").arg(FakeCount));
        return TSQLiteDBConnectProperties::OpenSQL(SQL);
    }
    // With a fake count every page reads the table's first rows, as if the table were as big as counted.
    std::unique_ptr<SqliteDataSet> OpenTable(const QString& TableName, qint64 Start, qint64 Limit) override {
        PageStarts << Start;
        return TSQLiteDBConnectProperties::OpenTable(TableName, FakeCount >= 0 ? 0 : Start, Limit);
    }
    std::unique_ptr<TDBColumnList> GetColumns(const QString& Table) override {
        FailIfAsked();
        return TSQLiteDBConnectProperties::GetColumns(Table);
    }
    std::unique_ptr<TDBIndexList> GetIndexes(const QString& Table) override {
        FailIfAsked();
        return TSQLiteDBConnectProperties::GetIndexes(Table);
    }
    std::unique_ptr<TDBForeignKeyList> GetForeignKeys(const QString& Table) override {
        FailIfAsked();
        return TSQLiteDBConnectProperties::GetForeignKeys(Table);
    }
    std::unique_ptr<TDBTriggerList> GetTriggers(const QString& Table) override {
        FailIfAsked();
        if (ScriptedTriggers.empty()) return TSQLiteDBConnectProperties::GetTriggers(Table);
        auto list = std::make_unique<TDBTriggerList>();
        for (const TDBTrigger& trigger : ScriptedTriggers)
            *list->Add() = trigger;
        return list;
    }

    static void Reset() {
        FakeCount = -1;
        FailLists = false;
        Statements.clear();
        PageStarts.clear();
        ScriptedTriggers.clear();
    }

    // The count that "select count(*) from ..." gives; -1 counts for real.
    static inline qint64 FakeCount = -1;
    // The schema lists fail with "Lists fail".
    static inline bool FailLists = false;
    static inline QStringList Statements;
    // The first row asked of every OpenTable.
    static inline QList<qint64> PageStarts;
    // When not empty, the triggers of every table.
    static inline std::vector<TDBTrigger> ScriptedTriggers;

private:
    static void FailIfAsked() {
        if (FailLists) throw Exception(QStringLiteral("Lists fail"));
    }
};

// Stands in for the SQL editor page, which the window opens for the tree's focused database whenever a
// server connects: one page per connection.
class EditorStandIn : public TCommonFrame {
public:
    using TCommonFrame::TCommonFrame;
    bool Accept(const std::shared_ptr<IDataItem>&, TxmlNode*) override { return true; }
    void Open(const std::shared_ptr<IDataItem>& DataItem, TxmlNode* Scheme) override {
        TCommonFrame::Open(DataItem, Scheme);
        SetCaption(QStringLiteral("SQL editor"));
    }
};

class TestServer : public TServerDataItem {
public:
    TestServer() : TServerDataItem(&TServerDataItem::ConnectClassOf<TestConnection>) {}
};

// The tree of the shipped scheme with the given "actions" element.
inline QString SchemeWithActions(const QString& Actions) {
    return QStringLiteral(R"(<?xml version="1.0"?>
<tree>
  <node class="server">
    <node class="table" action="table">
      <node class="column" />
      <node class="index"><node class="index_column" /></node>
    </node>
    <node class="view" action="view"><node class="column" /></node>
  </node>
</tree>
)") + Actions;
}

// The pages of the test scheme: every sub-page but the data page; a view also shows its text asked as a
// table's ("As table").
const QString PageActions = QStringLiteral(R"(
<actions>
  <action name="table">
    <page name="TableColumns" caption="Columns" />
    <page name="TableIndexes" caption="Indexes" />
    <page name="TableTriggers" caption="Triggers" />
    <page name="TableForeignKeys" caption="Foreign keys" />
    <page name="TableDDL" caption="SQL" />
  </action>
  <action name="view">
    <page name="ViewColumns" caption="Columns" />
    <page name="TableTriggers" caption="Triggers" />
    <page name="ViewDDL" caption="SQL" />
    <page name="TableDDL" caption="As table" />
  </action>
</actions>
)");

class Fixture {
public:
    // SchemeText: the scheme file's text; empty for the scheme shipped with the program.
    explicit Fixture(const QString& SchemeText = QString())
        : FErrors([this](const QString& message) { Reported << message; }), FBoxes([this](QDialog& dialog) {
              Boxes << dialog.objectName();
              return int(QDialog::Rejected);
          }) {
        TestConnection::Reset();
        RegisterProducers();
        RegisterSQLiteServer();
        RegisterClass<TServerClasses, TestServer>(QStringLiteral("testsqlite"));
        RegisterDataViews();
        RegisterClass<TFrameClasses, EditorStandIn>(QStringLiteral("SQLEditor"));
        RegisterObjectPages();
        ProductName = QStringLiteral("Tamberlouvian");
        QString schemeFolder = ShippedSchemeFolder();
        if (!SchemeText.isEmpty()) {
            schemeFolder = FConfig.path() + QStringLiteral("/XML");
            QDir().mkpath(schemeFolder);
            WriteTestFile(schemeFolder + QStringLiteral("/SQLite.xml"), SchemeText.toUtf8());
        }
        FProject = TProjectData::Create<TSQLiteProjectData>(schemeFolder);
        FWindow = TMainForm::Create<TFileMainForm>();
        FWindow->resize(900, 560);
        FWindow->show();
        if (!QTest::qWaitForWindowExposed(FWindow.get())) qFatal("The main window was not shown");
    }

    ~Fixture() {
        FWindow.reset();
        FServers.reset();
        FProject.reset();
    }

    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    TFileMainForm& Window() { return *FWindow; }

    // Adds the database made from Sql to the server list, of the given server kind, and builds the roots
    // again; returns its root item.
    std::shared_ptr<IDataItem> AddServer(const QString& FileName, const char* Sql,
                                         const QString& ServerClass = QString()) {
        const QString path = MakeSqliteFile(FConfig.path() + u'/' + FileName, Sql);
        TxmlNode* element = FProject->AddDatabase(path);
        if (!ServerClass.isEmpty()) element->SetAttr(QStringLiteral("class"), ServerClass);
        Reload();
        return ServerOf(FileName);
    }

    // The root of the database file FileName (in the data folder) among the roots built last.
    std::shared_ptr<IDataItem> ServerOf(const QString& FileName) const {
        const QString path = FConfig.path() + u'/' + FileName;
        for (const auto& server : *FServers)
            if (server->Caption() == path) return server;
        qFatal("There is no root for %s", qPrintable(path));
        return nullptr;
    }

    // Builds the roots anew, as the tree does when it reloads: the old items go unless someone holds them.
    void Reload() { FServers = TServerProducer(nullptr).Build(); }

    // The child of Parent that the producer of that class builds with that caption.
    static std::shared_ptr<IDataItem> Child(const std::shared_ptr<IDataItem>& Parent, const QString& Producer,
                                            const QString& Caption) {
        const auto children = CreateObject<TProducerClasses>(Producer, Parent)->Build();
        for (const auto& child : *children)
            if (child->Caption() == Caption) return child;
        return nullptr;
    }

    // The first "node" element of the scheme's tree whose "class" is Producer.
    TxmlNode* Level(const QString& Producer) const {
        QList<TxmlNode*> pending{FProject->XML()->FindNode(QStringLiteral("tree"))};
        while (!pending.isEmpty()) {
            TxmlNode* node = pending.takeFirst();
            if (!node) continue;
            if (node->IsName(QStringLiteral("node")) && node->GetAttr(QStringLiteral("class")) == Producer)
                return node;
            for (int i = 0; i < node->Count(); ++i)
                pending << node->GetNodes(i);
        }
        return nullptr;
    }

    // Asks the main window for the object page of Item as the tree does; the page of the current tab.
    TActionFrame* Open(const std::shared_ptr<IDataItem>& Item, TxmlNode* Level) {
        ProjectMessageBus->Publish(
            QStringLiteral("request.frame"),
            QVariantList{QStringLiteral("ObjectAction"), QVariant::fromValue(Item), ObjectToVariant(Level)});
        TPageItem* sheet = FWindow->pgMain->Item(FWindow->pgMain->currentIndex());
        return sheet ? qobject_cast<TActionFrame*>(sheet->Frame.data()) : nullptr;
    }

    // Makes the tab that holds Widget the window's current tab.
    void Show(QWidget* Widget) {
        for (int i = 0; i < FWindow->pgMain->count(); ++i)
            if (FWindow->pgMain->widget(i)->isAncestorOf(Widget)) FWindow->pgMain->setCurrentIndex(i);
    }

    // The object pages among the window's tabs, in tab order.
    QList<TActionFrame*> ObjectPages() const {
        QList<TActionFrame*> pages;
        for (int i = 0; i < FWindow->pgMain->count(); ++i)
            if (auto* page = qobject_cast<TActionFrame*>(FWindow->pgMain->Item(i)->Frame.data()))
                pages << page;
        return pages;
    }

    QStringList Reported;
    QStringList Boxes;

private:
    TempConfig FConfig;
    TClassManagerScope FClasses;
    TViewManagerScope FViews;
    AppErrors::Replace FErrors;
    ModalRunner::Replace FBoxes;
    std::unique_ptr<TSQLiteProjectData> FProject;
    std::unique_ptr<TFileMainForm> FWindow;
    std::unique_ptr<cmProducer::TDataList> FServers;
};

// The sheet of the first tab captioned Caption, searched through every tab control of the page.
inline TActionFrame::TPageItem* Sheet(TActionFrame* Page, const QString& Caption) {
    for (QTabWidget* tabs : Page->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == Caption) return static_cast<TActionFrame::TPageItem*>(tabs->widget(i));
    return nullptr;
}

// The sub-page on the tab captioned Caption, as T; null when there is none of that class.
template <class T> T* SubPage(TActionFrame* Page, const QString& Caption) {
    TActionFrame::TPageItem* sheet = Sheet(Page, Caption);
    return sheet ? qobject_cast<T*>(sheet->Frame.data()) : nullptr;
}

} // namespace ObjectPageTest
