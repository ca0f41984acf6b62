/*
 * Builds and runs the wizard dialog. Build picks the description element. Execute fits the height,
 * sets the title, fills the page list and shows the first page, then runs the dialog modally.
 * Next, Back and clicks in the list all go through ShowPage. It finds or makes the sheet for a
 * page element in the stacked widget pg, makes it current and rebuilds the list. If anything
 * throws, it restores the page shown and FPageHistory. Each page element gets one sheet, made
 * through the wizard manager's factory and reused on later visits.
 */
#include "ui/wizard/cmWizard.h"

#include "database/dmProject.h"
#include "foundation/AppErrors.h"
#include "foundation/Exceptions.h"
#include "foundation/cmProp.h"
#include "foundation/xFileUtil.h"
#include "foundation/xXML.h"
#include "platform/ModalRunner.h"
#include "ui/dialogs/SpTBXDialogs.h"
#include "ui/wizard/PropertyAccess.h"
#include "ui/wizard/WizardMan.h"
#include "ui/wizard/xWizardBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

const QString CategoryName = QStringLiteral("category");
const QString PageName = QStringLiteral("page");

// A panel painted in the skin's panel look.
class TSkinPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PaintPanelLook(painter, rect());
    }
};

QPushButton* MakeButton(QWidget* Parent, const QString& Name, const QString& Caption, int Left) {
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(Name);
    // The four buttons sit at fixed x positions 8, 83, 184 and 271 inside the 354-pixel-wide
    // pnButtons, each 75 by 25.
    button->setGeometry(Left, 6, 75, 25);
    return button;
}

// The room below a page's lowest control.
constexpr int PageMargin = 8;

// The height a page needs to show all of its controls.
int PageHeight(const TCommonWizardFrame& Frame) {
    // childrenRect().bottom() is the last pixel row, so +1 turns it into a height. Children ending
    // at row 299 need 300 + 8 = 308, unless the size hint asks for more.
    return std::max(Frame.minimumSizeHint().height(), Frame.childrenRect().bottom() + 1 + PageMargin);
}

// Runs Action when the button is clicked, reporting what it throws.
void OnClick(QPushButton* Button, QObject* Context, std::function<void()> Action) {
    // The connection uses Context, so it goes away when the dialog is destroyed.
    QObject::connect(Button, &QPushButton::clicked, Context,
                     [Action = std::move(Action)] { AppErrors::Guard(Action); });
}

} // namespace

// TPageHistory ------------------------------------------------------------------------------------------

TxmlNode* TPageHistory::Back() {
    // An empty history gives null; callers check CanBack first.
    if (FHistory.empty()) return nullptr;
    TxmlNode* top = FHistory.back();
    FHistory.pop_back();
    return top;
}

// TWizardTabItem ----------------------------------------------------------------------------------------

TWizardTabItem::TWizardTabItem(TCustomWizard* AWizard, QWidget* parent) : QWidget(parent), FWizard(AWizard) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

int TWizardTabItem::Index() const {
    // indexOf gives -1 for a sheet not added to pg.
    return FWizard ? FWizard->pg->indexOf(this) : -1;
}

// TCustomWizard -----------------------------------------------------------------------------------------

TCustomWizard::TCustomWizard(QWidget* parent) : TCommonDialog(parent) {
    setObjectName(QStringLiteral("CustomWizard"));
    setWindowTitle(QStringLiteral("CustomWizard"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    layout->addLayout(middle, 1);

    pnLeft = new QWidget(this);
    pnLeft->setObjectName(QStringLiteral("pnLeft"));
    pnLeft->setFixedWidth(149);
    auto* leftLayout = new QVBoxLayout(pnLeft);
    leftLayout->setContentsMargins(2, 2, 2, 2);
    middle->addWidget(pnLeft);
    pg = new QStackedWidget(this);
    pg->setObjectName(QStringLiteral("pg"));
    middle->addWidget(pg, 1);

    pnBottom = new TSkinPanel(this);
    pnBottom->setObjectName(QStringLiteral("pnBottom"));
    pnBottom->setFixedHeight(38);
    layout->addWidget(pnBottom);
    auto* bottomLayout = new QVBoxLayout(pnBottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    Bevel1 = new QFrame(pnBottom);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setFixedHeight(2);
    bottomLayout->addWidget(Bevel1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    bottomLayout->addLayout(buttonRow, 1);
    pnButtons = new QWidget(pnBottom);
    pnButtons->setObjectName(QStringLiteral("pnButtons"));
    pnButtons->setFixedSize(354, 36);
    buttonRow->addWidget(pnButtons);

    bnBack = MakeButton(pnButtons, QStringLiteral("bnBack"), QStringLiteral("<< &Back"), 8);
    bnNext = MakeButton(pnButtons, QStringLiteral("bnNext"), QStringLiteral("&Next >>"), 83);
    bnFinish = MakeButton(pnButtons, QStringLiteral("bnFinish"), QStringLiteral("&Start!"), 184);
    bnCancel = MakeButton(pnButtons, QStringLiteral("bnCancel"), QStringLiteral("&Cancel"), 271);
    QFont bold = bnFinish->font();
    bold.setBold(true);
    bnFinish->setFont(bold);
    bnNext->setDefault(true);
    OnClick(bnBack, this, [this] { bnBackClick(); });
    OnClick(bnNext, this, [this] { bnNextClick(); });
    OnClick(bnFinish, this, [this] { bnFinishClick(); });
    // Cancel goes straight to reject without AppErrors::Guard, and the current page is not saved.
    connect(bnCancel, &QPushButton::clicked, this, &TCustomWizard::reject);

    // The initial client size must be set before FormCreate, because the background is made from
    // pg's size.
    SetClientSize(502, 341);
    FormCreate();
}

TCustomWizard::~TCustomWizard() = default;

void TCustomWizard::FormCreate() {
    FPageBox = new TxWizardBox(pnLeft);
    FPageBox->setFont(font());
    pnLeft->layout()->addWidget(FPageBox);
    // Every selection change in the page list goes through PageBoxChange.
    FPageBox->OnChange = [this](TxWizardBox*) { PageBoxChange(); };
    // The filter on pg rebuilds the background whenever the sheet area is resized.
    pg->installEventFilter(this);
    // Activating the layout now gives pg its real size before the first MakeBackground.
    layout()->activate();
    MakeBackground();
    // The subscription lives in FSkinChange. A skin change repaints the pages' background in the
    // new look.
    FSkinChange = Skins::OnChange([this] {
        MakeBackground();
        update();
    });
}

void TCustomWizard::MakeBackground() {
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels and tagged with the ratio. At a 2.0 ratio, a 350x300 pg
    // gets a 700x600 pixmap that paints as 350x300.
    FFrameBackground = QPixmap(pg->size() * ratio);
    FFrameBackground.setDevicePixelRatio(ratio);
    // A pg with no area yields a null pixmap, and nothing can be painted on it.
    if (FFrameBackground.isNull()) return;
    QPainter painter(&FFrameBackground);
    PaintPanelLook(painter, QRect(QPoint(0, 0), pg->size()));
}

bool TCustomWizard::eventFilter(QObject* Watched, QEvent* Event) {
    // The pages share one background as large as the sheets.
    if (Watched == pg && Event->type() == QEvent::Resize) MakeBackground();
    return TCommonDialog::eventFilter(Watched, Event);
}

void TCustomWizard::showEvent(QShowEvent* Event) {
    TCommonDialog::showEvent(Event);
    FitClientHeight(height());
}

void TCustomWizard::DrawBackground(QPainter& DC, const QRect& Source, const QPoint& Dest) {
    const qreal ratio = FFrameBackground.devicePixelRatio();
    // Source is in logical coordinates; the pixmap is in device pixels. At ratio 2, Source (10,20
    // 100x50) reads pixels (20,40 200x100) and draws them into a 100x50 logical target.
    const QRectF pixels(QPointF(Source.topLeft()) * ratio, QSizeF(Source.size()) * ratio);
    DC.drawPixmap(QRectF(Dest, QSizeF(Source.size())), FFrameBackground, pixels);
}

void TCustomWizard::Build(TxmlNode* XML) {
    // A null description leaves the previous root in place.
    if (!XML) return;
    FWizardRoot = XML->IsName(QStringLiteral("wizard")) ? XML : XML->FindNode(QStringLiteral("wizard"));
}

bool TCustomWizard::Execute(TCustomProperties* Properties) {
    if (!FWizardRoot) return false;
    Assert(Properties != nullptr, QStringLiteral("Properties is nil"), "cmWizard");
    // A height that is no positive number would leave no room for the page: the stored height stays.
    if (!FWizardRoot->GetAttr(QStringLiteral("height")).isEmpty()) {
        const int height = FWizardRoot->GetAttrInt(QStringLiteral("height"));
        if (height > 0) FitClientHeight(height);
    }
    FProperties = Properties;
    // With DefaultExt "pdf", the caption "Export to [converter]" becomes "Export to pdf".
    setWindowTitle(GetCaption().replace(QStringLiteral("[converter]"), Properties->DefaultExt));
    BuildFrameList();

    // The guard clears the flag on every exit from Execute, including an exception or the end of
    // the modal run. Sheet changes therefore run PageChange only while Execute is active.
    struct SheetChangeHandled {
        bool& Flag;
        explicit SheetChangeHandled(bool& flag) : Flag(flag) { Flag = true; }
        ~SheetChangeHandled() { Flag = false; }
    } handled(FHandleSheetChange);
    // Saving pages is possible only from here on, and nothing here turns it off again.
    FExecuting = true;
    SetButtons();
    PageChange();
    // Without a main window, the first page is loaded but never saved, and the result is true.
    if (!MainFormWindow()) return true;
    return ModalRunner::Exec(*this) == mrOk;
}

void TCustomWizard::FitClientHeight(int Requested) {
    int pageHeight = 0;
    for (int i = 0; i < pg->count(); ++i)
        if (auto* item = qobject_cast<TWizardTabItem*>(pg->widget(i)); item && item->Frame())
            pageHeight = std::max(pageHeight, PageHeight(*item->Frame()));
    // Example: Requested 341, tallest page 400 and pnBottom 38 give 438. With 900 available and 30
    // of decoration, min(438, 870) keeps 438. A page needing 900 would be cut to 870.
    const QRect available = screen()->availableGeometry();
    // Before the window is shown, frame and client height can be equal. showEvent therefore fits
    // again once the real decoration is known.
    const int decoration = frameGeometry().height() - height();
    SetClientSize(width(), std::min(std::max(Requested, pageHeight + pnBottom->height()),
                                    available.height() - decoration));
    if (!isVisible()) return;
    // Grown while shown: the window moves up as far as it must to stay on the screen.
    QRect frame = frameGeometry();
    // moveTop runs after moveBottom, so a window taller than the available area keeps its top on
    // screen.
    frame.moveBottom(std::min(frame.bottom(), available.bottom()));
    frame.moveTop(std::max(frame.top(), available.top()));
    move(frame.topLeft());
}

QString TCustomWizard::GetCaption() {
    return FWizardRoot ? FWizardRoot->GetAttr(QStringLiteral("caption")) : QString();
}

void TCustomWizard::FillPageList() {
    if (FWizardRoot) CollectPages(FWizardRoot);
}

void TCustomWizard::CollectPages(TxmlNode* Node) {
    // The page shown keeps its row while it is shown, even when a value saved since leaves it out, so
    // that the list always marks the page shown: the walk goes into the parts left out to find it.
    const TCommonWizardFrame* frame = CurrentFrame();
    const TxmlNode* shown = frame ? frame->WizardNode : nullptr;
    // Categories nest to any depth: walk them with a stack of our own.
    struct Level {
        TxmlNode* Node;
        bool Held;
        int Next;
    };
    // The starting node counts as kept unless it is a category whose condition fails.
    const bool held = !Node->IsName(CategoryName) || CheckIfCondition(Node->GetAttr(QStringLiteral("if")));
    // A root category that is left out, with no page shown, contributes nothing.
    if (!held && !shown) return;
    std::vector<Level> levels{{Node, held, 0}};
    while (!levels.empty()) {
        Level& level = levels.back();
        // Next is the index of the child to visit at each level; a level is dropped once its
        // children are used up.
        if (level.Next >= level.Node->Count()) {
            levels.pop_back();
            continue;
        }
        TxmlNode* child = level.Node->GetNodes(level.Next++);
        // Because of the short-circuit, a child's own condition is checked only when all its
        // enclosing categories are kept.
        const bool childHeld = level.Held && CheckIfCondition(child->GetAttr(QStringLiteral("if")));
        if (child->IsName(CategoryName)) {
            // With a page shown, left-out categories are still walked with Held false, so the only
            // thing they can add is the shown page itself.
            if (childHeld || shown) levels.push_back({child, childHeld, 0});
        } else if (child->IsName(PageName) && (childHeld || child == shown)) {
            // The row's object is the page element; PageAt and NextPage read it back. Children
            // that are neither page nor category are skipped.
            FPageBox->Pages().Add(child->GetAttr(QStringLiteral("caption")), child);
        }
    }
}

bool TCustomWizard::CheckIfCondition(const QString& Condition) {
    if (Condition.isEmpty()) return true;
    const TCharSet operators{u'<', u'=', u'>'};
    // Any of <, = and > separates words, so "Mode=mdHtml" yields the name "Mode" and the value
    // "mdHtml".
    const QString name = ExtractWord(Condition, 1, operators);
    const QString value = ExtractWord(Condition, 2, operators);
    // Without properties, every non-empty condition is false.
    if (!FProperties) return false;
    const QMetaProperty property = FindProperty(FProperties, name);
    if (!property.isValid()) return false;
    const bool equal = PropertyText(FProperties, property).compare(value, Qt::CaseInsensitive) == 0;
    // Only "<>" anywhere in the condition inverts the test; every other operator form tests
    // equality.
    return Condition.contains(QStringLiteral("<>")) ? !equal : equal;
}

TxmlNode* TCustomWizard::PageAt(int Index) const {
    const TWizardPages& pages = FPageBox->Pages();
    // Out-of-range indexes give null. So does a row whose object is null.
    return Index >= 0 && Index < pages.Count() ? static_cast<TxmlNode*>(pages.Objects(Index)) : nullptr;
}

void TCustomWizard::BuildFrameList() {
    FPageBox->Pages().Clear();
    FillPageList();
    // There is no current sheet only before the first page is shown; the first listed entry
    // becomes it.
    if (!CurrentPage()) {
        if (FPageBox->Pages().Count() == 0) throw Exception(QStringLiteral("Pages not defined"));
        SetActiveSheet(AddPage(PageAt(0)));
    }
    // CollectPages always lists the page shown, so its row is found and marked.
    FPageBox->SetPageIndex(FPageBox->Pages().IndexOfObject(CurrentFrame()->WizardNode));
    SetButtons();
}

TWizardTabItem* TCustomWizard::CurrentPage() const {
    return qobject_cast<TWizardTabItem*>(pg->currentWidget());
}

TCommonWizardFrame* TCustomWizard::CurrentFrame() const {
    TWizardTabItem* page = CurrentPage();
    return page ? page->Frame() : nullptr;
}

QPushButton* TCustomWizard::Button(TWizardButton Btn) const {
    switch (Btn) {
    case wbBack:
        return bnBack;
    case wbNext:
        return bnNext;
    case wbStart:
        return bnFinish;
    case wbCancel:
        break;
    }
    // wbCancel, and any value not matched above, gives the Cancel button.
    return bnCancel;
}

void TCustomWizard::EnableButton(TWizardButton Btn, bool bEnable) {
    QPushButton* button = Button(Btn);
    button->setEnabled(bEnable);
    const Skins::Skin& skin = Skins::Current();
    // Setting the text colour explicitly makes the skin's colours, not the style's, mark the two
    // states.
    const QColor text = bEnable ? skin.Look(Skins::SkinPart::ButtonNormal).Text
                                : skin.Palette.color(QPalette::Disabled, QPalette::ButtonText);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, text);
    button->setPalette(palette);
}

void TCustomWizard::SetButtons() {
    // With an empty list, count - 1 is -1, so an index of -1 also counts as last.
    const bool last = FPageBox->PageIndex() == FPageBox->Pages().Count() - 1;
    EnableButton(wbNext, !last);
    bnNext->setDefault(false);
    // Both defaults are cleared first, so exactly one button takes Enter: Start on the last entry,
    // Next elsewhere.
    bnFinish->setDefault(false);
    (last ? bnFinish : bnNext)->setDefault(true);
    EnableButton(wbBack, FPageHistory.CanBack());
    // Start is enabled only while a job exists and it reports it can start, whatever the page.
    EnableButton(wbStart, FProperties && FProperties->CanStart());
}

TxmlNode* TCustomWizard::NextPage() {
    const int index = FPageBox->PageIndex();
    // The last entry has no successor: Next then does nothing after saving.
    if (index >= FPageBox->Pages().Count() - 1) return nullptr;
    // A group row carries no page: its group's first page follows it.
    if (TxmlNode* next = PageAt(index + 1)) return next;
    // Example: at index 2 with a group row at 3, the page at 4 follows. If index + 2 is past the
    // end, PageAt gives null.
    return PageAt(index + 2);
}

TWizardTabItem* TCustomWizard::AddPage(TxmlNode* Node) {
    const QString className = Node->GetAttr(QStringLiteral("class"));
    // An unknown class throws EClassNotFound before anything is made.
    const TCommonWizardFrameClass frameClass = WizardManager().FindFrameClass(className);
    // The unique_ptrs delete the sheet and page if any later step throws.
    auto item = std::make_unique<TWizardTabItem>(this);
    item->setObjectName(QStringLiteral("ts") + className);
    std::unique_ptr<TCommonWizardFrame> frame = frameClass(item.get());
    Assert(frame != nullptr, QStringLiteral("Wizard page not created: ") + className, "cmWizard");
    frame->setParent(item.get());
    frame->InitFrame();
    // InitFrame runs before WizardNode is set.
    frame->WizardNode = Node;
    item->layout()->addWidget(frame.get());
    // From here the page is owned as a child of the sheet, not by the unique_ptr.
    item->SetFrame(frame.release());
    // pg takes the sheet as a child, but item still deletes it on a throw from Prepare; deleting a
    // widget removes it from pg.
    pg->addWidget(item.get());
    // A page that fails to prepare takes its sheet with it, so that it is made and prepared again when it
    // is shown again.
    item->Frame()->Prepare();
    // Refit so the new page's controls fit; existing sizes only grow up to the screen limit.
    FitClientHeight(height());
    // pg now owns the sheet.
    return item.release();
}

TWizardTabItem* TCustomWizard::FindSheet(const TxmlNode* Node) const {
    for (int i = 0; i < pg->count(); ++i) {
        auto* item = qobject_cast<TWizardTabItem*>(pg->widget(i));
        // Pages are matched by their description element, so each element has at most one sheet.
        if (item && item->Frame() && item->Frame()->WizardNode == Node) return item;
    }
    return nullptr;
}

void TCustomWizard::SetActiveSheet(TWizardTabItem* Item) {
    // Reselecting the current sheet does nothing, so its page is not loaded again over the user's
    // edits.
    if (pg->currentWidget() == Item) return;
    pg->setCurrentWidget(Item);
    // Outside Execute, the sheet changes without Load, the button update or the focus step.
    if (FHandleSheetChange) PageChange();
}

void TCustomWizard::ShowPage(TxmlNode* Node, const TPageHistory& History) {
    TWizardTabItem* shown = CurrentPage();
    // This copy is the history restored if the new page fails.
    const TPageHistory before = FPageHistory;
    try {
        FPageHistory = History;
        TWizardTabItem* sheet = FindSheet(Node);
        // A sheet made on an earlier visit is reused; PageChange loads it from the properties
        // again.
        SetActiveSheet(sheet ? sheet : AddPage(Node));
        BuildFrameList();
    } catch (...) {
        // The page shown stays, with its values as the user left them (it is not loaded again).
        FPageHistory = before;
        // setCurrentWidget is used directly rather than SetActiveSheet, so PageChange does not run
        // and the old page is not reloaded.
        pg->setCurrentWidget(shown);
        BuildFrameList();
        throw;
    }
}

void TCustomWizard::PageChange() {
    // Order matters: values are loaded before the buttons are set, and the page is repainted and
    // focused after that.
    TCommonWizardFrame* frame = CurrentFrame();
    if (frame) frame->Load();
    SetButtons();
    if (frame) {
        frame->UpdateEx();
        frame->SelectFirstControl();
    }
    // The hook runs even when no page is current.
    AfterPageChange();
}

void TCustomWizard::SaveCurrentPage() {
    // Before Execute, leaving a page saves nothing.
    if (!FExecuting) return;
    if (TCommonWizardFrame* frame = CurrentFrame()) frame->Save();
}

void TCustomWizard::bnNextClick() {
    // A page that throws while saving stops the move; AppErrors::Guard reports the error.
    SaveCurrentPage();
    TxmlNode* next = NextPage();
    if (!next) return;
    TPageHistory history = FPageHistory;
    // The page being left goes on top of the history that Back pops.
    if (TCommonWizardFrame* frame = CurrentFrame()) history.Next(frame->WizardNode);
    ShowPage(next, history);
}

void TCustomWizard::bnBackClick() {
    // The page being left is not saved.
    if (!FPageHistory.CanBack()) return;
    TPageHistory history = FPageHistory;
    // The copy, minus its top, becomes the history for the page returned to.
    TxmlNode* previous = history.Back();
    ShowPage(previous, history);
}

void TCustomWizard::bnFinishClick() {
    // A page that cannot save keeps the dialog open.
    SaveCurrentPage();
    // This is reached only when saving succeeded, so the dialog closes with mrOk only after the
    // last page is saved.
    done(mrOk);
}

void TCustomWizard::PageBoxChange() {
    // The row clicked is read before saving, because the rebuild in the catch resets the list.
    const int selected = FPageBox->PageIndex();
    try {
        SaveCurrentPage();
    } catch (...) {
        // The current page stays: the list marks it again.
        BuildFrameList();
        throw;
    }
    // Every page above the one clicked is the history.
    TPageHistory history;
    // Example: clicking row 3, with pages on rows 0 to 2, gives the history [row 0, row 1, row 2].
    // Group rows have no element and are skipped.
    for (int i = 0; i < selected; ++i)
        if (TxmlNode* page = PageAt(i)) history.Next(page);
    // A click on a group row shows nothing new; the rebuild marks the current page again.
    if (TxmlNode* node = PageAt(selected))
        ShowPage(node, history);
    else
        BuildFrameList();
}

void TCustomWizard::reject() {
    // Closes with mrCancel without saving the current page.
    done(mrCancel);
}

// The runner -------------------------------------------------------------------------------------------

bool RunCustomWizard(TxmlNode* Root, TCustomProperties* AProperties) {
    // The dialog stands over the main window, which could go first: free it only while it exists.
    QPointer<TCustomWizard> wizard = new TCustomWizard;
    // The destructor runs on a normal return and on a throw alike. QPointer's data() is null once
    // the dialog is gone, and deleting null does nothing.
    struct Free {
        QPointer<TCustomWizard>& Wizard;
        ~Free() { delete Wizard.data(); }
    } free{wizard};
    wizard->Build(Root);
    return wizard->Execute(AProperties);
}

void RegisterWizardRunner() {
    // From now on the project data module's wizard runner is RunCustomWizard.
    SetWizardRunner(&RunCustomWizard);
}
