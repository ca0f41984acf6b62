#include "support/CountingDelegate.h"
#include "ui/tree/ColumnFit.h"
#include "ui/tree/TextWidths.h"

#include <QAbstractTableModel>
#include <QFontDatabase>
#include <QImage>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <chrono>

namespace {

// A font by family, size and style; the families come from the packages scripts/install-deps installs.
struct FontSpec {
    const char* Family;
    qreal Points;
    bool Italic = false;
    bool Bold = false;
};

QFont FontOf(const FontSpec& spec) {
    QFont font(spec.Family);
    font.setPointSizeF(spec.Points);
    font.setItalic(spec.Italic);
    font.setBold(spec.Bold);
    return font;
}

// Fonts of every kind the fit meets: plain sans, serif and fixed pitch; kerning and ligatures narrower than
// their letters (DejaVu, Carlito); a ligature wider than its letters (Linux Libertine's "..."); contextual
// rules (EB Garamond's italic, Fira Code's coding ligatures); overlapping ligatures (Nimbus Mono's "ff"); a font
// for Chinese; fonts without Latin letters (KacstOne, Noto Naskh Arabic: their digits and some signs are their
// own, their letters come from another font); a font without signs, whose signs come from fallback fonts
// (Droid Sans Fallback).
// clang-format off
const FontSpec FontSpecs[] = {
    {"DejaVu Sans", 9},
    {"DejaVu Sans", 13, false, true},
    {"DejaVu Serif", 9},
    {"DejaVu Sans Mono", 9},
    {"Carlito", 11.5},
    {"WenQuanYi Micro Hei", 9},
    {"Linux Libertine O", 9},
    {"EB Garamond 08", 8, true},
    {"Fira Code", 10},
    {"Nimbus Mono PS", 10},
    {"KacstOne", 13},
    {"Noto Naskh Arabic", 13},
    {"Droid Sans Fallback", 9},
};
// clang-format on

// Texts whose widths a sum of single characters gets wrong by the most: kerned pairs, ligatures, contextual
// forms, letters of unlike widths, marks, joiners, right-to-left runs and scripts that join their letters.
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
    "ffffffffff",
    "-> => === != <= ... .. ::",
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
    "Müller0000042",
    "Ωμέγα",
    "Привет мир",
    "Ѩѩ ЖЖ",
    "שלום",
    "יY.יY.יY.",
    "漢字かなカナ",
    "한국어",
    "ㄱㄴ",
    "ㄅ§§§",
    "カタカナ♪♪♪",
    "مرحبا",
    "Version 1.2.3",
    "नमस्ते",
    "ไทย",
    "e\u0301\u0301",
    "\u0301a",
    "a\u200Db",
    "x\u00ADy",
    "\U0001F600\U0001F600",
    "\u2764\uFE0F",
    "\U0001F468\u200D\U0001F469\u200D\U0001F467",
    "\u21B5\u2026",
    "a\u21B5b",
    "\u00A0\u3000",
    "\u1100\u1161",
    "1\u20442",
    "ևև ½ æœ ΑΗ",
    "a⸺b⸻c x˞ ¸˱˲˳ À¨",
    "\U0001F3FD\U0001F3FD \U0001F1EB\U0001F1F7 ｶﾞﾟ ﾊﾟﾝ",
    "npceoqgnp",
    "AQrzqbF!",
};

// Characters of many scripts, signs, spaces, marks and joiners, to draw texts from.
const QString Mixed = QString::fromUtf8(
    "aAfiWVTlto.,:;-_=>!?/ 01279éÆßĳŉøŁŒſæœ½⸺˞˱¸ΩωάΑΗЖщёԱաևאבי漢字語かカーｶﾞﾟㄅ한글ㄱ←↵…€₩§♪™½“”«»　 ْ́\u200D\u00AD\uFE0F"
    "\u0E01\u0E33\u0915\u094D\u0644\u0627\U0001F600\U0001F44D\U0001F3FD");

// Texts drawn at random (the same each run): printable ASCII, and the mixed characters with ASCII.
QStringList RandomTexts(int count) {
    QRandomGenerator random(44);
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        QString text;
        for (int length = random.bounded(1, 16); length > 0; --length) {
            if (i % 2 == 0 || random.bounded(3) == 0) {
                text += QChar(random.bounded(0x20, 0x7F));
            } else {
                const int at = random.bounded(int(Mixed.size()));
                text += Mixed.mid(at, Mixed[at].isHighSurrogate() ? 2 : Mixed[at].isLowSurrogate() ? 0 : 1);
            }
        }
        texts << text;
    }
    return texts;
}

// A grid model of plain text cells, one text list per column; it gives each text's UTF-8 as its shown bytes.
class TextColumns : public QAbstractTableModel, public PlainTextCells {
public:
    explicit TextColumns(QList<QStringList> columns) : FColumns(std::move(columns)) {
        for (const QStringList& column : FColumns) {
            QList<QByteArray> bytes;
            for (const QString& text : column)
                bytes << text.toUtf8();
            FBytes << bytes;
        }
    }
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
    std::optional<std::string_view> ShownBytes(int row, int column, TextBuffer&) const override {
        if (row >= FBytes[column].size()) return std::string_view();
        const QByteArray& bytes = FBytes[column][row];
        return std::string_view(bytes.constData(), std::size_t(bytes.size()));
    }

private:
    QList<QStringList> FColumns;
    QList<QList<QByteArray>> FBytes;
};

// The width measuring every cell of the column gives.
int MeasuredWidth(const QTableView& view, int column) {
    int widest = 0;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        widest = std::max(widest, view.sizeHintForIndex(view.model()->index(row, column)).width());
    return widest;
}

// The sum of a text's widths where the font gives one.
std::optional<TextWidths::Width> Sum(TextWidths& widths, const QString& text) {
    TextWidths::Characters characters;
    const std::optional<int> length = TextWidths::Decode(text, characters);
    int learnable = 1000;
    if (!length) return std::nullopt;
    const TextWidths::Sum sum = widths.Summed(characters.data(), *length, learnable);
    return sum ? std::optional(sum.Value) : std::nullopt;
}

TextWidths::Width Laid(TextWidths& widths, const QString& text) {
    return std::llround(widths.Laid(text) * 64);
}

} // namespace

class TestColumnFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sumsAreTheLaidWidth_data();
    void sumsAreTheLaidWidth();
    void commonTextsAreSummed_data();
    void commonTextsAreSummed();
    void screensOfOtherResolutionsHaveTheirOwnWidths();
    void widestCellIsFound_data();
    void widestCellIsFound();
    void widestCellOfAFontIsFound_data();
    void widestCellOfAFontIsFound();
    void fewCellsAreMeasured();
    void manyRowsAreFittedOnSeveralThreads();
};

void TestColumnFit::initTestCase() {
    for (const FontSpec& spec : FontSpecs)
        QVERIFY2(QFontDatabase::hasFamily(spec.Family),
                 qPrintable(QString("%1 is missing: scripts/install-deps installs it").arg(spec.Family)));
}

void TestColumnFit::sumsAreTheLaidWidth_data() {
    QTest::addColumn<QFont>("font");
    QTest::newRow("the program's font") << QFont();
    // Spaced letters take their spacing once for each character a shaper does not join to the one before.
    for (const FontSpec& spec : {FontSpec{"DejaVu Sans", 9}, FontSpec{"WenQuanYi Micro Hei", 9}}) {
        QFont spaced = FontOf(spec);
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        QTest::newRow(qPrintable(QString("%1, letters spaced apart").arg(spec.Family))) << spaced;
    }
    for (const FontSpec& spec : FontSpecs)
        QTest::newRow(qPrintable(FontOf(spec).toString())) << FontOf(spec);
}

// Where a text's width is a sum, it is the width the text takes laid out, to the 1/64 pixel. The texts: the
// samples, each doubled, and texts drawn at random of ASCII and of many scripts.
void TestColumnFit::sumsAreTheLaidWidth() {
    QFETCH(QFont, font);
    TextWidths widths(font);
    QStringList texts = Texts;
    for (const QString& text : Texts)
        texts << text + text + "ss" + text;
    texts << RandomTexts(3000);
    int summed = 0;
    for (const QString& text : texts) {
        const std::optional<TextWidths::Width> sum = Sum(widths, text);
        if (!sum) continue;
        ++summed;
        QVERIFY2(*sum == Laid(widths, text), qPrintable(QString("%1: summed %2, laid %3")
                                                            .arg(text)
                                                            .arg(double(*sum) / 64)
                                                            .arg(widths.Laid(text))));
    }
    qInfo() << font.toString() << "summed" << summed << "of" << texts.size();
}

void TestColumnFit::commonTextsAreSummed_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QStringList>("texts");
    const QStringList latin{"customer 42",  "C000123",     "2024-01-15", "-0.5e-10", "{null}", "(BLOB)",
                            "Müller0000042", "naïve café", "Grüße",      "AVAVAV",   "trail  "};
    const QStringList others{"Ωμέγα", "Привет мир", "Ѩѩ ЖЖ", "€ 1 234,50", "«quoted»"};
    const QStringList east{"日本語", "漢字かなカナ", "한국어", "ㄱㄴ"};
    // clang-format off
    QTest::newRow("DejaVu Sans")     << FontOf({"DejaVu Sans", 9})     << latin + others;
    QTest::newRow("Carlito")         << FontOf({"Carlito", 11.5})      << latin + QStringList{"Ωμέγα", "Привет мир"};
    QTest::newRow("WenQuanYi")       << FontOf({"WenQuanYi Micro Hei", 9}) << latin + east;
    QTest::newRow("DejaVu with CJK") << FontOf({"DejaVu Sans", 9})     << east + QStringList{"abc 日本語"};
    // clang-format on
}

// The texts a grid holds most are summed, not measured, in fonts whose tables allow it: their letters, digits,
// signs, accents and ideographs, kerned pairs and all, and ideographs from the fallback font.
void TestColumnFit::commonTextsAreSummed() {
    QFETCH(QFont, font);
    QFETCH(QStringList, texts);
    TextWidths widths(font);
    for (const QString& text : texts) {
        const std::optional<TextWidths::Width> sum = Sum(widths, text);
        QVERIFY2(sum, qPrintable(text));
        QCOMPARE(*sum, Laid(widths, text));
    }
}

// A font on a screen of twice the resolution is twice as wide: its estimator is its own.
void TestColumnFit::screensOfOtherResolutionsHaveTheirOwnWidths() {
    const QFont font = FontOf({"DejaVu Sans", 9});
    QImage twice(1, 1, QImage::Format_RGB32);
    twice.setDotsPerMeterX(7559); // 192 dpi
    twice.setDotsPerMeterY(7559);
    const QFont sharp(font, &twice);
    const std::shared_ptr<TextWidths> normal = TextWidths::For(font);
    const std::shared_ptr<TextWidths> fine = TextWidths::For(sharp);
    QVERIFY(normal != fine);
    QCOMPARE(TextWidths::For(sharp), fine);
    for (const QString& text : {QString("WWWW"), QString("Müller 42")}) {
        QCOMPARE(*Sum(*fine, text), Laid(*fine, text));
        QVERIFY(*Sum(*fine, text) > *Sum(*normal, text) * 3 / 2);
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
    QTest::newRow("texts drawn at random")        << RandomTexts(400);
    // clang-format on
}

// The fit gives the width that measuring every cell gives, in every font: the widest text standing first,
// last and between.
void TestColumnFit::widestCellIsFound() {
    QFETCH(QStringList, texts);
    QList<QStringList> columns{texts, QStringList(texts.rbegin(), texts.rend()),
                               texts.mid(texts.size() / 2) + texts.mid(0, texts.size() / 2)};
    TextColumns model(columns);
    for (const FontSpec& spec : FontSpecs) {
        QTableView view;
        view.setFont(FontOf(spec));
        view.setModel(&model);
        for (int column = 0; column < model.columnCount(); ++column)
            QCOMPARE(WidestCellWidth(view, column, std::chrono::hours(1)), MeasuredWidth(view, column));
    }
}

void TestColumnFit::widestCellOfAFontIsFound_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QStringList>("texts");
    const auto zeros = [](int count, const QString& widest) { return QStringList{QString(count, '0'), widest}; };
    // clang-format off
    QTest::newRow("a contextual rule over three glyphs") << FontOf({"EB Garamond 08", 8, true}) << QStringList{"nnnnnnnnnn", "npceoqgnp", "AQrzqbF!"};
    QTest::newRow("signs after kana from a fallback")    << FontOf({"Droid Sans Fallback", 9}) << zeros(21, "カタカナ♪♪♪♪♪♪♪♪♪♪");
    QTest::newRow("signs after bopomofo")                << FontOf({"Droid Sans Fallback", 9}) << zeros(23, "ㄅ" + QString(20, u'§'));
    QTest::newRow("kerned pairs in a right-to-left run") << FontOf({"DejaVu Sans", 9}) << zeros(20, QString("יY.").repeated(12));
    QTest::newRow("a ligature wider than its letters")   << FontOf({"Linux Libertine O", 9}) << zeros(37, QString(70, '.'));
    QTest::newRow("Latin from a fallback font")          << FontOf({"KacstOne", 13}) << zeros(21, "Version 1.2.3.4.5.6.7.8.9.10");
    QTest::newRow("Latin beside an Arabic font's signs") << FontOf({"Noto Naskh Arabic", 13}) << zeros(21, "Version 1.2.3.4.5.6.7.8.9.10");
    QTest::newRow("overlapping ligatures")               << FontOf({"Nimbus Mono PS", 10}) << zeros(5, "ffffffffff");
    QTest::newRow("coding ligatures")                    << FontOf({"Fira Code", 10}) << QStringList{"abcdefghijkl", "->->->->", "a==b!=c<=d"};
    // clang-format on
}

// Columns that a fit from the advances of single characters got narrower than their widest text.
void TestColumnFit::widestCellOfAFontIsFound() {
    QFETCH(QFont, font);
    QFETCH(QStringList, texts);
    QList<QStringList> columns{texts, QStringList(texts.rbegin(), texts.rend())};
    TextColumns model(columns);
    QTableView view;
    view.setFont(font);
    view.setModel(&model);
    for (int column = 0; column < model.columnCount(); ++column)
        QCOMPARE(WidestCellWidth(view, column), MeasuredWidth(view, column));
}

// A wide grid of short texts is fitted for the cost of a measure a column, not one a cell.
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
    view.setFont(FontOf({"DejaVu Sans", 9}));
    CountingDelegate delegate;
    view.setItemDelegate(&delegate);
    view.setModel(&model);
    for (int column = 0; column < model.columnCount(); ++column)
        WidestCellWidth(view, column);
    QVERIFY2(delegate.Measured <= model.columnCount(), qPrintable(QString::number(delegate.Measured)));
}

// A column of many rows is summed on several threads from what its first rows taught; the rows those threads
// leave are summed after: texts of characters first met far down, texts a cell shows otherwise than they are
// (with a tab), and texts the font shapes. The widest of each kind stands far down in a column of its own.
void TestColumnFit::manyRowsAreFittedOnSeveralThreads() {
    constexpr int Rows = 40000;
    QList<QStringList> columns(3);
    for (int row = 0; row < Rows; ++row) {
        const QString number = QString::number(row);
        columns[0] << (row > 30000 && row % 7 == 0 ? "Привет " + number : "row " + number);
        columns[1] << (row % 1000 == 3 ? "a\tb " + number : "row " + number);
        columns[2] << (row % 997 == 5 ? "مرحبا " + number : "row " + number);
    }
    columns[0][36001] = "ЖЖЖЖЖЖЖЖЖЖШШШ";
    columns[1][35003] = "W\tWWWWWWWWWWWW";
    columns[2][34898] = "مرحبا بالعالم العربي";
    TextColumns model(columns);
    QTableView view;
    view.setFont(FontOf({"DejaVu Sans", 9}));
    view.setModel(&model);
    for (int column = 0; column < model.columnCount(); ++column)
        QCOMPARE(WidestCellWidth(view, column, std::chrono::hours(1)), MeasuredWidth(view, column));
}

QTEST_MAIN(TestColumnFit)
#include "tst_columnfit.moc"
