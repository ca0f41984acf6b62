/*
 * Shows a table's triggers in the common table grid above an SQL editor, in a vertical splitter.
 * When the grid's current row moves, that trigger's SQL goes into the editor. Init hands the
 * editor the connection properties, and DoRefresh reloads the list.
 */
#include "ui/frTableTriggers.h"

#include "foundation/AppErrors.h"
#include "ui/frSQLEditor.h"

#include <QLayout>
#include <QSplitter>

namespace {

// The grid's starting share of the page's height; the user moves the splitter.
constexpr int GridStretch = 1;
constexpr int EditorStretch = 2;

} // namespace

QString TriggerEventText(TDBTriggerEvent Event) {
    switch (Event) {
    case teInsert:
        return QStringLiteral("Insert");
    case teUpdate:
        return QStringLiteral("Update");
    case teDelete:
        return QStringLiteral("Delete");
    default:
        // Any other event reads empty; TriggerTypeText does the same for other types.
        return {};
    }
}

QString TriggerTypeText(TDBTriggerType Type) {
    switch (Type) {
    case ttBefore:
        return QStringLiteral("Before");
    case ttAfter:
        return QStringLiteral("After");
    case ttInsteadOf:
        return QStringLiteral("Instead Of");
    default:
        return {};
    }
}

TTableTriggersFrame::TTableTriggersFrame(QWidget* AOwner)
    : TCommonTableGridFrame(AOwner), sp1(new QSplitter(Qt::Vertical, this)), Editor(new TSQLEditorFrame) {
    sp1->setObjectName(QStringLiteral("sp1"));
    sp1->setHandleWidth(5);
    sp1->setChildrenCollapsible(false);
    Editor->setObjectName(QStringLiteral("Editor"));
    // The grid moves from the page's layout to the top of the splitter, the editor fills the rest.
    sp1->addWidget(View);
    sp1->addWidget(Editor);
    // With stretch 1 to 2, the grid starts with a third of the splitter's height and the editor
    // with two thirds.
    sp1->setStretchFactor(0, GridStretch);
    sp1->setStretchFactor(1, EditorStretch);
    layout()->addWidget(sp1);
    CreateColumns();
    // Connected once the grid is in place; each change of the current row loads that trigger's SQL
    // through ViewFocusChanged.
    connect(View->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Current) { AppErrors::Guard([&] { ViewFocusChanged(Current); }); });
}

TTableTriggersFrame::~TTableTriggersFrame() = default;

void TTableTriggersFrame::CreateColumns() {
    AddColumn(ctString, QStringLiteral("Name"));
    AddColumn(ctString, QStringLiteral("Event"));
    AddColumn(ctString, QStringLiteral("Type"));
    AddColumn(ctBoolean, QStringLiteral("For each row"));
}

QString TTableTriggersFrame::GetCellText(int Row, int Column) {
    const TDBTrigger& trigger = *FTriggers->GetItem(Row);
    switch (Column) {
    case 1:
        return trigger.Name;
    case 2:
        return TriggerEventText(trigger.Event);
    case 3:
        return TriggerTypeText(trigger.TriggerType);
    case 4:
        return BoolText(trigger.EachRow);
    default:
        return {};
    }
}

void TTableTriggersFrame::Init() {
    Editor->SetProperties(Properties());
}

void TTableTriggersFrame::DoRefresh() {
    // -1 matches no row, so after a refresh the first row that becomes current loads its SQL even
    // when its number equals the row shown before.
    FLastNode = -1;
    Reload(
        FTriggers, [this] { return Properties()->GetTriggers(TableName()); }, true);
}

void TTableTriggersFrame::ViewFocusChanged(const QModelIndex& Current) {
    // An invalid index, or the row already shown, leaves the editor as it is.
    if (!Current.isValid() || Current.row() == FLastNode) return;
    FLastNode = Current.row();
    Editor->SetSQL(FTriggers->GetItem(FLastNode)->SQL);
}
