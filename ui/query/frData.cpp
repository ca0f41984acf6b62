#include "ui/query/frData.h"

#include "foundation/AppErrors.h"
#include "foundation/xUtils.h"
#include "ui/dialogs/SpTBXDialogs.h"
#include "ui/query/ResultGridView.h"
#include "ui/query/xMemData.h"
#include "ui/tree/vtSpTBX.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The question is asked once the row after this many has been loaded.
constexpr qsizetype AskAfterRows = 1000;

const char* const TooManyRecords = "Too many records. Do you want to load them all?";
const char* const BlobToClipboard = "Can not put blob data to clipboard";
const char* const CopiedCutText = "The value is longer than %d characters: only its first %d were copied.";

} // namespace

TDataFrame::TDataFrame(QWidget* AOwner) : QWidget(AOwner) {
    pmTable = new QMenu(this);
    miCopyField = pmTable->addAction(QStringLiteral("Copy"));
    miCopyField->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    miCopyField->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(miCopyField, &QAction::triggered, this, &TDataFrame::miCopyFieldClick);

    auto* view = new ResultGridView(this);
    View = view;
    FModel = new ResultGridModel(this);
    view->setModel(FModel);
    view->OnCopy = [this] { miCopyFieldClick(); };
    view->addAction(miCopyField);
    for (QTableView* grid : {static_cast<QTableView*>(view), view->Fixed()}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint& pos) { pmTable->popup(grid->viewport()->mapToGlobal(pos)); });
        SkinVirtualTree(grid);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(View);
}

TDataFrame::~TDataFrame() = default;

const MemTable* TDataFrame::Data() const noexcept {
    return FModel->Data();
}

void TDataFrame::SetOptions(TDataOptions Value) {
    FModel->SetOptions(Value);
}

bool TDataFrame::Connected() const {
    return View->isEnabled();
}

void ShowConnected(QWidget* Widget, QPalette::ColorRole Role, bool Connected) {
    Widget->setEnabled(Connected);
    QPalette palette = Widget->palette();
    palette.setColor(Role, Connected ? ColorToQColor(clWindow) : QColor(232, 232, 232));
    Widget->setPalette(palette);
}

void TDataFrame::SetConnected(bool Value) {
    ShowConnected(View, QPalette::Base, Value);
}

int TDataFrame::RowCount() const {
    return FModel->rowCount();
}

void TDataFrame::LoadProgress(qsizetype RecNo, bool& Cancel) {
    // Rows are counted one by one from 1, so the question comes once, at the first row past the limit.
    if (RecNo == AskAfterRows + 1 &&
        MsgDlg(QString::fromLatin1(TooManyRecords), mbOK | mbCancel, TMsgDlgType::mtWarning) != mrOk)
        Cancel = true;
}

void TDataFrame::Open(SqliteDataSet* Dataset, qint64 Offset) {
    // The earlier content goes first, so a grid never holds two results at once. The rows are copied aside
    // and shown whole once the copy is done; the question in between runs an event loop, in which the grid
    // may be closed.
    FModel->Reset(nullptr, Offset);
    const QPointer<TDataFrame> alive(this);
    auto data = std::make_unique<MemTable>();
    CopyDataSet(*data, Dataset, [&alive](MemTable&, SqliteDataSet&, qsizetype recNo, bool& cancel) {
        LoadProgress(recNo, cancel);
        if (!alive) cancel = true;
    });
    if (!alive) return;
    const bool active = data->Active();
    FModel->Reset(std::move(data), Offset);
    if (!active) return;
    AutoFitColumns(View);
    if (FModel->rowCount() > 0) View->setCurrentIndex(FModel->index(0, 0));
}

void TDataFrame::miCopyFieldClick() {
    AppErrors::Guard([this] {
        const QModelIndex current = View->currentIndex();
        const MemTable* data = FModel->Data();
        if (!current.isValid() || !data) return;
        const int row = current.row();
        QString text;
        bool cut = false;
        if (current.column() == 0) {
            text = FModel->RowNumberText(row);
        } else {
            const int field = current.column() - 1;
            const StorageClass storage = data->Storage(row, field);
            if (storage == StorageClass::Null) {
                text = QStringLiteral("null");
            } else if (data->Fields(field).IsBlob() || storage == StorageClass::Blob) {
                ShowMsg(QString::fromLatin1(BlobToClipboard), QString(), TMsgDlgType::mtError);
                return;
            } else {
                text = data->DisplayText(row, field);
                cut = data->IsCut(row, field);
            }
        }
        QGuiApplication::clipboard()->setText(text);
        // The grid holds a long text cut short: a copy of it must not pass for the whole value.
        if (cut)
            MsgDlgFmt(QString::fromLatin1(CopiedCutText), QString::fromLatin1(CopiedCutText),
                      {MaxTextFieldSize, MaxTextFieldSize}, mbOK, TMsgDlgType::mtWarning);
    });
}
