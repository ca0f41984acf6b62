#pragma once

#include "foundation/ItemRoles.h"

#include <QAbstractListModel>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QListView;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class TSQLHistoryFrame;

// Called when the user double-clicks an entry, with the statement as it was run.
using THistorySelectEvent = std::function<void(TSQLHistoryFrame& Sender, const QString& SQL)>;

// The one-line form of a statement: each of its lines with white space and control characters trimmed off
// both ends, each after one space.
QString CondenseSQL(const QString& SQL);

// The statements of one history, newest first: DisplayRole gives the one-line form, SqlRole the text as
// it was run.
class SqlHistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int SqlRole = HistorySqlRole;

    struct TNodeData {
        QString SQL;         // the statement exactly as it was run
        QString SQLPrepared; // its one-line form, or the first thousand characters of it and "…"
    };

    using QAbstractListModel::QAbstractListModel;

    // Moves an identical statement to the top, or puts a new entry there.
    void Add(const QString& SQL);
    const TNodeData& Entry(int row) const { return FEntries[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<TNodeData> FEntries;
};

// The history of the statements run in one SQL editor page, in memory only: newest first, each on one line
// behind a numbered circle. A double click on an entry hands its statement to OnSelect.
class TSQLHistoryFrame : public QWidget {
    Q_OBJECT
public:
    explicit TSQLHistoryFrame(QWidget* AOwner = nullptr);

    // Puts a statement at the top (an identical one already listed moves there).
    void Add(const QString& SQL);

    const THistorySelectEvent& OnSelect() const { return FOnSelect; }
    void SetOnSelect(THistorySelectEvent Value) { FOnSelect = std::move(Value); }

    // Draws one entry: its number in a navy circle, then its one-line form, cut with an ellipsis.
    void ViewDrawNode(QPainter& Canvas, const QStyleOptionViewItem& Cell, const QModelIndex& Node) const;
    // The width of an entry: the list's client width less twice the text margin.
    int ViewGetNodeWidth() const;
    // Hands the entry's statement to OnSelect.
    void ViewDblClick(const QModelIndex& Node);

    SqlHistoryModel* Model() const { return FModel; }
    QListView* View = nullptr;

private:
    THistorySelectEvent FOnSelect;
    SqlHistoryModel* FModel = nullptr;
};
