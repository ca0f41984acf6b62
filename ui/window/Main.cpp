#include "ui/window/Main.h"

#include "database/DBConnectProp.h"
#include "database/cmProducer.h"
#include "database/dmProject.h"
#include "foundation/AppErrors.h"
#include "foundation/MessageBusIntf.h"
#include "foundation/ProductName.h"
#include "foundation/UrlOpener.h"
#include "foundation/XMLIniIntf.h"
#include "foundation/xForm.h"
#include "platform/ModalRunner.h"
#include "platform/Pictures.h"
#include "platform/Skins.h"
#include "ui/dialogs/PictureBox.h"
#include "ui/dialogs/PlainMessageBox.h"
#include "ui/tree/frTree.h"
#include "ui/tree/vtSpTBX.h"
#include "ui/window/cmFrame.h"
#include "ui/window/dmHelp2.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <typeindex>

namespace {

const QString DesktopSection = QStringLiteral("desktop");
const QString DesktopKey = QStringLiteral("Desktop");
const QString MainWindowKey = QStringLiteral("desktop\\mainwindow");
const QString ShowQuestValue = QStringLiteral("ShowQuest");
const QString TreeValue = QStringLiteral("tree");

// Neither the tree nor the page area is ever narrower than this.
constexpr int MinPanelWidth = 30;
// The page area keeps at least half of the window's width, or this much where half is more: a narrow
// window shares its width between the tree and the pages, a wide one lets the tree grow up to there.
constexpr int UsablePageWidth = 320;
constexpr int EmptyImageMargin = 8;

// The program's proportional fonts: the nearest installed family to the designed one.
QFont FirstInstalled(const QStringList& Families, int PointSize) {
    for (const QString& family : Families)
        if (QFontDatabase::hasFamily(family)) return QFont(family, PointSize);
    return QFont(Families.last(), PointSize);
}

QFont TahomaStandIn() {
    return FirstInstalled({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")}, 8);
}

// The look of the active tab of the tab controls that take their tabs from the skin (the nested tabs of
// object pages): a warm light body over the skin's own text colour.
void AdjustCheckedTabLook() {
    const Skins::Skin* skin = Skins::Find(Skins::DefaultName());
    if (!skin) return;
    Skins::SkinLook look = skin->Look(Skins::SkinPart::TabChecked);
    const QColor grey(128, 128, 128);
    look.BodyTop = QColor(0xFF, 0xFD, 0xF0);
    look.BodyBottom = QColor(0xFF, 0xF9, 0xD2);
    look.BorderOuterTopLeft = grey;
    look.BorderInnerTopLeft = QColor(0xFF, 0xFD, 0xF0);
    look.BorderInnerBottomRight = QColor(0xDF, 0xD4, 0xB0);
    look.BorderOuterBottomRight = grey;
    Skins::SetLook(skin->Name, Skins::SkinPart::TabChecked, look);
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
}

TMainForm::~TMainForm() {
    if (FSubscribed && ProjectMessageBus) ProjectMessageBus->Unsubscribe(static_cast<const void*>(this));
}

TRect TMainForm::DefaultPlacement(const QSize& Screen) {
    return TRect{Screen.width() / 8, Screen.height() / 8, int(std::lround(Screen.width() * 3 / 4.0)),
                 int(std::lround(Screen.height() * 3 / 4.0))};
}

QString TMainForm::FeedbackUrl() {
    return QStringLiteral("http://www.marquellion.com/Form.php?Product=") + ProductName;
}

void TMainForm::CreateLayout() {
    auto* central = new QWidget(this);
    central->setAutoFillBackground(true);
    QPalette palette = central->palette();
    palette.setColor(QPalette::Window, QColor(0x98, 0xC6, 0xFE));
    central->setPalette(palette);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(central);

    spTree = new QSplitter(Qt::Horizontal, central);
    spTree->setObjectName(QStringLiteral("spTree"));
    spTree->setChildrenCollapsible(false);
    centralLayout->addWidget(spTree);

    pnTree = new QWidget(spTree);
    pnTree->setObjectName(QStringLiteral("pnTree"));
    pnTree->setMinimumWidth(MinPanelWidth);
    auto* treeLayout = new QVBoxLayout(pnTree);
    treeLayout->setContentsMargins(3, 3, 0, 3);
    treeLayout->setSpacing(0);
    TreeFrame = new TTreeFrame(pnTree);
    TreeFrame->setObjectName(QStringLiteral("TreeFrame"));
    treeLayout->addWidget(TreeFrame, 1);

    pnView = new QWidget(spTree);
    pnView->setObjectName(QStringLiteral("pnView"));
    pnView->setMinimumWidth(MinPanelWidth);
    pnView->setAutoFillBackground(true);
    palette = pnView->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    pnView->setPalette(palette);
    auto* viewLayout = new QVBoxLayout(pnView);
    viewLayout->setContentsMargins(0, 3, 3, 3);
    pgMain = new TPageControl(pnView);
    pgMain->setObjectName(QStringLiteral("pgMain"));
    viewLayout->addWidget(pgMain);

    spTree->addWidget(pnTree);
    spTree->addWidget(pnView);
    spTree->setStretchFactor(0, 0);
    spTree->setStretchFactor(1, 1);
    CreateMenus();
}

void TMainForm::CreateMenus() {
    QMenuBar* tbMenu = menuBar();
    tbMenu->setObjectName(QStringLiteral("tbMenu"));

    miDatabase = tbMenu->addMenu(QStringLiteral("&Database"));
    miConnect = miDatabase->addAction(QStringLiteral("Connect"));
    miDisconnect = miDatabase->addAction(QStringLiteral("Disconnect"));
    miDatabase->addSeparator();
    miExit = miDatabase->addAction(QStringLiteral("Exit"));
    miExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    connect(miExit, &QAction::triggered, this, &QWidget::close);

    miSQL = tbMenu->addMenu(QStringLiteral("SQL"));
    miEditor = miSQL->addAction(QStringLiteral("SQL Editor"));
    miEditor->setShortcut(QKeySequence(Qt::Key_F4));
    miNewEditor = miSQL->addAction(QStringLiteral("New sql editor"));
    const auto runSQLEditor = [this] {
        AppErrors::Guard([&] { SQLEditorRequested(nullptr, QString(), QVariant()); });
    };
    connect(miEditor, &QAction::triggered, this, runSQLEditor);
    connect(miNewEditor, &QAction::triggered, this, runSQLEditor);

    miView = tbMenu->addMenu(QStringLiteral("View"));
    sgiSkins = new QActionGroup(this);
    sgiSkins->setExclusive(true);
    for (const QString& name : Skins::Names()) {
        QAction* item = miView->addAction(name);
        item->setCheckable(true);
        item->setChecked(name == Skins::CurrentName());
        sgiSkins->addAction(item);
        connect(item, &QAction::triggered, this, [name] { Skins::SetCurrent(name); });
    }

    miHelp = tbMenu->addMenu(QStringLiteral("Help"));
    if (DataModuleHelp) miHelp->addActions(DataModuleHelp->pmHelp->actions());
}

void TMainForm::ApplyFonts() {
    // The designed fonts are Tahoma 8 points, replaced by Calibri 11 points where the system has it;
    // Debian ships neither, so each stands for its nearest installed family: DejaVu Sans (a Verdana-like
    // sans like Tahoma) and Carlito (metric twin of Calibri).
    setFont(TahomaStandIn());
    for (const QString& family : {QStringLiteral("Calibri"), QStringLiteral("Carlito")})
        if (QFontDatabase::hasFamily(family)) {
            setFont(QFont(family, 11));
            break;
        }
    pgMain->setFont(TahomaStandIn());
}

void TMainForm::FormCreate() {
    Assert(ProjectData != nullptr, QStringLiteral("Project data module is nil"), "Main");
    CreateLayout();
    Skins::SetCurrent(Skins::DefaultName());
    AdjustCheckedTabLook();
    setWindowTitle(QGuiApplication::applicationDisplayName());
    const std::shared_ptr<IMessageBus> bus = ProjectData->Bus();
    bus->Subscribe(QStringList{QStringLiteral("server.connect"), QStringLiteral("request.sql.editor")},
                   TMessageBusClientEvent(this, &TMainForm::SQLEditorRequested));
    bus->Subscribe(QStringLiteral("request.frame"), TMessageBusClientEvent(this, &TMainForm::OpenFrame));
    FSubscribed = true;
    ApplyFonts();
    connect(pgMain, &QTabWidget::tabCloseRequested, this, [this](int index) { ClosePage(index); });
    connect(pgMain, &QTabWidget::currentChanged, this,
            [this](int index) { AppErrors::Guard([&] { pgMainActiveTabChanging(index); }); });
    connect(spTree, &QSplitter::splitterMoved, this, [this] {
        // The user's drag sets the width the tree keeps, within the width the pages leave it.
        SetTreeWidth(spTree->sizes().value(0));
        FTreeWidth = TreeWidth();
    });
    SkinVirtualTrees(this);
    FTreeWidth = FDefaultTreeWidth;
    LoadDesktop();
}

// --- pages ------------------------------------------------------------------------------------------------

void TMainForm::OpenFrame(IMessageBus*, const QString&, const QVariant& Data) {
    Assert(Data.typeId() == QMetaType::QVariantList, QStringLiteral("Data must be array"), "Main");
    const QVariantList request = Data.toList();
    Assert(request.size() >= 3,
           QStringLiteral("Frame request must hold a page name, an item and a scheme node"), "Main");
    std::shared_ptr<IDataItem> item;
    if (!request[1].isNull()) {
        if (!request[1].canConvert<std::shared_ptr<IDataItem>>()) throw EIntfCastError();
        item = request[1].value<std::shared_ptr<IDataItem>>();
    }
    TxmlNode* scheme = VariantToObject<TxmlNode>(request[2]);
    // A fourth value, when there is one, is told whether the page could read its item.
    const auto readable = request.size() > 3 ? request[3].value<std::shared_ptr<IOutputValue>>()
                                             : std::shared_ptr<IOutputValue>();

    // Only page classes count: a name registered for a producer or a server kind is no page.
    const QString name = request[0].toString();
    const TClassRef* frameClass = ClassManager().GetClass(name);
    Assert(frameClass && frameClass->Is<TFrameClasses>(), QStringLiteral("Frame not found: ") + name, "Main");

    std::shared_ptr<TDBConnectProperties> connect;
    if (const auto dbItem = SupportsItem<IDBDataItem>(item))
        if (const auto server = dbItem->Server()) connect = server->GetConnect();

    for (int i = 0; i < pgMain->count(); ++i) {
        TCommonFrame* page = pgMain->Item(i)->Frame;
        if (page && std::type_index(typeid(*page)) == frameClass->ClassType() &&
            page->Properties() == connect && page->Accept(item, scheme)) {
            pgMain->setCurrentIndex(i);
            return;
        }
    }

    QPointer<TCommonFrame> page = AddPage(*frameClass, QString());
    try {
        page->Open(item, scheme);
    } catch (...) {
        // A page that could not open would stand without its item or connection: it goes again.
        if (page) ClosePage(pgMain->indexOf(page->parentWidget()));
        if (readable) readable->SetValue(false);
        throw;
    }
    if (readable) readable->SetValue(page->ItemReadable());
}

void TMainForm::SQLEditorRequested(IMessageBus*, const QString&, const QVariant&) {
    TreeFrame->RunSQLEditor();
}

TCommonFrame* TMainForm::AddPage(const TClassRef& FrameClass, const QString& Caption) {
    auto item = std::make_unique<TPageItem>(pgMain);
    std::unique_ptr<TCommonFrame> created =
        FrameClass.Create<TFrameClasses>(static_cast<QWidget*>(item.get()));
    Assert(created != nullptr, QStringLiteral("Frame not found: ") + FrameClass.Name(), "Main");
    TCommonFrame* page = created.release(); // the sheet owns it from here
    item->SetFrame(page);
    SkinVirtualTrees(page);
    const int index = pgMain->addTab(item.release(), QString());
    page->SetCaption(Caption);
    pgMain->setCurrentIndex(index);
    UpdateEmptyImage();
    return page;
}

void TMainForm::ClosePage(int Index) {
    TabClosing(Index);
    TabClose();
}

void TMainForm::TabClosing(int Index) {
    TPageItem* item = pgMain->Item(Index);
    if (!item) return;
    // The page goes with its tab: it is not told that it stops being active.
    if (FActivePage == item->Frame) FActivePage = nullptr;
    pgMain->removeTab(Index);
    delete item;
}

// The empty picture is checked once the close has been handled, as the window's own queued call.
void TMainForm::TabClose() {
    QMetaObject::invokeMethod(
        this, [this] { WMRefreshView(); }, Qt::QueuedConnection);
}

void TMainForm::WMRefreshView() {
    UpdateEmptyImage();
}

void TMainForm::pgMainActiveTabChanging(int NewIndex) {
    TPageItem* item = pgMain->Item(NewIndex);
    TCommonFrame* next = item ? item->Frame.data() : nullptr;
    if (FActivePage && FActivePage != next) FActivePage->SetActive(false);
    FActivePage = next;
    if (next) next->SetActive(true);
}

void TMainForm::UpdateEmptyImage() {
    if (pgMain->count() > 0) {
        pgMain->show();
        delete FEmptyImage;
        return;
    }
    pgMain->hide();
    if (FEmptyImage) return;
    const int margin = EmptyImageMargin;
    FEmptyImage = new TPictureBox(Pictures::ResourceOf(QStringLiteral("EMPTYIMAGE")),
                                  QMargins(margin, margin, margin, margin), pnView);
    FEmptyImage->setObjectName(QStringLiteral("EmptyImage"));
    pnView->layout()->addWidget(FEmptyImage);
    FEmptyImage->show();
}

// --- tree width -------------------------------------------------------------------------------------------

int TMainForm::TreeWidth() const {
    if (FShown) return spTree->sizes().value(0);
    return FTreeWidth;
}

void TMainForm::SetTreeWidth(int Value) {
    FTreeWidth = Value;
    ShowTreeWidth();
}

// The tree gets the width asked for as far as the page area keeps its share; FTreeWidth stays as asked, so a
// window made narrow and wide again gives it back.
void TMainForm::ShowTreeWidth() {
    if (!FShown) return;
    const int total = spTree->width() - spTree->handleWidth();
    const int pages = std::max(MinPanelWidth, std::min(total / 2, UsablePageWidth));
    const int width = std::clamp(FTreeWidth, MinPanelWidth, std::max(MinPanelWidth, total - pages));
    if (spTree->sizes().value(0) != width) spTree->setSizes({width, total - width});
}

// --- desktop ----------------------------------------------------------------------------------------------

void TMainForm::LoadDesktop() {
    IXMLIni& ini = *ProjectData->DesktopIni();
    const QScreen* screen = QGuiApplication::primaryScreen();
    LoadFormPlacement(this, DefaultPlacement(screen ? screen->geometry().size() : QSize(1024, 768)), ini,
                      DesktopSection, false);
    if (ini.FindKey(MainWindowKey)) {
        ini.OpenKey(MainWindowKey, false);
        FTreeWidth = ini.ReadInteger(TreeValue, FTreeWidth);
    }
}

void TMainForm::ShowDesktop() {
    // A settings file that could not be read, or a server list that cannot be saved back, is told once,
    // after the window shows; the file is kept as it is.
    const std::pair<QString, QString> problems[] = {
        {QStringLiteral("ServersError"), ProjectData->ServersProblem()},
        {QStringLiteral("DesktopError"), ProjectData->DesktopProblem()}};
    for (const auto& [name, problem] : problems)
        if (!problem.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, name, problem] { ShowErrorBox(name, problem); }, Qt::QueuedConnection);
    IXMLIni& ini = *ProjectData->DesktopIni();
    if (ini.FindKey(DesktopKey)) {
        ini.OpenKey(DesktopKey, false);
        bShowQuest = ini.ReadBool(ShowQuestValue, false);
    }
    UpdateEmptyImage();
}

void TMainForm::SaveDesktop() {
    // The user was told at start-up that the settings file could not be read and is not written over.
    if (!ProjectData->DesktopProblem().isEmpty()) return;
    IXMLIni& ini = *ProjectData->DesktopIni();
    ini.OpenKey(DesktopKey, true);
    ini.WriteBool(ShowQuestValue, bShowQuest);
    SaveFormPlacement(this, ini, DesktopSection);
    // The width asked for: as read until the user drags the splitter, though a narrow window shows less.
    ini.OpenKey(MainWindowKey, true);
    ini.WriteInteger(TreeValue, FTreeWidth);
    if (!ini.Flush())
        throw Exception(QStringLiteral("The desktop settings could not be written to \"%1\". %2")
                            .arg(ini.GetFileName(), ini.FlushError()));
}

// --- show and close ---------------------------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (FShown) return;
    FShown = true;
    ShowTreeWidth();
    AppErrors::Guard([&] { FormShow(); });
}

void TMainForm::FormShow() {
    ShowDesktop();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A narrow window keeps room for the pages; a wider one gives the tree its width back.
    ShowTreeWidth();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TMainForm::FormClose() {
    FeedbackPrompt();
    try {
        SaveDesktop();
    } catch (const std::exception& e) {
        ShowCloseError(AppErrors::MessageOf(e));
    }
    // The server list is not written here: it is saved whenever it changes.
}

void TMainForm::FeedbackPrompt() {
    if (bShowQuest) return;
    bShowQuest = true;
    PlainMessageBox box(QMessageBox::Information,
                        QStringLiteral("Do you feel ") + ProductName +
                            QStringLiteral(" is the converter you need?\nAnswer few short questions and we "
                                           "will know\nwhat to improve!"),
                        QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("FeedbackQuestion"));
    if (ModalRunner::Exec(box) != QMessageBox::Ok) return;
    // The link failing must not keep the window open or its settings unsaved: it is only reported.
    AppErrors::Guard([] {
        const QUrl url(FeedbackUrl());
        if (!UrlOpener::Open(url))
            throw Exception(QStringLiteral("Can not open \"%1\".").arg(url.toString()));
    });
}

void TMainForm::ShowCloseError(const QString& Message) {
    ShowErrorBox(QStringLiteral("CloseError"), Message);
}

void TMainForm::ShowErrorBox(const QString& Name, const QString& Message) {
    PlainMessageBox box(QMessageBox::Critical, Message, QMessageBox::Ok, this);
    box.setObjectName(Name);
    ModalRunner::Exec(box);
}
