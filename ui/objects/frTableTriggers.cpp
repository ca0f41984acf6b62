#include "ui/objects/frTableTriggers.h"

#include "foundation/AppErrors.h"
#include "ui/editor/frSQLEditor.h"

#include <QLayout>
#include <QSplitter>

namespace {

// The grid's starting share of the page's height; the user moves the splitter.
constexpr int GridStretch = 1;
constexpr int EditorStretch = 2;

// The text of an enumeration value from its texts in value order; empty for a value outside them.
template <std::size_t N> QString EnumText(const char* const (&texts)[N], int value) {
    return value >= 0 && std::size_t(value) < N ? QString::fromLatin1(texts[value]) : QString();
}

// clang-format off
const GridColumn<TDBTrigger> TriggerColumns[] = {
    {ctString,  "Name",         [](const TDBTrigger& trigger) { return trigger.Name; }},
    {ctString,  "Event",        [](const TDBTrigger& trigger) { return TriggerEventText(trigger.Event); }},
    {ctString,  "Type",         [](const TDBTrigger& trigger) { return TriggerTypeText(trigger.TriggerType); }},
    {ctBoolean, "For each row", [](const TDBTrigger& trigger) { return BoolText(trigger.EachRow); }},
};
// clang-format on

} // namespace

QString TriggerEventText(TDBTriggerEvent Event) {
    static const char* const texts[] = {"", "Insert", "Update", "Delete"}; // from teUnknown
    return EnumText(texts, Event);
}

QString TriggerTypeText(TDBTriggerType Type) {
    static const char* const texts[] = {"", "Before", "After", "Instead Of"}; // from ttUnknown
    return EnumText(texts, Type);
}

TTableTriggersFrame::TTableTriggersFrame(QWidget* AOwner)
    : SchemaGridFrame(AOwner, &TDBConnectProperties::GetTriggers, TriggerColumns),
      sp1(new QSplitter(Qt::Vertical, this)), Editor(new TSQLEditorFrame) {
    sp1->setObjectName(QStringLiteral("sp1"));
    sp1->setHandleWidth(5);
    sp1->setChildrenCollapsible(false);
    Editor->setObjectName(QStringLiteral("Editor"));
    // The grid moves from the page's layout to the top of the splitter, the editor fills the rest.
    sp1->addWidget(View);
    sp1->addWidget(Editor);
    sp1->setStretchFactor(0, GridStretch);
    sp1->setStretchFactor(1, EditorStretch);
    layout()->addWidget(sp1);
    connect(View->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Current) { AppErrors::Guard([&] { ViewFocusChanged(Current); }); });
}

TTableTriggersFrame::~TTableTriggersFrame() = default;

void TTableTriggersFrame::Init() {
    Editor->SetProperties(Properties());
}

void TTableTriggersFrame::DoRefresh() {
    // The load focuses the first row, whose text then shows even when it was shown before.
    FLastNode = -1;
    SchemaGridFrame::DoRefresh();
}

void TTableTriggersFrame::ViewFocusChanged(const QModelIndex& Current) {
    if (!Current.isValid() || Current.row() == FLastNode) return;
    FLastNode = Current.row();
    Editor->SetSQL(Record(FLastNode).SQL);
}
