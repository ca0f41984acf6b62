#include "ui/objects/frAction.h"

#include "database/cmProducer.h"
#include "foundation/AppErrors.h"
#include "foundation/Exceptions.h"
#include "foundation/TextKit.h"
#include "foundation/xXML.h"
#include "ui/dialogs/RedrawLock.h"
#include "ui/objects/cmTableFrame.h"
#include "ui/tree/vtSpTBX.h"

#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The child elements of Node with that name (without regard to case), in document order.
QList<TxmlNode*> ChildElements(const TxmlNode* Node, const QString& Name) {
    QList<TxmlNode*> children;
    for (int i = 0; i < Node->Count(); ++i) {
        TxmlNode* child = Node->GetNodes(i);
        if (child->NodeType() == xnText && child->IsName(Name)) children << child;
    }
    return children;
}

// The "action" element that the scheme level names, looked up in the scheme document the level belongs
// to; "Action <name> not defined" when there is none.
TxmlNode* FindAction(TxmlNode* Scheme) {
    const QString name = Scheme ? Scheme->GetAttr(QStringLiteral("action")) : QString();
    TxmlNode* document = Scheme;
    while (document && document->Parent())
        document = document->Parent();
    const QList<TxmlNode*> actions =
        document ? ChildElements(document, QStringLiteral("actions")) : QList<TxmlNode*>();
    if (!actions.isEmpty())
        for (TxmlNode* action : ChildElements(actions.first(), QStringLiteral("action")))
            if (TextKit::SameText(action->GetAttr(QStringLiteral("name")), name)) return action;
    throw EAssertionFailed(QStringLiteral("Action ") + name + QStringLiteral(" not defined"), "frAction");
}

} // namespace

std::shared_ptr<IDataItem> ObjectItemOf(std::shared_ptr<IDataItem> Item) {
    while (Item && !SupportsItem<IObjectDataItem>(Item))
        Item = Item->GetParent();
    return Item;
}

// --- TPageItem --------------------------------------------------------------------------------------------

TActionFrame::TPageItem::TPageItem(QWidget* AOwner) : QWidget(AOwner) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TActionFrame::TPageItem::Place(QWidget* Child) {
    static_cast<QGridLayout*>(layout())->addWidget(Child, 0, 0);
    Child->raise();
    // Shown at once, not once the event loop runs: the page is usable as soon as it is built.
    Child->show();
}

// --- TActionFrame -----------------------------------------------------------------------------------------

TActionFrame::TActionFrame(QWidget* AOwner) : TCommonFrame(AOwner) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TActionFrame::~TActionFrame() = default;

bool TActionFrame::Accept(const std::shared_ptr<IDataItem>& DataItem, TxmlNode*) {
    const std::shared_ptr<IDataItem> object = ObjectItemOf(DataItem);
    return object && object->Caption() == FObjectName;
}

void TActionFrame::Open(const std::shared_ptr<IDataItem>& DataItem, TxmlNode* Scheme) {
    TCommonFrame::Open(DataItem, Scheme);
    const std::shared_ptr<IDataItem> object = ObjectItemOf(DataItem);
    Assert(object != nullptr, QStringLiteral("Data item has no object"), "frAction");
    FObjectName = object->Caption();
    SetCaption(FObjectName);
    // The tab stays open with what was built: the user sees the object and the tabs before the failure.
    try {
        Build(FindAction(Scheme));
    } catch (...) {
        AppErrors::HandleCurrentException();
    }
}

void TActionFrame::Build(TxmlNode* Node) {
    const RedrawLock lock(this);
    BuildTabs(this, Node, true);
}

bool TActionFrame::Go(const QString&) {
    return true;
}

void TActionFrame::BuildTabs(QWidget* Parent, TxmlNode* Node, bool Top) {
    auto* tabs = new QTabWidget(Parent);
    tabs->setTabPosition(Top ? QTabWidget::North : QTabWidget::South);
    if (Parent == this) {
        layout()->addWidget(tabs);
        tabs->show();
        FTabs = tabs;
    } else {
        static_cast<TPageItem*>(Parent)->Place(tabs);
    }
    for (TxmlNode* page : ChildElements(Node, QStringLiteral("page"))) {
        auto* item = new TPageItem;
        item->Node = page;
        tabs->addTab(item, page->GetAttr(QStringLiteral("caption")));
        const QString name = page->GetAttr(QStringLiteral("name"));
        if (!name.startsWith(u'@')) CreateSubPage(*item, name);
        if (!ChildElements(page, QStringLiteral("page")).isEmpty()) BuildTabs(item, page, !Top);
    }
}

void TActionFrame::CreateSubPage(TPageItem& Item, const QString& Name) {
    const TClassRef* frameClass = ClassManager().GetClass(Name);
    // Only sub-page classes count: a page class, a producer or a server kind shows nothing on a tab.
    Assert(frameClass && frameClass->Is<TTableFrameClasses>(),
           QStringLiteral("Frame for page ") + Name + QStringLiteral(" not found"), "frAction");
    std::unique_ptr<TCommonTableFrame> created =
        frameClass->Create<TTableFrameClasses>(static_cast<QWidget*>(&Item));
    TCommonTableFrame* frame = created.release(); // the sheet owns it from here
    Item.Frame = frame;
    Item.Place(frame);
    SkinVirtualTrees(frame);
    try {
        frame->Init();
    } catch (...) {
        FItemReadable = false;
        throw;
    }
    frame->DoRefresh();
}
