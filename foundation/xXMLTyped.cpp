// Typed attribute values: Booleans, integers, enumerations, sets of enumeration values and dates.

#include "foundation/Clock.h"
#include "foundation/TextKit.h"
#include "foundation/xXML.h"

namespace {

// The names of a name list: every "," and ";" separates two names, each taken exactly as it stands.
QStringList EnumNameList(const QString& EnumNames) {
    return TextKit::SplitFields(EnumNames, u",;");
}

// Matching ignores case, and the first matching name wins, so a name listed twice always reads
// back as its earlier position; -1 means no name matched.
int EnumPosition(const QStringList& Names, const QString& Text) {
    for (int i = 0; i < Names.size(); ++i)
        if (TextKit::SameText(Names[i], Text)) return i;
    return -1;
}

// Any text TryStrToInt rejects, such as "" or "12a", gives 0, which cannot be told apart from a
// written "0".
int IntOrZero(const QString& S) {
    int value = 0;
    return TextKit::TryStrToInt(S, value) ? value : 0;
}

// Two digits of a year, read as the year of the hundred years that end twenty years after today.
int FullYear(int TwoDigits) {
    // The year lands in the window from 80 years before the current year (exclusive) to 20 years
    // after it. For a current year ending in 90, digits 05 move to the next hundred; for one
    // ending in 25, digits 50 move back a hundred.
    const int current = Clock::Now().date().year();
    int year = current - current % 100 + TwoDigits;
    if (year > current + 20)
        year -= 100;
    else if (year <= current - 80)
        year += 100;
    return year;
}

QDate ReadDate(const QString& Text) {
    // Only the last six characters count, read as MMddyy. Text with no year digits, or a date
    // QDate rejects such as month 13, yields today's date rather than a null date.
    const QString s = Text.right(6);
    const int month = IntOrZero(s.mid(0, 2));
    const int day = IntOrZero(s.mid(2, 2));
    const QString yearText = s.mid(4, 2);
    const int year = yearText.isEmpty() ? 0 : IntOrZero(yearText);
    QDate date;
    if (!yearText.isEmpty() && year >= 0 && year <= 99) date = QDate(FullYear(year), month, day);
    return date.isValid() ? date : Clock::Now().date();
}

QTime ReadTime(const QString& Text) {
    // Missing fields read as 0, so "7" gives 07:00:00. Any field out of range makes the whole time
    // midnight.
    const QStringList fields = TextKit::SplitFields(Text, u":");
    const int h = IntOrZero(fields.value(0));
    const int m = IntOrZero(fields.value(1));
    const int s = IntOrZero(fields.value(2));
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return QTime(0, 0);
    return QTime(h, m, s);
}

} // namespace

bool TxmlNode::GetAttrBool(const QString& Name) const {
    const QString text = GetAttr(Name);
    int number = 0;
    // The integer form is tried first, then a finite decimal ("0.0" is false, "2.5" is true), then
    // "True" in any case. Anything else, including a missing attribute, is false.
    if (TextKit::TryStrToInt(text, number)) return number != 0;
    bool isDecimal = false;
    const double decimal = text.toDouble(&isDecimal);
    if (isDecimal && qIsFinite(decimal)) return decimal != 0;
    return text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

void TxmlNode::SetAttrBool(const QString& Name, bool Value) {
    SetAttr(Name, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

int TxmlNode::GetAttrInt(const QString& Name) const {
    return IntOrZero(GetAttr(Name));
}

std::uint32_t TxmlNode::GetOrdValue(const QString& Name, const QString& EnumNames,
                                    std::uint32_t Default) const {
    if (!ValueExists(Name)) return Default;
    const int position = EnumPosition(EnumNameList(EnumNames), GetAttr(Name));
    return position >= 0 ? static_cast<std::uint32_t>(position) : Default;
}

void TxmlNode::SetOrdValue(const QString& Name, const QString& EnumNames, std::uint32_t Value) {
    const QStringList words = TextKit::SplitWords(EnumNames, u",;");
    SetAttr(Name, Value < static_cast<std::uint32_t>(words.size()) ? words[Value] : QString());
}

std::uint64_t TxmlNode::GetEnumValue(const QString& Name, const QString& EnumNames,
                                     std::uint64_t Default) const {
    QString text = GetAttr(Name);
    if (text.isEmpty()) return Default;
    // One bracket of any kind is stripped at each end on its own, so "(a,b]" still reads;
    // SetEnumValue writes the square form.
    if (text.startsWith(u'(') || text.startsWith(u'[') || text.startsWith(u'{')) text.remove(0, 1);
    if (text.endsWith(u')') || text.endsWith(u']') || text.endsWith(u'}')) text.chop(1);
    const QStringList names = EnumNameList(EnumNames);
    std::uint64_t mask = 0;
    for (const QString& word : TextKit::SplitWords(text, u" ,;")) {
        const int position = EnumPosition(names, word);
        // Unknown words and positions from 64 up are skipped. Text holding only such words gives
        // 0, not Default; only empty text gives Default.
        if (position >= 0 && position < 64) mask |= std::uint64_t(1) << position;
    }
    return mask;
}

void TxmlNode::SetEnumValue(const QString& Name, const QString& EnumNames, std::uint64_t Value) {
    const QStringList names = EnumNameList(EnumNames);
    QStringList members;
    // With names "a,b,c" and Value 5 (bits 0 and 2), the attribute becomes "[a,c]".
    for (int i = 0; i < names.size() && i < 64; ++i)
        if (Value & (std::uint64_t(1) << i)) members.append(names[i]);
    SetAttr(Name, u'[' + members.join(u',') + u']');
}

QDateTime TxmlNode::GetAttrDate(const QString& Name) const {
    const QString text = GetAttr(Name);
    // The three forms mirror SetAttrDate's output: "date time", a time alone (placed on DayZero),
    // or a date alone (at midnight).
    const qsizetype space = text.indexOf(u' ');
    if (space >= 0) return QDateTime(ReadDate(text.left(space)), ReadTime(text.mid(space + 1)));
    if (text.contains(u':')) return QDateTime(DayZero(), ReadTime(text));
    return QDateTime(ReadDate(text), QTime(0, 0));
}

void TxmlNode::SetAttrDate(const QString& Name, const QDateTime& Value) {
    // When both parts are empty, noDate wins, so "00:00:00" is written, and it reads back as
    // DayZero at midnight. Two-digit years lose the century, which FullYear's window restores on
    // reading.
    const bool noDate = Value.date() == DayZero();
    const bool noTime = Value.time() == QTime(0, 0);
    QString text;
    if (noDate)
        text = Value.time().toString(QStringLiteral("hh:mm:ss"));
    else if (noTime)
        text = Value.date().toString(QStringLiteral("MMddyy"));
    else
        text = Value.toString(QStringLiteral("MMddyy hh:mm:ss"));
    SetAttr(Name, text);
}
