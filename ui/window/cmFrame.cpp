#include "ui/window/cmFrame.h"

#include "database/DBConnectProp.h"
#include "database/cmProducer.h"
#include "database/dmProject.h"
#include "foundation/TextKit.h"
#include "ui/window/PageTabs.h"

#include <QStackedWidget>
#include <QTabWidget>

TCommonFrame::TCommonFrame(QWidget* AOwner) : QWidget(AOwner) {
    resize(320, 240);
}

TCommonFrame::~TCommonFrame() = default;

void TCommonFrame::SetProperties(std::shared_ptr<TDBConnectProperties> Value) {
    FProperties = std::move(Value);
}

void TCommonFrame::SetActive(bool) {}

void TCommonFrame::Open(const std::shared_ptr<IDataItem>& DataItem, TxmlNode*) {
    Assert(DataItem != nullptr, QStringLiteral("Data item is nil"), "cmFrame");
    SetImageName(DataItem->ImageName());
    const std::shared_ptr<IServerDataItem> server = ItemAs<IDBDataItem>(DataItem)->Server();
    Assert(server != nullptr, QStringLiteral("Data item has no server"), "cmFrame");
    SetProperties(server->GetConnect());
}

// A tab control keeps its sheets in a stack of its own: page -> sheet -> stack -> tab control.
QTabWidget* TCommonFrame::TabControl(int& Index) const {
    Index = -1;
    QWidget* sheet = parentWidget();
    QWidget* stack = sheet ? sheet->parentWidget() : nullptr;
    auto* tabs =
        qobject_cast<QTabWidget*>(qobject_cast<QStackedWidget*>(stack) ? stack->parentWidget() : nullptr);
    if (tabs) Index = tabs->indexOf(sheet);
    return Index >= 0 ? tabs : nullptr;
}

QString TCommonFrame::Caption() const {
    int index;
    return TabControl(index) ? FCaption : QString();
}

// Bytes of a path that are not UTF-8 show as "\xE9", as the tree shows them. The tab holds the caption as
// shown, so everything that shows the tab's text (its painting, its tool tip, the copy a drag moves) agrees;
// of a name of megabytes it holds only what shows, so none of them costs more than that part.
void TCommonFrame::SetCaption(const QString& Value) {
    int index;
    QTabWidget* tabs = TabControl(index);
    if (!tabs) return;
    FCaption = TextKit::ShowKeptBytes(Value);
    tabs->setTabText(index, TabTextOf(TabCaptionOf(FCaption)));
}

void TCommonFrame::SetImageName(const QString& Value) {
    FImageName = Value;
    int index;
    QTabWidget* tabs = TabControl(index);
    if (!tabs) return;
    tabs->setTabIcon(index, ProjectData ? ProjectData->ilTree.IconOf(Value) : QIcon());
}

bool TCommonFrame::Active() const {
    int index;
    QTabWidget* tabs = TabControl(index);
    return tabs && tabs->currentIndex() == index;
}
