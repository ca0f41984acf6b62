/*
 * Shows an object's SQL text in an embedded SQL editor: Init gives the editor the connection and
 * makes it read-only, and DoRefresh replaces the text with the connection's metadata SQL for the
 * subclass's kind and the owner's table name.
 */
#include "ui/objects/cmDDL.h"

#include "ui/editor/SQLTextArea.h"
#include "ui/editor/frSQLEditor.h"

#include <QVBoxLayout>

TCommonDDLFrame::TCommonDDLFrame(QWidget* AOwner)
    : TCommonTableFrame(AOwner), Editor(new TSQLEditorFrame(this)) {
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->SetBlockRules(SqlBlockRules::PageCopy);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Editor);
}

TCommonDDLFrame::~TCommonDDLFrame() = default;

void TCommonDDLFrame::Init() {
    Editor->SetProperties(Properties());
    Editor->Editor()->setReadOnly(true);
}

void TCommonDDLFrame::DoRefresh() {
    Editor->SetSQL(Properties()->GetMetaSQL(MetadataKind(), TableName()));
}
