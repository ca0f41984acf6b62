#include "support/CountingDelegate.h"
#include "ui/tree/ColumnFit.h"
#include "ui/tree/TextWidths.h"

#include <QAbstractTableModel>
#include <QFontDatabase>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>
#include <algorithm>

namespace {

// The fonts the grids may show their texts in: the program's own, a serif, a fixed pitch one, one with
// ligatures and kerning (Carlito), and one for Chinese; those the machine lacks are left out.
QList<QFont> Fonts() {
    QList<QFont> fonts{QFont()};
    for (const char* family : {"DejaVu Serif", "DejaVu Sans Mono", "Carlito", "WenQuanYi Micro Hei"}) {
        if (!QFontDatabase::hasFamily(family)) continue;
        QFont font(family);
        font.setPointSizeF(family[0] == 'C' ? 11.5 : 9);
        fonts << font;
    }
    QFont bold;
    bold.setBold(true);
    bold.setPointSize(13);
    fonts << bold;
    return fonts;
}

// Texts whose widths an estimate from single characters gets wrong by the most: kerned pairs, ligatures,
// letters of unlike widths, marks, joiners and scripts that join their letters.
const QStringList Texts = {
    "iiii",
    "WW",
    "WWWW",
    "mmm",
    "AVAVAVAVAV",
    "To.Ty,Va",
    "LTAVATAR",
    "office affluent",
    "ffi ffl fj",
    "-> => === != <=",
    "1234567890",
    "-0.5e-10",
    "9223372036854775807",
    "{null}",
    "(BLOB)",
    " lead",
    "trail  ",
    "a b  c",
    "Grüße",
    "naïve café",
    "Ωμέγα",
    "Привет мир",
    "Ѩѩ ЖЖ",
    "שלום",
    "漢字かなカナ",
    "한국어",
    "ㄱㄴ",
    "مرحبا",
    "नमस्ते",
    "ไทย",
    "e\u0301\u0301",
    "\u0301a",
    "a\u200Db",
    "x\u00ADy",
    "\U0001F600\U0001F600",
    "\u2764\uFE0F",
    "\u21B5\u2026",
    "a\u21B5b",
    "\u00A0\u3000",
    "\u1100\u1161",
};

// A grid model of plain text cells, one text list per column.
class TextColumns : public QAbstractTableModel, public PlainTextCells {
public:
    explicit TextColumns(QList<QStringList> columns) : FColumns(std::move(columns)) {}
    int rowCount(const QModelIndex& = {}) const override {
        int rows = 0;
        for (const QStringList& column : FColumns)
            rows = std::max(rows, int(column.size()));
        return rows;
    }
    int columnCount(const QModelIndex& = {}) const override { return int(FColumns.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return FColumns[index.column()].value(index.row());
    }
    std::optional<std::string_view> ShownBytes(int row, int column, TextBuffer& buffer) const override {
        // A text of Latin-1 as its bytes: those past ASCII send the fit to the display text.
        const QString text = FColumns[column].value(row);
        if (text.size() > qsizetype(buffer.size()) ||
            std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; }))
            return std::nullopt;
        const QByteArray bytes = text.toLatin1();
        std::copy(bytes.begin(), bytes.end(), buffer.begin());
        return std::string_view(buffer.data(), std::size_t(bytes.size()));
    }

private:
    QList<QStringList> FColumns;
};

// The width measuring every cell of the column gives.
int MeasuredWidth(const QTableView& view, int column) {
    int widest = 0;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        widest = std::max(widest, view.sizeHintForIndex(view.model()->index(row, column)).width());
    return widest;
}

} // namespace

class TestColumnFit : public QObject {
    Q_OBJECT
private slots:
    void estimatesBoundTheLaidWidth_data();
    void estimatesBoundTheLaidWidth();
    void asciiEstimatesAreExactWhereTheFontAddsUp();
    void widestCellIsFound_data();
    void widestCellIsFound();
    void fewCellsAreMeasured();
};

void TestColumnFit::estimatesBoundTheLaidWidth_data() {
    QTest::addColumn<QFont>("font");
    for (const QFont& font : Fonts())
        QTest::newRow(qPrintable(font.toString())) << font;
}

// No text is wider laid out than its estimate and the room it leaves, and an estimate that leaves no room
// is the width; an estimate without bounds is one the fit measures. The texts: the samples, each doubled,
// and printable ASCII drawn at random (the same each run).
void TestColumnFit::estimatesBoundTheLaidWidth() {
    QFETCH(QFont, font);
    TextWidths widths(font);
    QStringList texts = Texts;
    for (const QString& text : Texts)
        texts << text + text + "ss" + text;
    // Printable ASCII, and characters of many scripts, signs and marks mixed with it.
    const QString mixed = QString::fromUtf8(
        "aAfiWV.,1 éÆßĳŉΩωЖщԱאב漢字かカ한글ㄱ←↵…€™½“”　ْ́\u200D\u00AD\uFE0F\u0E01\u0915\u0644");
    QRandomGenerator random(41);
    for (int i = 0; i < 2000; ++i) {
        QString text;
        for (int length = random.bounded(1, 16); length > 0; --length)
            text += i % 2 ? QChar(random.bounded(0x20, 0x7F)) : mixed[random.bounded(int(mixed.size()))];
        texts << text;
    }
    qInfo() << font.toString() << "ASCII adds up:" << widths.AsciiAddsUp();
    for (const QString& text : texts) {
        const TextWidths::Estimate estimate = widths.Of(text);
        const qreal laid = widths.Laid(text);
        if (estimate.Slack == 0) QCOMPARE(estimate.Width, laid);
        QVERIFY2(laid <= estimate.Width + estimate.Slack + 1.0 / 128,
                 qPrintable(QString("%1: laid %2, estimate %3 + %4")
                                .arg(text)
                                .arg(laid)
                                .arg(estimate.Width)
                                .arg(estimate.Slack)));
    }
}

// In the program's font printable ASCII lays out pair by pair, so an estimate of a text without ligatures
// is its width: a column of such texts is measured once.
void TestColumnFit::asciiEstimatesAreExactWhereTheFontAddsUp() {
    TextWidths widths{QFont()};
    QVERIFY(widths.AsciiAddsUp());
    const QStringList texts = {
        "iiii",       "WW",       "AVAVAVAVAV", "To.Ty,Va", "LTAVATAR", "-> => === != <=",
        "1234567890", "-0.5e-10", "{null}",     "(BLOB)",   " lead",    "trail  ",
        "a b  c",     "V",        "x"};
    for (const QString& text : texts) {
        const QByteArray bytes = text.toLatin1();
        const TextWidths::Estimate estimate = *widths.Ascii(std::string_view(bytes.data(), bytes.size()));
        QCOMPARE(estimate.Slack, 0.0);
        QCOMPARE(estimate.Width, widths.Laid(text));
        QCOMPARE(widths.Of(text).Width, estimate.Width);
    }
}

void TestColumnFit::widestCellIsFound_data() {
    QTest::addColumn<QStringList>("texts");
    // clang-format off
    QTest::newRow("narrow letters against wide")  << QStringList{"iiii", "WW", "iiiiiii", "WWW"};
    QTest::newRow("kerned against plain")         << QStringList{"AVAVAVAV", "AVAVAVA", "WWWWW", "LTAVAT", "XXXXXX"};
    QTest::newRow("ligatures")                    << QStringList{"office", "offices", "affluent", "ffffff", "fifi"};
    QTest::newRow("numbers")                      << QStringList{"1", "22", "100", "-7", "0.5", "1e+20", "111"};
    QTest::newRow("all alike")                    << QStringList(50, "C000123");
    QTest::newRow("empty and spaces")             << QStringList{"", " ", "  ", "a  ", " a"};
    QTest::newRow("mixed scripts")                << QStringList{"Grüße", "Привет", "漢字", "مرحبا", "नमस्ते", "abc"};
    QTest::newRow("marks and joiners widest")     << QStringList{"ab", "e\u0301e\u0301e\u0301", "\u0301\u0301\u0301", "a\u200Db"};
    QTest::newRow("the widest is long")           << QStringList{"short", QString(200, 'x') + "end", "mid"};
    QTest::newRow("every sample text")            << Texts;
    // clang-format on
}

// The fit gives the width that measuring every cell gives, in every font.
void TestColumnFit::widestCellIsFound() {
    QFETCH(QStringList, texts);
    for (const QFont& font : Fonts()) {
        // Each column holds the texts in another order, so the widest text stands first, last and between.
        QList<QStringList> columns{texts};
        QStringList reversed(texts.rbegin(), texts.rend());
        columns << reversed;
        QStringList rotated = texts.mid(texts.size() / 2) + texts.mid(0, texts.size() / 2);
        columns << rotated;
        TextColumns model(columns);
        QTableView view;
        view.setFont(font);
        view.setModel(&model);
        for (int column = 0; column < model.columnCount(); ++column)
            QCOMPARE(WidestCellWidth(view, column), MeasuredWidth(view, column));
    }
}

// A wide grid of short texts is fitted for the cost of a measure or two a column, not one a cell.
void TestColumnFit::fewCellsAreMeasured() {
    const QStringList words = {"alpha", "b", "WWWW", "iiii", "x1", "hello", "zz", "Qq", "mmm", "short"};
    QList<QStringList> columns;
    for (int column = 0; column < 40; ++column) {
        QStringList texts;
        for (int row = 0; row < 500; ++row)
            texts << words[(row * 7 + column) % words.size()] + QString::number((row * 31 + column) % 1000);
        columns << texts;
    }
    TextColumns model(columns);
    QTableView view;
    CountingDelegate delegate;
    view.setItemDelegate(&delegate);
    view.setModel(&model);
    for (int column = 0; column < model.columnCount(); ++column)
        WidestCellWidth(view, column);
    QVERIFY2(delegate.Measured <= 2 * model.columnCount(), qPrintable(QString::number(delegate.Measured)));
}

QTEST_MAIN(TestColumnFit)
#include "tst_columnfit.moc"
