/*
 * Qt Test suite for the query result grid `TDataFrame`, driven by real SQLite statements.
 * `initTestCase` builds a three-row table named mixed in a temporary file, and every test opens a
 * fresh frame through `OpenGrid`. The tests then read what the grid shows through its model, its
 * headers, its column widths, its painted pixels and the clipboard. `frame.Data()` is still read
 * after `OpenGrid` has returned, so the grid keeps what it loaded beyond the dataset's lifetime.
 * Modal questions are answered by `ModalRunner::Replace` handlers that also record what was asked.
 * `init` resets the clipboard so that a refused copy can be told apart from an empty one.
 */
#include "foundation/AppErrors.h"
#include "platform/ModalRunner.h"
#include "platform/Skins.h"
#include "platform/SqliteDataSet.h"
#include "support/CountingDelegate.h"
#include "support/TestFiles.h"
#include "support/TextPixels.h"
#include "support/WidgetPicture.h"
#include "ui/dialogs/SpTBXDialogs.h"
#include "ui/query/frData.h"
#include "ui/tree/vtSpTBX.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// Each private slot is one test function; a slot ending in `_data` feeds named rows to the test of
// the same name, which reads them with `QFETCH`.
class TestResultGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void emptyAtCreation();
    void columnsAndRows();
    void rowNumbersStartAfterTheOffset_data();
    void rowNumbersStartAfterTheOffset();
    void nothingToShow_data();
    void nothingToShow();
    void secondOpenReplacesColumns();
    void tooManyRecords_data();
    void tooManyRecords();
    void questionIsArmedByEachOpen();
    void columnsFitTheLastRows();
    void closedWhileAsking();
    void failingLoadLeavesGridEmpty();
    void showNull_data();
    void showNull();
    void longTexts();
    void cellsShowOneLine_data();
    void cellsShowOneLine();
    void copyFocusedCell_data();
    void copyFocusedCell();
    void copyRefusesBlobOfATextColumn();
    void copyKeys_data();
    void copyKeys();
    void copyWithoutFocusedCell();
    void connectedGreysBackground();
    void modelStaysConsistent();
    void rowNumbersStayInPlace();
    void focusedRowShowsItsWidestValueWhole();
    void widthsAreThoseOfMeasuringEveryCell_data();
    void widthsAreThoseOfMeasuringEveryCell();
    void wideResultMeasuresFewCells();
    void captionOfMegabytesIsShownCut();

private:
    // Builds a dataset on the shared connection, sets its statement and opens it; the caller owns
    // the result, and whatever `Open` throws reaches the caller.
    std::unique_ptr<SqliteDataSet> Query(const QString& sql);
    // Opens the grid on the statement; the dataset is freed when this returns.
    void OpenGrid(TDataFrame& frame, const QString& sql, int offset = 0);
    // Gives the frame a fixed size and place and waits until it is exposed, so grabs and pixel
    // reads see painted content; a `QVERIFY` failure here returns only from this helper.
    static void Show(TDataFrame& frame, QSize size = QSize(520, 220));

    // Holds grid.db for the whole run, so the database file outlives every test function.
    QTemporaryDir FDir;
    // The one connection every dataset uses; `initTestCase` only names its file, and opening is
    // left to the datasets.
    std::unique_ptr<SqliteDatabase> FDb;
};

namespace {

// The statement of n rows of two columns: "id" (1 to n) and "name" ("row " and the id).
QString Rows(int n) {
    // The grid puts its row-number column before these fields, so id lands in model column 1 and
    // name in model column 2.
    return QString("with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                   "select x as id, 'row ' || x as name from n")
        .arg(n);
}

// Reads through the model, so it sees the grid's shown form (cut, line marks, "{null}") and not
// the stored value; an invalid variant reads as an empty string, so an absent cell compares equal
// to an empty one.
QString Text(const QAbstractItemModel* model, int row, int column, int role = Qt::DisplayRole) {
    return model->data(model->index(row, column), role).toString();
}

// Horizontal header captions in model order; the first one is the grid's own row-number caption
// "NN".
QStringList Captions(const QAbstractItemModel* model) {
    QStringList captions;
    for (int column = 0; column < model->columnCount(); ++column)
        captions << model->headerData(column, Qt::Horizontal).toString();
    return captions;
}

// What the message-box seam saw while a grid loaded.
struct Asked {
    // Counts only `TSpTBXDialog` boxes; any other dialog makes the handler return -1 without being
    // counted.
    int Count = 0;
    QString Message;
    QStringList Buttons;
    int RowsShown = -1;    // rows the grid showed while the question was open
    bool HeldCopy = false; // the grid still held a copy then
};

// `CloseBox` differs from `Cancel` by rejecting the box itself and returning whatever result that
// leaves, as closing its window would.
enum class Answer { Ok, Cancel, CloseBox };

// The handler keeps `asked` by reference, so the `Asked` must outlive the `Replace` that installs
// it. When a frame is given, the handler also snapshots the grid as it stands while the question
// is open.
ModalRunner::Handler AnswerWith(Answer answer, Asked& asked, TDataFrame* frame = nullptr) {
    return [answer, &asked, frame](QDialog& dialog) {
        auto* box = qobject_cast<TSpTBXDialog*>(&dialog);
        if (!box) return -1;
        ++asked.Count;
        asked.Message = box->lbMessage->text();
        asked.Buttons.clear();
        for (const QPushButton* button : box->MessageButtons())
            asked.Buttons << button->text();
        if (frame) {
            asked.RowsShown = frame->RowCount();
            asked.HeldCopy = frame->Data() != nullptr;
        }
        switch (answer) {
        case Answer::Ok:
            return int(mrOk);
        case Answer::Cancel:
            return int(mrCancel);
        case Answer::CloseBox:
            // `reject()` ends the box with `QDialog::Rejected`, and that result is handed back in
            // place of an `mr` value.
            box->reject();
            return box->result();
        }
        return -1;
    };
}

// Renders the widget to an image and reads one pixel; the point is in the widget's own
// coordinates.
QColor PixelAt(QWidget* widget, QPoint point) {
    return widget->grab().toImage().pixelColor(point);
}

} // namespace

// Lets `Answer` be a `QTest` data column and be read back with `QFETCH`.
Q_DECLARE_METATYPE(Answer)

void TestResultGrid::initTestCase() {
    QGuiApplication::setApplicationDisplayName("VorTundrel Tamberlouvian");
    // Fixes the skin, so the colours compared later are those of the default skin; a failure here
    // stops the whole test case.
    QVERIFY(Skins::SetCurrent(Skins::DefaultName()));
    // The rows cover non-ASCII text, a real, a blob, NULL, empty text, an empty blob and both
    // 64-bit extremes. Row 1 has a NULL note, row 2 a NULL blob, and row 3 an empty name, a NULL
    // price and an empty blob.
    const QString path =
        MakeSqliteFile(FDir.filePath("grid.db"),
                       "create table mixed(id integer primary key, name text, price real, data blob, note "
                       "text, big integer);"
                       "insert into mixed values(1, 'Grüße', 1.5, x'00ff', null, 9223372036854775807);"
                       "insert into mixed values(2, 'beta', 0.1, null, 'second', -9223372036854775808);"
                       "insert into mixed values(3, '', null, x'', 'third', 0);");
    FDb = std::make_unique<SqliteDatabase>();
    FDb->SetDatabaseName(path);
}

void TestResultGrid::init() {
    // Runs before every test function and every data row, so each one starts from the same
    // clipboard text.
    QGuiApplication::clipboard()->setText("untouched");
}

std::unique_ptr<SqliteDataSet> TestResultGrid::Query(const QString& sql) {
    auto query = std::make_unique<SqliteDataSet>();
    query->SetDatabase(FDb.get());
    query->SetSelectSQL(sql);
    query->Open();
    return query;
}

void TestResultGrid::OpenGrid(TDataFrame& frame, const QString& sql, int offset) {
    auto data = Query(sql);
    // The grid gets a raw pointer; the dataset is destroyed as soon as this function returns.
    frame.Open(data.get(), offset);
}

void TestResultGrid::Show(TDataFrame& frame, QSize size) {
    frame.resize(size);
    frame.move(200, 200);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
}

// A new frame has no columns at all, not even the row-number one, starts connected, and offers a
// single Copy action on Ctrl+Ins.
void TestResultGrid::emptyAtCreation() {
    TDataFrame frame;
    QCOMPARE(frame.View->model()->columnCount(), 0);
    QCOMPARE(frame.RowCount(), 0);
    QVERIFY(!frame.Data());
    QCOMPARE(frame.Options(), TDataOptions());
    QVERIFY(frame.Connected());
    QCOMPARE(frame.pmTable->actions(), QList<QAction*>{frame.miCopyField});
    QCOMPARE(frame.miCopyField->text(), QString("Copy"));
    QCOMPARE(frame.miCopyField->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
}

void TestResultGrid::columnsAndRows() {
    TDataFrame frame;
    OpenGrid(frame, "select * from mixed order by id");
    const QAbstractItemModel* model = frame.View->model();
    // "NN" comes first, then the statement's fields in order; every field index is therefore one
    // less than its model column.
    QCOMPARE(Captions(model), (QStringList{"NN", "id", "name", "price", "data", "note", "big"}));
    QCOMPARE(frame.RowCount(), 3);
    QCOMPARE(frame.Data()->RecordCount(), 3);

    // Row numbers count from 1 when no offset is given.
    QCOMPARE(Text(model, 0, 0), QString("1"));
    QCOMPARE(Text(model, 0, 2), QString("Grüße"));
    QCOMPARE(Text(model, 0, 3), QString("1.5"));
    // A blob shows a fixed "(BLOB)" marker, never its bytes.
    QCOMPARE(Text(model, 0, 4), QString("(BLOB)"));
    // With default options a NULL shows as an empty text.
    QCOMPARE(Text(model, 0, 5), QString());
    // Both 64-bit extremes come out digit for digit, with no loss through floating point.
    QCOMPARE(Text(model, 0, 6), QString("9223372036854775807"));
    QCOMPARE(Text(model, 1, 3), QString("0.1"));
    QCOMPARE(Text(model, 1, 6), QString("-9223372036854775808"));
    QCOMPARE(Text(model, 2, 2), QString());
    QCOMPARE(Text(model, 2, 0), QString("3"));

    // The row number stands right on its own colour; the other cells keep the grid's look.
    const QModelIndex number = model->index(1, 0);
    // Only the row-number column sets its own alignment and background; the checks on column 1
    // show that field cells leave both roles unset.
    QCOMPARE(number.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(number.data(Qt::BackgroundRole).value<QColor>(), QColor(224, 236, 254));
    QVERIFY(!model->index(1, 1).data(Qt::BackgroundRole).isValid());
    QVERIFY(!model->index(1, 1).data(Qt::TextAlignmentRole).isValid());

    // The first row is focused; columns fit at least their captions.
    QCOMPARE(frame.View->currentIndex(), model->index(0, 0));
    // Each column is at least as wide as the font needs for its caption.
    for (int column = 0; column < model->columnCount(); ++column)
        QVERIFY(frame.View->columnWidth(column) >=
                frame.View->fontMetrics().horizontalAdvance(Captions(model)[column]));
}

void TestResultGrid::rowNumbersStartAfterTheOffset_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // With offset 200 the first of the 100 rows is numbered 201 and the last 300, while the id
    // field still reads 1, so the offset changes only the numbering.
    QTest::newRow("from the start") << 0 << "1"
                                    << "100";
    QTest::newRow("third page") << 200 << "201"
                                << "300";
}

void TestResultGrid::rowNumbersStartAfterTheOffset() {
    QFETCH(int, offset);
    QFETCH(QString, first);
    QFETCH(QString, last);
    TDataFrame frame;
    OpenGrid(frame, Rows(100), offset);
    QCOMPARE(Text(frame.View->model(), 0, 0), first);
    QCOMPARE(Text(frame.View->model(), 99, 0), last);
    QCOMPARE(Text(frame.View->model(), 0, 1), QString("1"));
}

void TestResultGrid::nothingToShow_data() {
    QTest::addColumn<QString>("sql"); // empty: no dataset at all
    QTest::addColumn<bool>("close");
    QTest::addColumn<QStringList>("captions");
    // Four ways of having nothing to show: a null pointer, a closed dataset, a statement that
    // returns no columns, and a query with columns but no rows. Only the last one brings field
    // captions.
    QTest::newRow("no dataset") << QString() << false << QStringList{"NN"};
    QTest::newRow("closed dataset") << "select * from mixed" << true << QStringList{"NN"};
    QTest::newRow("no columns") << "pragma user_version = 3" << false << QStringList{"NN"};
    QTest::newRow("no rows") << "select id, name from mixed where id < 0" << false
                             << QStringList{"NN", "id", "name"};
}

void TestResultGrid::nothingToShow() {
    QFETCH(QString, sql);
    QFETCH(bool, close);
    QFETCH(QStringList, captions);
    TDataFrame frame;
    // The grid is first filled, so each row also checks that the new open clears the earlier
    // result.
    OpenGrid(frame, "select * from mixed");
    std::unique_ptr<SqliteDataSet> data;
    // An empty statement leaves `data` null, so `Open` receives a null pointer.
    if (!sql.isEmpty()) data = Query(sql);
    // Only the "closed dataset" row sets close, and that row always has a dataset.
    if (close) data->Close();
    frame.Open(data.get(), 0);
    QCOMPARE(Captions(frame.View->model()), captions);
    QCOMPARE(frame.RowCount(), 0);
    // With no rows there is no current index.
    QVERIFY(!frame.View->currentIndex().isValid());
}

void TestResultGrid::secondOpenReplacesColumns() {
    TDataFrame frame;
    OpenGrid(frame, "select * from mixed");
    // The second result's single field replaces all seven earlier columns.
    OpenGrid(frame, "select name as only_one from mixed where id = 2");
    QCOMPARE(Captions(frame.View->model()), (QStringList{"NN", "only_one"}));
    QCOMPARE(frame.RowCount(), 1);
    QCOMPARE(Text(frame.View->model(), 0, 1), QString("beta"));
}

void TestResultGrid::tooManyRecords_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("asked");
    // clang-format off
    QTest::newRow("999 rows")            << 999  << Answer::Cancel   << 999  << 0;
    QTest::newRow("1000 rows")           << 1000 << Answer::Cancel   << 1000 << 0;
    QTest::newRow("1001 rows, OK")       << 1001 << Answer::Ok       << 1001 << 1;
    QTest::newRow("1001 rows, Cancel")   << 1001 << Answer::Cancel   << 1001 << 1;
    QTest::newRow("1500 rows, OK")       << 1500 << Answer::Ok       << 1500 << 1;
    QTest::newRow("1500 rows, Cancel")   << 1500 << Answer::Cancel   << 1001 << 1;
    QTest::newRow("1500 rows, close box") << 1500 << Answer::CloseBox << 1001 << 1;
    QTest::newRow("5000 rows, OK")       << 5000 << Answer::Ok       << 5000 << 1;
    // clang-format on
}

void TestResultGrid::tooManyRecords() {
    QFETCH(int, rows);
    QFETCH(Answer, answer);
    QFETCH(int, shown);
    QFETCH(int, asked);
    TDataFrame frame;
    // An earlier result is loaded so the handler can check that it was dropped before the
    // question.
    OpenGrid(frame, "select * from mixed");
    Asked seen;
    // The handler stays installed until the end of this function.
    ModalRunner::Replace runner(AnswerWith(answer, seen, &frame));
    OpenGrid(frame, Rows(rows));
    QCOMPARE(seen.Count, asked);
    QCOMPARE(frame.RowCount(), shown);
    // Model column 2 is the name field; the last shown row reads "row N", which shows the rows are
    // kept in order.
    QCOMPARE(Text(frame.View->model(), shown - 1, 2), QString("row %1").arg(shown));
    // With no question asked, `seen` holds only its defaults, so there is nothing more to check.
    if (asked == 0) return;
    QCOMPARE(seen.Message, QString("Too many records. Do you want to load them all?"));
    QCOMPARE(seen.Buttons, (QStringList{"OK", "Cancel"}));
    // The earlier rows were let go before the load began: a grid never holds two results at once.
    QCOMPARE(seen.RowsShown, 0);
    QVERIFY(!seen.HeldCopy);
}

// Each open starts its own count: 1200 rows asks, 10 rows does not, and 1200 again asks a second
// time, leaving 1001 rows after Cancel.
void TestResultGrid::questionIsArmedByEachOpen() {
    TDataFrame frame;
    Asked seen;
    ModalRunner::Replace runner(AnswerWith(Answer::Cancel, seen));
    OpenGrid(frame, Rows(1200));
    OpenGrid(frame, Rows(10));
    OpenGrid(frame, Rows(1200));
    QCOMPARE(seen.Count, 2);
    QCOMPARE(frame.RowCount(), 1001);
}

// After "load them all" the row numbers and the values at the end of a large result are as readable as the
// first ones: each column is at least as wide as its last row needs.
void TestResultGrid::columnsFitTheLastRows() {
    TDataFrame frame;
    // The frame is shown before the load, so the fitting happens on a visible view.
    Show(frame);
    Asked seen;
    ModalRunner::Replace runner(AnswerWith(Answer::Ok, seen));
    // Only the last ten of the 12000 rows hold the long value, so the widths are right only if the
    // end of the result is measured too.
    OpenGrid(
        frame,
        "with recursive n(x) as (select 1 union all select x + 1 from n where x < 12000) "
        "select x as id, case when x > 11990 then 'a much longer value near the end' else 'short' end as v "
        "from n");
    QCOMPARE(frame.RowCount(), 12000);
    const QAbstractItemModel* model = frame.View->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QModelIndex last = model->index(11999, column);
        // The width must cover the size hint of row 11999 in each column, the row-number column
        // included.
        QVERIFY2(frame.View->columnWidth(column) >= frame.View->sizeHintForIndex(last).width(),
                 qPrintable(QString("column %1").arg(column)));
    }
    // Scrolled to the end so that the saved picture shows the long values.
    frame.View->scrollToBottom();
    SaveWidgetPicture(&frame, "resultgrid_loaded_all");
}

void TestResultGrid::closedWhileAsking() {
    // The frame lives on the heap so the question's handler can delete it, and the `QPointer`
    // turns null when that happens.
    auto* frame = new TDataFrame;
    QPointer<TDataFrame> alive(frame);
    ModalRunner::Replace runner([frame](QDialog&) {
        delete frame;
        return int(mrOk);
    });
    // The test owns the dataset, so it stays valid after the frame is gone and `Eof` can still be
    // asked.
    auto data = Query(Rows(1500));
    // `Open` has to return even though its frame was destroyed while it was waiting on the
    // question.
    frame->Open(data.get(), 0);
    QVERIFY(!alive);
    QVERIFY(!data->Eof()); // the load stopped at the question
}

void TestResultGrid::failingLoadLeavesGridEmpty() {
    TDataFrame frame;
    OpenGrid(frame, "select * from mixed");
    // The third row fails while the dataset steps to it.
    auto data = Query("with recursive n(x) as (select 1 union all select x + 1 from n where x < 5) "
                      "select case when x < 3 then x else abs(-9223372036854775807 - 1) end as v from n");
    // The error escapes `Open`, and the grid is left with no columns at all, not even "NN", unlike
    // an open with no dataset.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, frame.Open(data.get(), 0));
    QCOMPARE(frame.View->model()->columnCount(), 0);
    QCOMPARE(frame.RowCount(), 0);

    // The same frame loads normally afterwards.
    OpenGrid(frame, Rows(2));
    QCOMPARE(frame.RowCount(), 2);
}

void TestResultGrid::showNull_data() {
    QTest::addColumn<bool>("showNull");
    QTest::addColumn<QString>("nullText");
    QTest::addColumn<QColor>("nullColour"); // invalid: the grid's own colour
    // Off: a NULL shows empty, in the grid's own colour. On: it shows "{null}" in grey.
    QTest::newRow("off") << false << "" << QColor();
    QTest::newRow("on") << true << "{null}" << QColor(128, 128, 128);
}

void TestResultGrid::showNull() {
    QFETCH(bool, showNull);
    QFETCH(QString, nullText);
    QFETCH(QColor, nullColour);
    TDataFrame frame;
    OpenGrid(frame, "select * from mixed order by id");
    const QAbstractItemModel* model = frame.View->model();
    // The spy starts after the load, so it counts only what `SetOptions` emits: one `dataChanged`
    // when show-null is turned on, and none when the empty options are set again.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    frame.SetOptions(showNull ? TDataOptions(TDataOptionsType::dotShowNull) : TDataOptions());
    QCOMPARE(changed.size(), showNull ? 1 : 0);
    QCOMPARE(frame.Options().testFlag(TDataOptionsType::dotShowNull), showNull);

    // Row 0's note is NULL in the mixed table.
    const QModelIndex null = model->index(0, 5);
    QCOMPARE(null.data().toString(), nullText);
    QCOMPARE(null.data(Qt::ForegroundRole).value<QColor>(), nullColour);
    // An empty text, an empty blob and the row number are never "{null}".
    QCOMPARE(Text(model, 2, 2), QString());
    QCOMPARE(Text(model, 2, 4), QString("(BLOB)"));
    QCOMPARE(Text(model, 0, 0), QString("1"));
    // A non-NULL cell sets no foreground colour.
    QVERIFY(!model->index(0, 2).data(Qt::ForegroundRole).isValid());

    Show(frame);
    SaveWidgetPicture(&frame, showNull ? "resultgrid_null_on" : "resultgrid_null_off");
}

// A cell shows the first 255 characters of its value and the mark that it is cut; copying takes the value as
// held. A value longer than
// the grid holds is copied as held, and the user is told that the clipboard has only its first 1024
// characters; a value held whole is copied without a word.
void TestResultGrid::longTexts() {
    TDataFrame frame;
    // `hex(zeroblob(n))` is 2n zeros, and replacing each "00" leaves n letters: 300 x's plus
    // "END", 2000 y's, and exactly 1024 z's.
    OpenGrid(frame, "select replace(hex(zeroblob(300)), '00', 'x') || 'END' as long, "
                    "replace(hex(zeroblob(2000)), '00', 'y') as longer, "
                    "replace(hex(zeroblob(1024)), '00', 'z') as held");
    const QAbstractItemModel* model = frame.View->model();
    // The 303-character value shows as 255 x's and an ellipsis; `DisplayText` is indexed by field,
    // so field 0 is model column 1.
    QCOMPARE(Text(model, 0, 1), QString(255, 'x') + QChar(u'\u2026'));
    QCOMPARE(frame.Data()->DisplayText(0, 0), QString(300, 'x') + "END");
    QStringList told;
    ModalRunner::Replace runner([&told](QDialog& dialog) {
        if (auto* box = qobject_cast<TSpTBXDialog*>(&dialog)) told << box->lbMessage->text();
        return int(mrOk);
    });

    frame.View->setCurrentIndex(model->index(0, 1));
    frame.miCopyField->trigger();
    // 303 characters fit within 1024, so they are copied whole and nothing is said.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString(300, 'x') + "END");
    QCOMPARE(told, QStringList());

    frame.View->setCurrentIndex(model->index(0, 2));
    frame.miCopyField->trigger();
    // Of 2000 characters only the first 1024 reach the clipboard, and one message says so.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString(1024, 'y'));
    QCOMPARE(told, QStringList{"The value is longer than 1024 characters: only its first 1024 were copied."});

    frame.View->setCurrentIndex(model->index(0, 3));
    frame.miCopyField->trigger();
    // A value of exactly 1024 characters is copied whole without a message, so the count of
    // messages stays at 1.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString(1024, 'z'));
    QCOMPARE(told.size(), 1);
}

void TestResultGrid::cellsShowOneLine_data() {
    QTest::addColumn<QString>("sql"); // a statement of one value
    QTest::addColumn<QString>("shown");
    const QString mark(QChar(u'\u21B5'));
    // clang-format off
    QTest::newRow("LF")               << "select 'one' || char(10) || 'two'"                      << "one" + mark + "two";
    QTest::newRow("CR LF is one")     << "select 'one' || char(13, 10) || 'two'"                  << "one" + mark + "two";
    QTest::newRow("CR")               << "select char(13) || 'one' || char(13)"                   << mark + "one" + mark;
    // char(10, 10, 13, 13) is LF LF CR CR; no CR is followed by an LF, so four marks.
    QTest::newRow("empty lines")      << "select 'a' || char(10, 10, 13, 13) || 'b'"              << "a" + mark + mark + mark + mark + "b";
    // Vertical tab, form feed, NEL, line separator and paragraph separator each count as a break.
    QTest::newRow("other breaks")     << "select 'a' || char(11, 12, 133, 8232, 8233) || 'b'"     << "a" + mark + mark + mark + mark + mark + "b";
    QTest::newRow("tab")              << "select 'name' || char(9) || 'value'"                    << "name value";
    // 200 repeats of "ab" plus LF make 600 characters; each group shows as 3 characters, so 255
    // covers exactly 85 groups before the ellipsis.
    QTest::newRow("first 255 of many lines") << "select replace(hex(zeroblob(200)), '00', 'ab' || char(10))"
                                              << QString("ab" + mark).repeated(85) + QChar(u'\u2026');
    // clang-format on
}

// A value of several lines shows all of them on one line, line breaks marked; copying takes the value as
// held.
void TestResultGrid::cellsShowOneLine() {
    QFETCH(QString, sql);
    QFETCH(QString, shown);
    TDataFrame frame;
    OpenGrid(frame, sql);
    const QAbstractItemModel* model = frame.View->model();
    // The single value sits in model column 1, after the row number.
    QCOMPARE(Text(model, 0, 1), shown);
    frame.View->setCurrentIndex(model->index(0, 1));
    frame.miCopyField->trigger();
    // The copy takes the value as held, breaks included, which is never the marked one-line form.
    QCOMPARE(QGuiApplication::clipboard()->text(), frame.Data()->DisplayText(0, 0));
    QVERIFY(QGuiApplication::clipboard()->text() != shown);
}

void TestResultGrid::copyFocusedCell_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("refused");
    // clang-format off
    QTest::newRow("row number")     << 0 << 0 << "201"                  << false;
    QTest::newRow("integer")        << 0 << 1 << "1"                    << false;
    QTest::newRow("64-bit integer") << 1 << 6 << "-9223372036854775808" << false;
    QTest::newRow("real")           << 1 << 3 << "0.1"                  << false;
    QTest::newRow("text")           << 0 << 2 << "Grüße"                << false;
    QTest::newRow("empty text")     << 2 << 2 << ""                     << false;
    QTest::newRow("null")           << 0 << 5 << "null"                 << false;
    QTest::newRow("null blob")      << 1 << 4 << "null"                 << false;
    QTest::newRow("blob")           << 0 << 4 << "untouched"            << true;
    QTest::newRow("empty blob")     << 2 << 4 << "untouched"            << true;
    // clang-format on
}

void TestResultGrid::copyFocusedCell() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, clipboard);
    QFETCH(bool, refused);
    TDataFrame frame;
    // Show-null is on so the rows can check that a copy never takes "{null}".
    frame.SetOptions(TDataOptionsType::dotShowNull);
    OpenGrid(frame, "select * from mixed order by id", 200);
    frame.View->setCurrentIndex(frame.View->model()->index(row, column));

    QString message;
    ModalRunner::Replace runner([&message](QDialog& dialog) {
        if (auto* box = qobject_cast<TSpTBXDialog*>(&dialog)) message = box->lbMessage->text();
        return int(mrOk);
    });
    frame.miCopyField->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(message, refused ? QString("Can not put blob data to clipboard") : QString());
}

void TestResultGrid::copyRefusesBlobOfATextColumn() {
    // A column without a declared type is a text field after its first value; its blob is still refused.
    TDataFrame frame;
    // The column's type comes from its first value, a text, while the second row holds a blob.
    OpenGrid(frame, "select 'text' as v union all select x'0102'");
    QVERIFY(!frame.Data()->Fields(0).IsBlob());
    int refused = 0;
    ModalRunner::Replace runner([&refused](QDialog&) {
        ++refused;
        return int(mrOk);
    });
    // Row 1, model column 1 is the blob value.
    frame.View->setCurrentIndex(frame.View->model()->index(1, 1));
    frame.miCopyField->trigger();
    // The refusal is shown once, and the clipboard is left as `init` set it.
    QCOMPARE(refused, 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("untouched"));
}

void TestResultGrid::copyKeys_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Ctrl+Ins") << QKeySequence(Qt::CTRL | Qt::Key_Insert);
    // The platform's standard copy sequence must copy as well as Ctrl+Ins does.
    QTest::newRow("the platform's copy keys") << QKeySequence(QKeySequence::Copy);
}

void TestResultGrid::copyKeys() {
    QFETCH(QKeySequence, keys);
    TDataFrame frame;
    frame.SetOptions(TDataOptionsType::dotShowNull);
    OpenGrid(frame, "select * from mixed order by id");
    Show(frame);
    // The keys are sent to the view, which needs focus for its shortcuts to fire.
    frame.View->setFocus();
    // A NULL copies as "null", not as the "{null}" the cell shows.
    frame.View->setCurrentIndex(frame.View->model()->index(0, 5));
    QTest::keySequence(frame.View, keys);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("null"));
}

void TestResultGrid::copyWithoutFocusedCell() {
    TDataFrame frame;
    // With nothing loaded, triggering Copy leaves the clipboard alone.
    frame.miCopyField->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("untouched"));
    OpenGrid(frame, "select * from mixed");
    // With data but no current cell, Copy also does nothing.
    frame.View->setCurrentIndex(QModelIndex());
    frame.miCopyField->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("untouched"));
}

void TestResultGrid::connectedGreysBackground() {
    TDataFrame frame;
    OpenGrid(frame, Rows(2));
    Show(frame);
    // A point below the rows, away from the row numbers.
    const QPoint empty(frame.View->columnWidth(0) + 40, frame.View->height() - 10);
    // The background while connected, used as the reference for the restore below.
    const QColor window = PixelAt(frame.View, empty);

    frame.SetConnected(false);
    QVERIFY(!frame.Connected());
    QVERIFY(!frame.View->isEnabled());
    // Disconnecting disables the view and paints its empty area in a fixed grey.
    QCOMPARE(PixelAt(frame.View, empty), QColor(232, 232, 232));
    SaveWidgetPicture(&frame, "resultgrid_disconnected");

    frame.SetConnected(true);
    QVERIFY(frame.Connected());
    QCOMPARE(PixelAt(frame.View, empty), window);
    // Reconnecting restores the first colour, which is the palette's Base colour.
    QCOMPARE(window, QGuiApplication::palette().color(QPalette::Base));
}

void TestResultGrid::modelStaysConsistent() {
    TDataFrame frame;
    // The tester is attached before any load, so every reset the sequence causes is checked as it
    // happens.
    QAbstractItemModelTester tester(frame.View->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    Asked seen;
    // `Rows(1100)` asks the question; Cancel keeps 1001 rows, which exercises the cut-short load.
    ModalRunner::Replace runner(AnswerWith(Answer::Cancel, seen));
    OpenGrid(frame, "select * from mixed");
    frame.SetOptions(TDataOptionsType::dotShowNull);
    OpenGrid(frame, Rows(1100), 100);
    frame.SetOptions({});
    // Covers the path of opening with no dataset.
    frame.Open(nullptr, 0);
    OpenGrid(frame, "select id from mixed where id < 0");
    OpenGrid(frame, "select * from mixed");
}

void TestResultGrid::rowNumbersStayInPlace() {
    TDataFrame frame;
    frame.SetOptions(TDataOptionsType::dotShowNull);
    // The extra computed columns make the grid wider than a 360-pixel frame, and offset 40 gives
    // the row numbers two digits.
    OpenGrid(frame,
             "select *, name || ' again' as name_again, note as another_note, "
             "price * 1000 as thousands from mixed order by id",
             40);
    Show(frame, QSize(360, 160));
    QScrollBar* sideways = frame.View->horizontalScrollBar();
    QVERIFY2(sideways->maximum() > 0, "the grid must be wider than the frame");
    // Scrolls fully to the right; `qWait(1)` lets the pending layout and paint events run before
    // the pixel is read.
    sideways->setValue(sideways->maximum());
    QTest::qWait(1);

    // The row number column still stands at the left, on its own colour, for a row that is not focused.
    const QTableView* view = frame.View;
    // Frame coordinates: below the header, 3 pixels into row 1, which is not the focused row 0.
    const int y = view->horizontalHeader()->height() + view->rowViewportPosition(1) + 3;
    // x = 3 still falls in the row-number column after the scroll, so that column stays fixed on
    // the left.
    QCOMPARE(PixelAt(&frame, QPoint(3, y)), QColor(224, 236, 254));
    SaveWidgetPicture(&frame, "resultgrid_scrolled");
}

// A column is fitted to its widest value; the focused row draws its texts where every other row does, so
// a widest value on the focused row keeps its last letter clear of the column's border, as on the others.
void TestResultGrid::focusedRowShowsItsWidestValueWhole() {
    TDataFrame frame;
    OpenGrid(frame, "select 'val_with_under' as v, 'next' as w");
    Show(frame);
    QTableView* view = frame.View;
    const QModelIndex value = view->model()->index(0, 1);
    QCOMPARE(view->currentIndex().row(), 0);
    SaveWidgetPicture(&frame, "resultgrid_focused_widest_value");
    // The boxes of the row's texts in the grid's picture, in the view's coordinates.
    const auto boxes = [view] {
        const QImage picture = view->grab().toImage();
        QList<QRect> found;
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            const QRect cell =
                view->visualRect(view->model()->index(0, column)).translated(view->viewport()->pos());
            found << CellTextBox(picture, cell);
        }
        return found;
    };
    const QList<QRect> focused = boxes();
    // The border is the cell's last column of pixels; the text ends before the margin the fit leaves there.
    const QRect cell = view->visualRect(value).translated(view->viewport()->pos());
    // The text must end more than 2 pixels before the cell's last pixel column.
    QVERIFY2(focused[1].right() < cell.right() - 2,
             qPrintable(QString("text to %1, border at %2").arg(focused[1].right()).arg(cell.right())));
    // `clear()` drops both the selection and the current index; the text boxes must not move when
    // the row loses focus.
    view->selectionModel()->clear();
    QCOMPARE(focused, boxes());
}

void TestResultGrid::widthsAreThoseOfMeasuringEveryCell_data() {
    QTest::addColumn<QString>("sql");
    // clang-format off
    QTest::newRow("narrow letters against wide") << "select 'iiii' as a union all select 'WW' union all select 'iiiiiii' union all select 'WWW'";
    QTest::newRow("kerned pairs, ligatures")     << "select 'AVAVAVAV' as a, 'office' as b union all select 'WWWWW', 'offices' union all select 'LTAVAT', 'ffffff'";
    QTest::newRow("numbers")                     << "select 1 as n, 0.5 as r union all select -7, 1e20 union all select 9223372036854775807, -2.25e-300";
    QTest::newRow("NULL among values")           << "select null as a, 'x' as b union all select 'null', null union all select '', null";
    QTest::newRow("mixed scripts")               << "select 'Grüße' as a union all select 'Привет мир' union all select '漢字かな' union all "
                                                    "select 'مرحبا بالعالم' union all select 'नमस्ते' union all select 'e' || char(769, 769)";
    QTest::newRow("the caption wider than every value") << "select 'x' as \"a caption wider than every value\" union all select 'yy'";
    QTest::newRow("a value wider than the caption")     << "select 'a value wider than its caption' as c union all select 'short'";
    QTest::newRow("long texts, cut")             << "select replace(hex(zeroblob(300)), '00', 'ab') as a union all select replace(hex(zeroblob(200)), '00', 'WW')";
    QTest::newRow("lines and tabs")              << "select 'one' || char(10) || 'two' as a union all select 'a' || char(9) || 'b' union all select 'one two'";
    QTest::newRow("a thousand rows")             << "with recursive n(x) as (select 1 union all select x + 1 from n where x < 1000) "
                                                    "select x, 'row ' || x, x * 1.5, case x % 7 when 0 then 'WWWW' when 3 then null else 'iiii' end from n";
    // clang-format on
}

// A grid's columns are as wide as measuring every cell and the caption makes them, whatever the texts.
void TestResultGrid::widthsAreThoseOfMeasuringEveryCell() {
    QFETCH(QString, sql);
    // Each statement is checked with and without show-null, because "{null}" is wider than an
    // empty cell.
    for (const bool showNull : {false, true}) {
        TDataFrame frame;
        frame.SetOptions(showNull ? TDataOptions(TDataOptionsType::dotShowNull) : TDataOptions());
        OpenGrid(frame, sql);
        const QTableView* view = frame.View;
        const QHeaderView* header = view->horizontalHeader();
        const QAbstractItemModel* model = view->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            // The floor is the larger of the header's own hint and `MinimumColumnWidth`; each
            // cell's size hint can only raise it.
            int measured = std::max(header->sectionSizeHint(column), MinimumColumnWidth(header, column));
            for (int row = 0; row < model->rowCount(); ++row)
                measured = std::max(measured, view->sizeHintForIndex(model->index(row, column)).width());
            // Exact equality: the grid's fit must match measuring every cell, not just come close.
            QCOMPARE(view->columnWidth(column), measured);
        }
    }
}

// A grid of a thousand rows of many columns measures a cell or two of each column, not every cell.
void TestResultGrid::wideResultMeasuresFewCells() {
    QStringList columns;
    // 50 columns of varied substrings tagged with x, so nearly every cell differs.
    for (int column = 0; column < 50; ++column)
        columns << QString("substr('alpha b WWWW iiii x1 hello zz Qq', 1 + (x * %1) % 30, 1 + x % 7) || x")
                       .arg(column + 1);
    const QString sql =
        "with recursive n(x) as (select 1 union all select x + 1 from n where x < 1000) select " +
        columns.join(", ") + " from n";
    TDataFrame frame;
    // The counting delegate records how many cells are measured while the grid fits its columns.
    CountingDelegate delegate;
    frame.View->setItemDelegate(&delegate);
    OpenGrid(frame, sql);
    QCOMPARE(frame.RowCount(), 1000);
    // 51 columns, the row-number one included, allow at most 102 measurements across 1000 rows.
    QVERIFY2(delegate.Measured <= 2 * frame.View->model()->columnCount(),
             qPrintable(QString::number(delegate.Measured)));
    // The delegate is destroyed before the frame, so it is taken off the view first.
    frame.View->setItemDelegate(nullptr);
}

// A column named by an expression of megabytes shows and measures its caption cut as a cell's text; the
// field keeps its whole name.
void TestResultGrid::captionOfMegabytesIsShownCut() {
    // A literal of 1 << 20 = 1048576 y's makes the column's name over a megabyte long.
    const QString literal = "'" + QString(1 << 20, 'y') + "'";
    TDataFrame frame;
    OpenGrid(frame, "select length(" + literal + ")");
    QCOMPARE(frame.Data()->Fields(0).Name, "length(" + literal + ")");
    const QString caption = Captions(frame.View->model())[1];
    // The caption shows the first 255 characters, "length('" followed by 247 y's, then an
    // ellipsis.
    QCOMPARE(caption, ("length(" + literal).left(255) + QChar(u'\u2026'));
    const QHeaderView* header = frame.View->horizontalHeader();
    // The column's single value is a short number, so its width is that of the cut caption or the
    // minimum, whichever is larger.
    QCOMPARE(frame.View->columnWidth(1), std::max(header->sectionSizeHint(1), MinimumColumnWidth(header, 1)));
    Show(frame);
    SaveWidgetPicture(&frame, "resultgrid_caption_of_megabytes");
}

// `QTEST_MAIN` builds the application and runs every slot; the moc include is needed because the
// `Q_OBJECT` class is declared in this source file.
QTEST_MAIN(TestResultGrid)
#include "tst_resultgrid.moc"
