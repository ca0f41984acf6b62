/*
 * Builds the SQL editor page and runs its statements. The constructor lays the page out top to
 * bottom: the toolbar, then a vertical splitter holding a dock host (history panel above the
 * editor) over the result grid, then the status bar. It also wires the actions, the editor's
 * context menu, the history's selection and the connection subjects on the project message bus. A
 * run goes from miExecuteClick through ExecuteSQL: the text enters the history, the connection
 * opens it, the grid copies the rows, and the status labels take the time and the count. The
 * subscription made in the constructor is dropped in the destructor only if it was made.
 */
#include "ui/query/frSQLEdit.h"

#include "database/DBConnectProp.h"
#include "database/cmProducer.h"
#include "database/dmProject.h"
#include "foundation/AppErrors.h"
#include "foundation/Clock.h"
#include "foundation/Exceptions.h"
#include "foundation/MessageBusIntf.h"
#include "foundation/TextKit.h"
#include "foundation/xUtils.h"
#include "platform/ModalRunner.h"
#include "ui/dialogs/PlainMessageBox.h"
#include "ui/editor/SQLTextArea.h"
#include "ui/editor/frSQLEditor.h"
#include "ui/query/frData.h"
#include "ui/query/frSQLHistory.h"

#include <QAction>
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// ConnectionChanged reads the data of any of these subjects as a connection's properties object
// and ignores the message unless it is this page's.
const QString ConnectSubject = QStringLiteral("server.connect");
const QString DisconnectSubject = QStringLiteral("server.disconnect");
const QString StateSubject = QStringLiteral("server.state");

// Fixed pixel sizes of the page's parts; GridHeight is only the grid's starting share of the
// splitter, which the user may drag afterwards.
constexpr int ToolbarHeight = 26;
constexpr int HistoryHeight = 74;
constexpr int HistoryMinHeight = 16;
constexpr int GridHeight = 204;
constexpr int SplitterWidth = 5;
constexpr int StatusbarHeight = 25;

// Gives a null icon when there is no project data, so the actions are still created, only without
// pictures.
QIcon SQLEditIcon(const QString& Name) {
    return ProjectData ? ProjectData->ilSQLEdit.IconOf(Name) : QIcon();
}

// Wraps Content in a styled frame with no margins; the frame takes Content over through its
// layout, and Parent may be null because the splitter or dock host it is added to re-parents it.
QFrame* BorderedPanel(const QString& Name, QWidget* Content, QWidget* Parent) {
    auto* panel = new QFrame(Parent);
    panel->setObjectName(Name);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Content);
    return panel;
}

// A label without a parent: Statusbar->addWidget gives it one.
QLabel* StatusLabel(const QString& Name, const QString& Text) {
    auto* label = new QLabel(Text);
    label->setObjectName(Name);
    return label;
}

} // namespace

// Clearing OmitGroupSeparator keeps the locale's grouping even if the default locale's options
// drop it; under an English locale, 1234567 becomes "1,234,567".
QString FormatRowCount(qint64 Count) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(Count);
}

TSQLEditFrame::TSQLEditFrame(QWidget* AOwner) : TCommonFrame(AOwner) {
    // The size is set first so that height() already holds the starting 468 pixels when the
    // splitter is sized: 468 - 204 = 264 go to the dock host and 204 to the grid.
    resize(672, 468);
    CreateToolbar();

    Editor = new TSQLEditorFrame;
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->SetBlockRules(SqlBlockRules::PageCopy);
    Editor->setAutoFillBackground(true);
    // The editor starts as connected; ConnectionChanged greys it once the connection reports that
    // it is closed.
    ShowConnected(Editor, QPalette::Window, true);
    pnEditor = BorderedPanel(QStringLiteral("pnEditor"), Editor, nullptr);

    // A main window embedded as a plain child (Qt::Widget), used only for its dock areas, so that
    // the history panel can be moved, floated or docked below the editor.
    DockHost = new QMainWindow(this);
    DockHost->setObjectName(QStringLiteral("DockHost"));
    DockHost->setWindowFlags(Qt::Widget);
    DockHost->setCentralWidget(pnEditor);
    // This must follow the creation of DockHost, because the panel is docked into it.
    CreateHistoryPanel();

    DataFrame = new TDataFrame;
    DataFrame->setObjectName(QStringLiteral("DataFrame"));
    pnGrid = BorderedPanel(QStringLiteral("pnGrid"), DataFrame, nullptr);

    sp1 = new QSplitter(Qt::Vertical, this);
    sp1->setObjectName(QStringLiteral("sp1"));
    sp1->setHandleWidth(SplitterWidth);
    // Neither pane can be dragged down to nothing.
    sp1->setChildrenCollapsible(false);
    sp1->addWidget(DockHost);
    sp1->addWidget(pnGrid);
    // Height gained by resizing the page goes to the editor side, while the grid keeps its own.
    sp1->setStretchFactor(0, 1);
    sp1->setStretchFactor(1, 0);
    sp1->setSizes({height() - GridHeight, GridHeight});

    CreateStatusbar();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar);
    layout->addWidget(sp1, 1);
    layout->addWidget(Statusbar);

    pmEditor = new QMenu(this);
    pmEditor->setObjectName(QStringLiteral("pmEditor"));
    // The context menu shares the toolbar's action objects, so its items are enabled and disabled
    // together with the toolbar's.
    pmEditor->addActions(Toolbar->actions());
    SqlTextArea* text = Editor->Editor();
    text->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(text, &QWidget::customContextMenuRequested, this,
            [this, text](const QPoint& pos) { pmEditor->popup(text->mapToGlobal(pos)); });

    // Errors from putting the statement into the editor are reported by the guard instead of
    // escaping the history's double-click handler.
    HistoryFrame->SetOnSelect([this](TSQLHistoryFrame& sender, const QString& sql) {
        AppErrors::Guard([&] { HistorySelect(sender, sql); });
    });

    // Without a message bus the page never follows its connection, and FSubscribed stays false, so
    // the destructor does not unsubscribe.
    if (ProjectMessageBus) {
        ProjectMessageBus->Subscribe(QStringList{DisconnectSubject, ConnectSubject, StateSubject},
                                     TMessageBusClientEvent(this, &TSQLEditFrame::ConnectionChanged));
        FSubscribed = true;
    }
}

TSQLEditFrame::~TSQLEditFrame() {
    // At exit the bus reference is cleared first and nothing is published any more.
    if (FSubscribed && ProjectMessageBus) ProjectMessageBus->Unsubscribe(static_cast<const void*>(this));
}

void TSQLEditFrame::CreateToolbar() {
    Toolbar = new QToolBar(QStringLiteral("Toolbar"), this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setMovable(false);
    Toolbar->setFloatable(false);
    Toolbar->setFixedHeight(ToolbarHeight);
    Toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (ProjectData)
        Toolbar->setIconSize(QSize(ProjectData->ilSQLEdit.Size(), ProjectData->ilSQLEdit.Size()));

    miExecute = Toolbar->addAction(SQLEditIcon(QStringLiteral("sqlrun")), QStringLiteral("Execute [F9]"));
    miExecute->setObjectName(QStringLiteral("miExecute"));
    // The shortcut works anywhere in the window while the page is shown: a page on a hidden tab has a
    // hidden toolbar, whose shortcut Qt does not match.
    miExecute->setShortcut(QKeySequence(Qt::Key_F9));
    // The guard also catches a failure of the grid's load, which ExecuteSQL rethrows after
    // updating the count.
    connect(miExecute, &QAction::triggered, this, [this] { AppErrors::Guard([this] { miExecuteClick(); }); });

    si2 = Toolbar->addSeparator();
    si2->setObjectName(QStringLiteral("si2"));

    // The action is checkable, and triggered comes after the check state has changed, so
    // miShowNullClick reads the new state.
    miShowNull =
        Toolbar->addAction(SQLEditIcon(QStringLiteral("show_null")), QStringLiteral("Show {null} values"));
    miShowNull->setObjectName(QStringLiteral("miShowNull"));
    miShowNull->setCheckable(true);
    connect(miShowNull, &QAction::triggered, this,
            [this] { AppErrors::Guard([this] { miShowNullClick(); }); });
}

void TSQLEditFrame::CreateHistoryPanel() {
    HistoryFrame = new TSQLHistoryFrame;
    HistoryFrame->setObjectName(QStringLiteral("HistoryFrame"));
    HistoryFrame->setMinimumHeight(HistoryMinHeight);

    pnHistory = new QDockWidget(QStringLiteral("History"), DockHost);
    pnHistory->setObjectName(QStringLiteral("pnHistory"));
    pnHistory->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    // DockWidgetClosable is left out, so the panel cannot be closed; shrinking it to its caption
    // is the only way to hide it.
    pnHistory->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    pnHistory->setWidget(HistoryFrame);

    // The caption with the button that minimises the panel to it and brings it back. A drag on the
    // caption moves the panel, as on the usual title bar.
    auto* title = new QWidget(pnHistory);
    title->setObjectName(QStringLiteral("pnHistoryCaption"));
    auto* titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(4, 1, 1, 1);
    // The caption shows the dock's title, "History", and takes the width the button does not use.
    titleLayout->addWidget(new QLabel(pnHistory->windowTitle(), title), 1);
    auto* minimize = new QToolButton(title);
    minimize->setObjectName(QStringLiteral("pnHistoryMinimize"));
    minimize->setAutoRaise(true);
    minimize->setArrowType(Qt::UpArrow);
    minimize->setToolTip(QStringLiteral("Minimize"));
    connect(minimize, &QToolButton::clicked, this,
            [this] { AppErrors::Guard([this] { SetHistoryMinimized(!HistoryMinimized()); }); });
    titleLayout->addWidget(minimize);
    // The custom title bar replaces the dock's own one, including its float button.
    pnHistory->setTitleBarWidget(title);

    DockHost->addDockWidget(Qt::TopDockWidgetArea, pnHistory);
    // Docked at the top and given its starting height of 74 pixels.
    DockHost->resizeDocks({pnHistory}, {HistoryHeight}, Qt::Vertical);
}

void TSQLEditFrame::CreateStatusbar() {
    Statusbar = new QStatusBar(this);
    Statusbar->setObjectName(QStringLiteral("Statusbar"));
    Statusbar->setSizeGripEnabled(false);
    Statusbar->setFixedHeight(StatusbarHeight);
    liCount = StatusLabel(QStringLiteral("liCount"), QString());
    liTime = StatusLabel(QStringLiteral("liTime"), QString());
    // A sunken vertical line between the count and the time, so the bar reads "Count: N | Time:
    // T".
    auto* si1 = new QFrame;
    si1->setObjectName(QStringLiteral("si1"));
    si1->setFrameShape(QFrame::VLine);
    si1->setFrameShadow(QFrame::Sunken);
    Statusbar->addWidget(StatusLabel(QStringLiteral("lbCount"), QStringLiteral("Count: ")));
    Statusbar->addWidget(liCount);
    Statusbar->addWidget(si1);
    Statusbar->addWidget(StatusLabel(QStringLiteral("lbTime"), QStringLiteral("Time: ")));
    Statusbar->addWidget(liTime);
}

bool TSQLEditFrame::HistoryMinimized() const {
    return FHistoryMinimized;
}

// The list keeps its place in the panel at no height, so the panel keeps its width in the dock area and
// shrinks to its caption.
void TSQLEditFrame::SetHistoryMinimized(bool Value) {
    // A repeated call with the same value does nothing, so the saved height is never overwritten
    // by the caption-only height.
    if (Value == FHistoryMinimized) return;
    FHistoryMinimized = Value;
    // Found by the object name given in CreateHistoryPanel: renaming the button there would leave
    // this pointer null.
    auto* button = pnHistory->findChild<QToolButton*>(QStringLiteral("pnHistoryMinimize"));
    if (Value) {
        // Saved before shrinking, so that restoring can resize the dock back to it; because of the
        // early return, a restore always follows a minimise that saved it.
        FHistoryHeight = pnHistory->height();
        // On minimise the minimum is lowered before the maximum, and on restore the maximum is
        // raised before the minimum, so the minimum never exceeds the maximum in between.
        HistoryFrame->setMinimumHeight(0);
        HistoryFrame->setMaximumHeight(0);
    } else {
        HistoryFrame->setMaximumHeight(QWIDGETSIZE_MAX);
        HistoryFrame->setMinimumHeight(HistoryMinHeight);
        // The dock does not grow back by itself once the list may take height again, so it is
        // resized to the saved height.
        DockHost->resizeDocks({pnHistory}, {FHistoryHeight}, Qt::Vertical);
    }
    button->setArrowType(Value ? Qt::DownArrow : Qt::UpArrow);
    button->setToolTip(Value ? QStringLiteral("Restore") : QStringLiteral("Minimize"));
}

void TSQLEditFrame::SetProperties(std::shared_ptr<TDBConnectProperties> Value) {
    Assert(Value != nullptr, QStringLiteral("Properties is nil"), "frSQLEdit");
    TCommonFrame::SetProperties(Value);
    // The base received its own copy of the pointer, so Value can still be moved into the editor
    // here.
    Editor->SetProperties(std::move(Value));
}

bool TSQLEditFrame::Accept(const std::shared_ptr<IDataItem>& DataItem, TxmlNode*) {
    const std::shared_ptr<IServerDataItem> server = ItemAs<IDBDataItem>(DataItem)->Server();
    return server && Properties() && server->GetConnect() == Properties();
}

void TSQLEditFrame::Open(const std::shared_ptr<IDataItem>& DataItem, TxmlNode* Scheme) {
    TCommonFrame::Open(DataItem, Scheme);
    const QString database = Properties()->Database();
    SetCaption(database.isEmpty() ? QStringLiteral("SQL Editor") : QStringLiteral("SQL Editor: ") + database);
}

void TSQLEditFrame::miExecuteClick() {
    Editor->Editor()->cancelList();
    ExecuteSQL(Editor->GetSQL());
}

void TSQLEditFrame::miShowNullClick() {
    // The options are read from the grid and written back whole, so every other flag keeps its
    // value and only dotShowNull follows the check box.
    TDataOptions options = DataFrame->Options();
    options.setFlag(TDataOptionsType::dotShowNull, miShowNull->isChecked());
    DataFrame->SetOptions(options);
}

void TSQLEditFrame::ExecuteSQL(const QString& SQL) {
    // Blank by the same rule that trims the history's lines.
    if (TextKit::TrimControls(SQL).isEmpty()) return;
    // Checked only after the blank test, so a blank text does nothing even on a page without a
    // connection.
    Assert(Properties() != nullptr, QStringLiteral("Properties is nil"), "frSQLEdit");
    // Added before the run, so a statement that fails is still kept in the history.
    HistoryFrame->Add(SQL);

    // Only OpenSQL is timed; copying the rows into the grid is not part of the time shown.
    const std::uint32_t start = Clock::TickCount();
    std::unique_ptr<SqliteDataSet> data;
    try {
        data = Properties()->OpenSQL(SQL);
    } catch (const std::exception& e) {
        // After a failed statement, liTime and liCount keep the values of the previous run.
        ShowRunError(AppErrors::MessageOf(e));
        return;
    }
    // The tick count wraps; the difference of two unsigned counts does not mind.
    liTime->setText(MSecToMinSec(std::uint32_t(Clock::TickCount() - start)));

    // The grid may ask whether to load every row, and the page may be closed while it asks.
    const QPointer<TSQLEditFrame> alive(this);
    try {
        // An offset of 0 numbers the rows from 1.
        DataFrame->Open(data.get(), 0);
    } catch (...) {
        // A failed load leaves the grid empty: the count says so, and the failure goes on to be reported.
        if (alive) liCount->setText(FormatRowCount(DataFrame->RowCount()));
        throw;
    }
    // Skipped if the page was closed while the grid asked its question, because liCount went with
    // the page.
    if (alive) liCount->setText(FormatRowCount(DataFrame->RowCount()));
}

void TSQLEditFrame::ShowRunError(const QString& Message) {
    // The box stands over the page, which may be freed while the box is open and takes the box with it:
    // the box lives on the heap and is freed here only while it is still there.
    const QPointer<QMessageBox> box =
        new PlainMessageBox(QMessageBox::Critical, Message, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("SQLError"));
    // The box runs modally here, and the pointer turns null if the page, and with it the box, is
    // freed meanwhile.
    ModalRunner::Exec(*box);
    delete box.data();
}

void TSQLEditFrame::HistorySelect(TSQLHistoryFrame&, const QString& SQL) {
    SqlTextArea* text = Editor->Editor();
    text->beginUndoAction();
    // Selecting all first makes the statement replace the whole text instead of being inserted at
    // the cursor.
    text->selectAll();
    text->replaceSelectedText(SQL);
    text->endUndoAction();
}

void TSQLEditFrame::ConnectionChanged(IMessageBus*, const QString&, const QVariant& Data) {
    // Messages about other connections, and any that come before the page has properties, are
    // ignored.
    if (!Properties() || VariantToObject<TDBConnectProperties>(Data) != Properties().get()) return;
    // The state is read from the properties, not from the subject, so the three subjects are
    // handled alike.
    const bool connected = Properties()->Connected();
    ShowConnected(Editor, QPalette::Window, connected);
    DataFrame->SetConnected(connected);
    // The actions are disabled as well as the toolbar, because they also sit in the editor's
    // context menu and F9 reaches them without the toolbar.
    Toolbar->setEnabled(connected);
    miExecute->setEnabled(connected);
    miShowNull->setEnabled(connected);
}
