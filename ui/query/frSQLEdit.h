#pragma once

#include "ui/window/cmFrame.h"

#include <QString>
#include <memory>

class IMessageBus;
class QAction;
class QDockWidget;
class QFrame;
class QLabel;
class QMainWindow;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolBar;
class TDataFrame;
class TSQLEditorFrame;
class TSQLHistoryFrame;

// The number of rows as the status bar shows it: thousands grouped with the locale's separator.
QString FormatRowCount(qint64 Count);

// The SQL editor page of one database: the user types statements into the editor and runs the whole text
// with "Execute [F9]"; the rows go into the result grid, the run time and the row count into the status
// bar, and every statement run into the page's history, newest first, from where a double click takes it
// back into the editor. The page follows its connection: while it is closed the editor, the toolbar and
// the grid are disabled. It reads the state whenever the connection announces a change ("server.state"),
// wherever that happened (the tree's "Disconnect", a table's page reading again), and on "server.connect"
// and "server.disconnect".
//
// Everything runs on the main thread; a statement runs synchronously. Registered as "SQLEditor":
//     RegisterClass<TFrameClasses, TSQLEditFrame>("SQLEditor");
class TSQLEditFrame : public TCommonFrame {
    Q_OBJECT
public:
    explicit TSQLEditFrame(QWidget* AOwner);
    ~TSQLEditFrame() override;

    // Refuses a null connection ("Properties is nil"); the editor takes the same connection.
    void SetProperties(std::shared_ptr<TDBConnectProperties> Value) override;
    // True when the item's server has this page's connection (the same object); the scheme is not read.
    bool Accept(const std::shared_ptr<IDataItem>& DataItem, TxmlNode* Scheme) override;
    // The base's Open, then the caption "SQL Editor", with ": " and the database's path when it has one.
    void Open(const std::shared_ptr<IDataItem>& DataItem, TxmlNode* Scheme) override;

    // Runs the editor's whole text.
    void miExecuteClick();
    // Shows NULL values as "{null}" in the grid while "Show {null} values" is checked.
    void miShowNullClick();
    // Runs one text: nothing for a blank text; otherwise it goes to the top of the history, runs through
    // the connection and is timed. A statement that fails is shown in a message box and changes nothing
    // else; otherwise the grid loads the rows and the status bar shows the time and the row count. A
    // failure while the grid loads reaches the caller, the count then telling what the grid holds.
    void ExecuteSQL(const QString& SQL);
    // The history's double click: the statement replaces the editor's text, as one edit that undo takes
    // back. Nothing runs.
    void HistorySelect(TSQLHistoryFrame& Sender, const QString& SQL);
    // "server.state", "server.connect" and "server.disconnect": for this page's connection, the editor,
    // the toolbar and the grid follow whether the connection is open.
    void ConnectionChanged(IMessageBus* Sender, const QString& Subject, const QVariant& Data);

    // Whether the History panel shows only its caption.
    bool HistoryMinimized() const;
    void SetHistoryMinimized(bool Value);

    QToolBar* Toolbar = nullptr;
    QAction* miExecute = nullptr;
    QAction* si2 = nullptr;
    QAction* miShowNull = nullptr;
    // Holds the History panel above the editor (or below it, where the user may dock it) and the editor.
    QMainWindow* DockHost = nullptr;
    QDockWidget* pnHistory = nullptr;
    TSQLHistoryFrame* HistoryFrame = nullptr;
    QFrame* pnEditor = nullptr;
    TSQLEditorFrame* Editor = nullptr;
    QSplitter* sp1 = nullptr;
    QFrame* pnGrid = nullptr;
    TDataFrame* DataFrame = nullptr;
    QStatusBar* Statusbar = nullptr;
    QLabel* liCount = nullptr;
    QLabel* liTime = nullptr;
    QMenu* pmEditor = nullptr;

private:
    void CreateToolbar();
    void CreateHistoryPanel();
    void CreateStatusbar();
    void ShowRunError(const QString& Message);

    bool FHistoryMinimized = false;
    int FHistoryHeight = 0; // the panel's height before it was minimised
    bool FSubscribed = false;
};
