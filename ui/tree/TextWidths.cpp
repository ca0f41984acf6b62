#include "ui/tree/TextWidths.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QPointer>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr qreal Unbounded = std::numeric_limits<qreal>::infinity();
constexpr float NotMeasured = std::numeric_limits<float>::quiet_NaN();
// The fonts whose estimators are kept; the program shows its grids in one or two.
constexpr std::size_t KeptFonts = 8;
// The widest line a laid-out cell may take: item views lay a cell's text out at this width so that only
// line breaks start a new line.
constexpr int UnlimitedLineWidth = INT_MAX / 256;
// Widths are multiples of 1/64 of a pixel; sums of them are exact.
constexpr qreal Exactly = 1.0 / 128;

// Room for what a font may do to a text besides kerning its pairs: ligatures, contextual forms, a fallback
// font chosen by the text around a character.
qreal RoomFor(qreal width) {
    return 2 + width / 10;
}

template <typename Unit> bool IsPrintableAscii(Unit c) {
    return c >= Unit(' ') && c <= Unit('~');
}

bool IsConjoiningJamo(char16_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF);
}

// A character that a font lays out on its own, whatever its neighbours: no mark, joiner, control or
// half of a pair of surrogates, and of a script whose letters neither join nor reorder.
bool LaidOutAlone(QChar c) {
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        break;
    }
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Armenian:
    case QChar::Script_Hebrew:
    case QChar::Script_Georgian:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Han:
        return true;
    case QChar::Script_Hangul:
        return !IsConjoiningJamo(c.unicode());
    default:
        return false;
    }
}

// Texts whose widths a font's ligatures, contextual alternates or kerning classes would make other than
// the sum of their pairs, if the font had any for ASCII; each is also checked as the end of a text.
// clang-format off
const char* const AsciiProbes[] = {
    "ff", "fi", "fl", "ffi", "ffl", "fff", "ffff", "ft", "fj", "fb", "fh", "fk", "tt", "st", "ct", "Th",
    "office", "affluent", "waffle", "->", "=>", "==", "===", "!=", "!==", "<=", ">=", "<-", "<<", ">>", "++",
    "--", "**", "/*", "*/", "//", "##", "###", "...", "::", ";;", "||", "&&", "www", "<>", "</", "/>",
    "0x1F", "AVAVAV", "AVAWAYTaToTyVaWaYaLTLVLYP.F,T.V,Y.r.y,", "1,234.56 -0.5e-10 (x) [y] {z} 11:11 1/2 #1",
    "The quick brown fox jumps over the lazy dog. THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG!",
    "iiii WWWW mmm Qq '\"` ~^ _|_ @$%&",
};
// clang-format on

QString TextOf(std::initializer_list<QChar> characters) {
    return QString(characters.begin(), qsizetype(characters.size()));
}

} // namespace

TextWidths::TextWidths(const QFont& font) : FFont(font), FMetrics(font), FRawFont(QRawFont::fromFont(font)) {
    for (int index = 0; index < PrintableCount; ++index)
        FAsciiAdvance[std::size_t(index)] = float(Measured(QString(QChar(FirstPrintable + index))));
    FAsciiEnding.fill(NotMeasured);
    FAsciiAddsUp = ShapesAsciiPairByPair();
}

qreal TextWidths::Measured(const QString& text) const {
    return FMetrics.horizontalAdvance(text);
}

qreal TextWidths::Laid(const QString& text) const {
    QTextLayout layout(text, FFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal width = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(UnlimitedLineWidth);
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    return width;
}

qreal TextWidths::Overhang(const QString& text) const {
    return Laid(text) - Measured(text);
}

QList<quint32> TextWidths::Glyphs(const QString& text) const {
    QTextLayout layout(text, FFont);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns())
        glyphs += run.glyphIndexes();
    return glyphs;
}

const TextWidths::PairShape& TextWidths::AsciiPair(int first, int second) {
    PairShape& pair = FAsciiPair[std::size_t(first * PrintableCount + second)];
    if (pair.Kind == PairShape::NotMeasured) MeasureAsciiPair(pair, first, second);
    return pair;
}

void TextWidths::MeasureAsciiPair(PairShape& pair, int first, int second) {
    const QChar a(FirstPrintable + first);
    const QChar b(FirstPrintable + second);
    const QString both = TextOf({a, b});
    pair.Adjustment =
        float(Measured(both) - FAsciiAdvance[std::size_t(first)] - FAsciiAdvance[std::size_t(second)]);
    pair.Kind =
        Glyphs(both) == Glyphs(QString(a)) + Glyphs(QString(b)) ? PairShape::Plain : PairShape::Substitutes;
}

qreal TextWidths::AsciiEnding(int previous, int last) {
    float& ending = FAsciiEnding[std::size_t((previous + 1) * PrintableCount + last)];
    if (std::isnan(ending)) {
        const QChar end(FirstPrintable + last);
        ending =
            float(Overhang(previous < 0 ? QString(end) : TextOf({QChar(FirstPrintable + previous), end})));
    }
    return ending;
}

qreal TextWidths::Advance(char16_t c) {
    if (IsPrintableAscii(c)) return FAsciiAdvance[std::size_t(c - FirstPrintable)];
    auto found = FAdvance.constFind(c);
    if (found == FAdvance.cend()) found = FAdvance.insert(c, float(Measured(QString(QChar(c)))));
    return *found;
}

bool TextWidths::InFont(char16_t c) {
    auto found = FInFont.constFind(c);
    if (found == FInFont.cend()) found = FInFont.insert(c, FRawFont.supportsCharacter(QChar(c)));
    return *found;
}

qreal TextWidths::Pair(char16_t first, char16_t second) {
    if (IsPrintableAscii(first) && IsPrintableAscii(second))
        return AsciiPair(first - FirstPrintable, second - FirstPrintable).Adjustment;
    const quint32 key = quint32(first) << 16 | second;
    auto found = FPair.constFind(key);
    if (found == FPair.cend())
        found =
            FPair.insert(key, float(Measured(TextOf({first, second})) - Advance(first) - Advance(second)));
    return *found;
}

qreal TextWidths::Ending(char16_t previous, char16_t last) {
    if (IsPrintableAscii(last) && (previous == 0 || IsPrintableAscii(previous)))
        return AsciiEnding(previous ? previous - FirstPrintable : -1, last - FirstPrintable);
    const quint32 key = quint32(previous) << 16 | last;
    auto found = FEnding.constFind(key);
    if (found == FEnding.cend())
        found =
            FEnding.insert(key, float(Overhang(previous ? TextOf({previous, last}) : QString(QChar(last)))));
    return *found;
}

template <typename Unit>
std::optional<TextWidths::Estimate> TextWidths::AsciiEstimate(const Unit* begin, const Unit* end) {
    if (begin == end) return Estimate{};
    if (!IsPrintableAscii(*begin)) return std::nullopt;
    int previous = int(*begin) - FirstPrintable;
    qreal width = FAsciiAdvance[std::size_t(previous)];
    bool substitutes = false;
    for (const Unit* c = begin + 1; c != end; ++c) {
        if (!IsPrintableAscii(*c)) return std::nullopt;
        const int index = int(*c) - FirstPrintable;
        PairShape& pair = FAsciiPair[std::size_t(previous * PrintableCount + index)];
        if (pair.Kind == PairShape::NotMeasured) [[unlikely]]
            MeasureAsciiPair(pair, previous, index);
        width += FAsciiAdvance[std::size_t(index)] + pair.Adjustment;
        substitutes |= pair.Kind == PairShape::Substitutes;
        previous = index;
    }
    width += AsciiEnding(end - begin > 1 ? int(end[-2]) - FirstPrintable : -1, previous);
    return Estimate{width, FAsciiAddsUp && !substitutes ? 0 : RoomFor(width)};
}

bool TextWidths::ShapesAsciiPairByPair() {
    std::string every;
    for (int c = FirstPrintable; c < FirstPrintable + PrintableCount; ++c)
        every += char(c);
    std::vector<std::string> probes(std::begin(AsciiProbes), std::end(AsciiProbes));
    probes.push_back(every);
    probes.emplace_back(every.rbegin(), every.rend());
    // An estimate without room must be the width; one with room must leave enough.
    for (const std::string& probe : probes) {
        const Estimate estimate = *AsciiEstimate(probe.data(), probe.data() + probe.size());
        const qreal laid = Laid(QString::fromLatin1(probe.data(), qsizetype(probe.size())));
        if (estimate.Slack == 0 ? std::abs(estimate.Width - laid) > Exactly
                                : laid > estimate.Width + estimate.Slack)
            return false;
    }
    return true;
}

std::optional<TextWidths::Estimate> TextWidths::Ascii(std::string_view text) {
    return AsciiEstimate(text.data(), text.data() + text.size());
}

TextWidths::Estimate TextWidths::Of(QStringView text) {
    const char16_t* begin = text.utf16();
    const char16_t* end = begin + text.size();
    if (const std::optional<Estimate> ascii = AsciiEstimate(begin, end)) return *ascii;
    qreal width = 0;
    // A script that the font lacks is laid out in another font, and so are the common signs (spaces,
    // digits, punctuation) in its run, which alone take the font's own.
    bool common = false;
    bool otherFont = false;
    for (const char16_t* c = begin; c != end; ++c) {
        const QChar character(*c);
        if (!LaidOutAlone(character)) return {width, Unbounded};
        if (character.script() == QChar::Script_Common)
            common = true;
        else if (!IsPrintableAscii(*c))
            otherFont = otherFont || !InFont(*c);
        width += Advance(*c);
        if (c != begin) width += Pair(c[-1], *c);
    }
    if (common && otherFont) return {width, Unbounded};
    if (begin != end) width += Ending(end - begin > 1 ? end[-2] : 0, end[-1]);
    return {width, RoomFor(width)};
}

namespace {

// The estimators kept, freed with the application (a font outliving it would free its engines too late).
class KeptEstimators : public QObject {
public:
    std::vector<std::shared_ptr<TextWidths>> Recent; // the most recently used last
};

} // namespace

std::shared_ptr<TextWidths> TextWidths::For(const QFont& font) {
    static QPointer<KeptEstimators> kept;
    if (!kept) {
        kept = new KeptEstimators;
        kept->setParent(QCoreApplication::instance());
    }
    auto& recent = kept->Recent;
    auto found =
        std::find_if(recent.begin(), recent.end(), [&font](const auto& w) { return w->FFont == font; });
    if (found == recent.end()) {
        if (recent.size() == KeptFonts) recent.erase(recent.begin());
        recent.push_back(std::make_shared<TextWidths>(font));
    } else {
        std::rotate(found, found + 1, recent.end());
    }
    return recent.back();
}
