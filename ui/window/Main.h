#pragma once

#include "foundation/xUtils.h"
#include "ui/window/PageTabs.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class IDataItem;
class IMessageBus;
class QAction;
class QActionGroup;
class QMenu;
class QSplitter;
class TClassRef;
class TCommonFrame;
class TTreeFrame;
class TxmlNode;

// The main window: the database tree on the left, the pages in tabs on the right, a picture while no page
// is open. It opens pages on request from the bus ("request.frame"), opens the SQL editor page of the
// focused database when a server connects or the editor is asked for, keeps its layout in "desktop.xml"
// and asks its feedback question once, at the first close.
//
// Made through Create, which builds the layout (a descendant adds to it) and runs the creation steps:
//     auto window = TMainForm::Create<TFileMainForm>();
// The project data module must exist first and outlive the window.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    template <class T> static std::unique_ptr<T> Create() {
        auto form = std::make_unique<T>();
        static_cast<TMainForm*>(form.get())->FormCreate();
        return form;
    }

    // Left panel, holding the tree; its width is kept as "tree".
    QWidget* pnTree = nullptr;
    QSplitter* spTree = nullptr;
    // The page area.
    QWidget* pnView = nullptr;
    QMenu* miDatabase = nullptr;
    QAction* miConnect = nullptr;
    QAction* miDisconnect = nullptr;
    QAction* miExit = nullptr;
    TPageControl* pgMain = nullptr;
    TTreeFrame* TreeFrame = nullptr;
    QMenu* miSQL = nullptr;
    QAction* miEditor = nullptr;
    QAction* miNewEditor = nullptr;
    QMenu* miView = nullptr;
    QActionGroup* sgiSkins = nullptr;
    QMenu* miHelp = nullptr;

    // Opens or re-activates a page for "request.frame": Data is an array of the page's registered name,
    // the tree item (std::shared_ptr<IDataItem>) and the scheme element (ObjectToVariant). An open page of
    // exactly that class, on the same connection, that accepts the item becomes the active tab; otherwise
    // a new page is added and opened. A page whose Open fails is closed again and the error raised.
    void OpenFrame(IMessageBus* Sender, const QString& Subject, const QVariant& Data);
    // "server.connect" and "request.sql.editor": the tree opens the SQL editor of its focused database.
    void SQLEditorRequested(IMessageBus* Sender, const QString& Subject, const QVariant& Data);

    // Adds a tab with a new page of FrameClass (a class of TFrameClasses) and makes it the active tab. The
    // page is built before its tab exists; a page that cannot be built adds nothing.
    TCommonFrame* AddPage(const TClassRef& FrameClass, const QString& Caption);
    // Closes the tab at Index with its page; the empty picture is checked once the event loop runs.
    void ClosePage(int Index);
    // Shows the tabs while there are pages, else the empty picture.
    void UpdateEmptyImage();
    // The picture shown while no page is open; null while pages are shown.
    QWidget* EmptyImage() const { return FEmptyImage; }

    // The width of the tree panel.
    int TreeWidth() const;
    // Sets the tree panel's width. The page area keeps at least half of the window's width (up to 320
    // pixels), so a narrow window shows a narrower tree, and a wider one the width set again.
    void SetTreeWidth(int Value);

    // The feedback question has been asked ("ShowQuest").
    bool bShowQuest = false;

    // The window's bounds without saved placement: a quarter of the screen smaller, centred-ish (left and
    // top an eighth of the screen in).
    static TRect DefaultPlacement(const QSize& Screen);

    // Asks the feedback question unless asked before; a failure to open the link is reported and the
    // close goes on.
    void FeedbackPrompt();
    // The address of the feedback form.
    static QString FeedbackUrl();

protected:
    // Builds the window's components (the stored layout); a descendant calls the base and adds its own.
    virtual void CreateLayout();
    virtual void LoadDesktop();
    virtual void ShowDesktop();
    // Writes "desktop.xml" at once; raises when the file cannot be written.
    virtual void SaveDesktop();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The panel's width in the plain window's layout.
    int FDefaultTreeWidth = 185;

private:
    void FormCreate();
    void ShowTreeWidth();
    void FormShow();
    void FormClose();
    void CreateMenus();
    void ApplyFonts();
    void TabClosing(int Index);
    void TabClose();
    void WMRefreshView();
    void pgMainActiveTabChanging(int NewIndex);
    void ShowCloseError(const QString& Message);
    // A plain error box named Name (its object name), through the message-box seam.
    void ShowErrorBox(const QString& Name, const QString& Message);

    QPointer<QWidget> FEmptyImage;
    QPointer<TCommonFrame> FActivePage;
    // The tree's width as read, set or dragged by the user; a narrow window shows less of it.
    int FTreeWidth = -1;
    bool FShown = false;
    bool FSubscribed = false;
};
