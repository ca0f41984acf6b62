#include "ui/dialogs/SpTBXDialogs.h"

#include "foundation/Exceptions.h"
#include "foundation/MetaTypes.h"
#include "foundation/xLang2009.h"
#include "platform/ModalRunner.h"
#include "platform/Pictures.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <array>
#include <memory>

namespace {

struct ButtonEntry {
    TMsgDlgBtn Button;
    const char* Name; // the default caption; "btn" + Name is its message index
    TModalResult Result;
};

// The buttons in the order a dialog shows them.
// clang-format off
constexpr std::array<ButtonEntry, 12> ButtonTable{{
    {mbYes, "Yes", mrYes},
    {mbNo, "No", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel},
    {mbAbort, "Abort", mrAbort},
    {mbRetry, "Retry", mrRetry},
    {mbIgnore, "Ignore", mrIgnore},
    {mbAll, "All", mrAll},
    {mbNoToAll, "No to All", mrNoToAll},
    {mbYesToAll, "Yes to All", mrYesToAll},
    {mbHelp, "Help", mrNone},
    {mbClose, "Close", mrClose},
}};
// clang-format on

const char* const KindPictures[] = {":/images/msg_warning.svg", ":/images/msg_error.svg",
                                    ":/images/msg_information.svg", ":/images/msg_confirmation.svg"};

const char* const ResultProperty = "ModalResult";

constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonGap = 10;
// The least room between a widened box's edge and its row of buttons: the picture's left edge.
constexpr int ButtonMargin = 24;
constexpr int PictureSize = 64;

// The message's text in the current language: its translation, else Default, else MsgIndex.
QString LangText(const QString& MsgIndex, const QString& Default) {
    if (TLang* lang = ProgramLang()) return lang->GetMessageW(MsgIndex, Default);
    return Default.isEmpty() ? MsgIndex : Default;
}

// The largest width or precision that one placeholder may ask for. It does not bound the text: a format
// may repeat a placeholder, and an index may read one argument any number of times.
constexpr int MaxFieldSize = 4096;
// The longest text a format may make, so that a bad language file cannot make one of megabytes; a
// longer one is refused, and the message falls back to the program's own text.
constexpr qsizetype MaxMessageSize = 65536;

} // namespace

// Formatting ------------------------------------------------------------------------------------------

namespace {

class Formatter {
public:
    Formatter(const QString& format, const QVariantList& args) : FFormat(format), FArgs(args) {}

    std::optional<QString> Run() {
        QString out;
        while (FPos < FFormat.size()) {
            const QChar c = FFormat[FPos++];
            if (c != u'%')
                out += c;
            else if (!Placeholder(out))
                return std::nullopt;
            if (out.size() > MaxMessageSize) return std::nullopt;
        }
        return out;
    }

private:
    bool AtEnd() const { return FPos >= FFormat.size(); }
    QChar Peek() const { return FFormat[FPos]; }

    // A width, precision or index: digits, or "*" for the next argument; false when the format is broken.
    bool Number(int& value) {
        if (AtEnd()) return false;
        if (Peek() == u'*') {
            ++FPos;
            if (FArg >= FArgs.size() || !IsInteger(FArgs[FArg])) return false;
            const qlonglong v = FArgs[FArg++].toLongLong();
            if (v < 0 || v > MaxFieldSize) return false;
            value = static_cast<int>(v);
            return true;
        }
        if (!Peek().isDigit()) return false;
        value = 0;
        while (!AtEnd() && Peek().isDigit()) {
            value = value * 10 + Peek().digitValue();
            ++FPos;
            if (value > MaxFieldSize) return false;
        }
        return true;
    }

    // Integers and characters, which the format takes as their codes.
    static bool IsInteger(const QVariant& v) {
        const int id = v.metaType().id();
        return IsIntegerType(v.metaType()) || id == QMetaType::Char || id == QMetaType::SChar ||
               id == QMetaType::UChar;
    }

    static bool IsFloat(const QVariant& v) {
        const int id = v.metaType().id();
        return id == QMetaType::Double || id == QMetaType::Float;
    }

    static bool IsUnsigned(const QVariant& v) {
        const int id = v.metaType().id();
        return id == QMetaType::UInt || id == QMetaType::ULongLong || id == QMetaType::ULong ||
               id == QMetaType::UShort || id == QMetaType::UChar;
    }

    // One placeholder after its "%"; the text it makes is appended to out.
    bool Placeholder(QString& out) {
        if (AtEnd()) return false;
        if (Peek() == u'%') {
            ++FPos;
            out += u'%';
            return true;
        }
        // An index ("%1:s") sets the argument that this and the following placeholders read.
        const qsizetype start = FPos;
        const qsizetype startArg = FArg;
        int index = 0;
        if (Number(index) && !AtEnd() && Peek() == u':') {
            ++FPos;
            FArg = index;
        } else {
            FPos = start;
            FArg = startArg;
        }
        bool left = false;
        if (!AtEnd() && Peek() == u'-') {
            left = true;
            ++FPos;
        }
        int width = -1;
        if (!AtEnd() && (Peek().isDigit() || Peek() == u'*') && !Number(width)) return false;
        int precision = -1;
        if (!AtEnd() && Peek() == u'.') {
            ++FPos;
            if (!Number(precision)) return false;
        }
        if (AtEnd() || FArg >= FArgs.size()) return false;
        const QChar kind = Peek().toLower();
        ++FPos;
        std::optional<QString> text = Convert(kind, FArgs[FArg++], precision);
        if (!text) return false;
        if (width > text->size()) {
            const QString pad(width - text->size(), u' ');
            *text = left ? *text + pad : pad + *text;
        }
        out += *text;
        return true;
    }

    static QString Digits(QString digits, int precision) {
        if (precision > digits.size()) digits = QString(precision - digits.size(), u'0') + digits;
        return digits;
    }

    // "1.5e+05" in the form the program shows: a capital E, a sign and three exponent digits at least.
    static QString Exponent(const QString& number) {
        const qsizetype e = number.indexOf(u'e');
        if (e < 0) return number;
        QString exponent = number.mid(e + 1);
        const QChar sign = exponent.startsWith(u'-') ? u'-' : u'+';
        if (exponent.startsWith(u'-') || exponent.startsWith(u'+')) exponent.remove(0, 1);
        return number.left(e) + u'E' + sign + Digits(exponent, 3);
    }

    static std::optional<QString> Convert(QChar kind, const QVariant& arg, int precision) {
        switch (kind.unicode()) {
        case 'd':
        case 'u':
        case 'x': {
            if (!IsInteger(arg)) return std::nullopt;
            if (kind == u'x' || kind == u'u') {
                quint64 v = arg.toULongLong();
                if (!IsUnsigned(arg)) {
                    const qlonglong s = arg.toLongLong();
                    // A negative 32-bit value reads as the 32-bit unsigned value of the same bits.
                    v = (s < 0 && s >= INT32_MIN) ? quint64(quint32(qint32(s))) : quint64(s);
                }
                return Digits(QString::number(v, kind == u'x' ? 16 : 10).toUpper(), precision);
            }
            if (IsUnsigned(arg)) return Digits(QString::number(arg.toULongLong()), precision);
            const qlonglong v = arg.toLongLong();
            const QString digits = Digits(QString::number(v < 0 ? -quint64(v) : quint64(v)), precision);
            return v < 0 ? u'-' + digits : digits;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            if (!IsInteger(arg) && !IsFloat(arg)) return std::nullopt;
            const double v = arg.toDouble();
            if (kind == u'e')
                return Exponent(QString::number(v, 'e', qMax(0, (precision < 0 ? 15 : precision) - 1)));
            if (kind == u'g')
                return Exponent(QString::number(v, 'g', precision < 0 ? 15 : qMax(1, precision)));
            if (kind == u'f') return QString::number(v, 'f', precision < 0 ? 2 : precision);
            QLocale grouped(QLocale::C);
            grouped.setNumberOptions(QLocale::DefaultNumberOptions);
            return grouped.toString(v, 'f', precision < 0 ? 2 : precision);
        }
        case 'p':
            if (!IsInteger(arg)) return std::nullopt;
            return Digits(QString::number(arg.toULongLong(), 16).toUpper(), 2 * int(sizeof(void*)));
        case 's': {
            if (!arg.isValid() || !arg.canConvert<QString>()) return std::nullopt;
            QString text = arg.toString();
            if (precision >= 0 && precision < text.size()) text.truncate(precision);
            return text;
        }
        default:
            return std::nullopt;
        }
    }

    const QString& FFormat;
    const QVariantList& FArgs;
    qsizetype FPos = 0;
    qsizetype FArg = 0;
};

} // namespace

std::optional<QString> FormatMessage(const QString& Format, const QVariantList& Args) {
    return Formatter(Format, Args).Run();
}

// The dialog ------------------------------------------------------------------------------------------

TSpTBXDialog::TSpTBXDialog(QWidget* parent) : TCommonDialog(parent) {
    setWindowTitle(QStringLiteral("Warning"));
    SetClientSize(307, 142);
    imgType = new QLabel(this);
    imgType->setObjectName(QStringLiteral("imgType"));
    imgType->setGeometry(24, 28, PictureSize, PictureSize);
    lbMessage = new QLabel(this);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setGeometry(100, 28, 190, 64);
    lbMessage->setWordWrap(true);
    lbMessage->setTextFormat(Qt::PlainText);
    lbMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FormCreate();
}

void TSpTBXDialog::FormCreate() {
    setWindowTitle(QGuiApplication::applicationDisplayName());
}

TModalResult TSpTBXDialog::ResultOf(const QPushButton* button) {
    return button ? button->property(ResultProperty).toInt() : mrNone;
}

void TSpTBXDialog::Prepare(const QString& Msg, TMsgDlgButtons Buttons, TMsgDlgType DlgType) {
    const auto kind = static_cast<std::size_t>(DlgType);
    Assert(kind < std::size(KindPictures), QStringLiteral("Message dialog type without a picture"),
           "SpTBXDialogs");
    lbMessage->setText(Msg);
    imgType->setPixmap(Pictures::Render(QString::fromLatin1(KindPictures[kind]),
                                        QSize(PictureSize, PictureSize), devicePixelRatioF()));

    QPushButton* focused = nullptr;
    for (const ButtonEntry& entry : ButtonTable) {
        if (!Buttons.testFlag(entry.Button)) continue;
        const QString name = QString::fromLatin1(entry.Name);
        auto* button = new QPushButton(LangText(QStringLiteral("btn") + name, name), this);
        button->setObjectName(QStringLiteral("btn") + name);
        button->setProperty(ResultProperty, entry.Result);
        // Escape chooses Cancel when the dialog has it, else No.
        if (entry.Result == mrCancel || (entry.Result == mrNo && !Buttons.testFlag(mbCancel)))
            FCancelButton = button;
        if (entry.Result == mrOk || entry.Result == mrYes) {
            button->setDefault(true);
            focused = button;
        }
        const TModalResult result = entry.Result;
        connect(button, &QPushButton::clicked, this, [this, result] {
            if (result != mrNone) done(result);
        });
        FButtons << button;
    }

    // A row wider than the box widens it, so that every button shows whole.
    const int n = int(FButtons.size());
    const int rowWidth = ButtonWidth * n + ButtonGap * (n - 1);
    if (rowWidth + 2 * ButtonMargin > width()) SetClientSize(rowWidth + 2 * ButtonMargin, height());
    int left = (width() - rowWidth) / 2;
    for (QPushButton* button : FButtons) {
        button->setGeometry(left, height() - 35, ButtonWidth, ButtonHeight);
        left += ButtonWidth + ButtonGap;
    }
    if (focused) focused->setFocus();
}

TModalResult TSpTBXDialog::MessageDlg(const QString& Msg, TMsgDlgButtons Buttons, TMsgDlgType DlgType) {
    Prepare(Msg, Buttons, DlgType);
    return ModalRunner::Exec(*this);
}

void TSpTBXDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Only a cancel button answers Escape; a dialog without one stays open.
        if (FCancelButton) FCancelButton->click();
        event->accept();
        return;
    }
    TCommonDialog::keyPressEvent(event);
}

void TSpTBXDialog::reject() {
    done(mrCancel);
}

// The routines ----------------------------------------------------------------------------------------

void ShowMsg(const QString& MsgIndex, const QString& Default, TMsgDlgType DlgType) {
    auto dialog = std::make_unique<TSpTBXDialog>();
    dialog->MessageDlg(LangText(MsgIndex, Default), mbOK, DlgType);
}

TModalResult MsgDlgFmt(const QString& MsgIndex, const QString& Default, const QVariantList& Args,
                       TMsgDlgButtons Buttons, TMsgDlgType DlgType) {
    QString text = LangText(MsgIndex, Default);
    if (!Args.isEmpty()) {
        // A translation that does not fit the arguments gives way to the program's own text; when that
        // fails too the message is shown unfilled rather than not at all.
        if (std::optional<QString> filled = FormatMessage(text, Args))
            text = *filled;
        else if (std::optional<QString> own = FormatMessage(Default, Args); own && !Default.isEmpty())
            text = *own;
    }
    auto dialog = std::make_unique<TSpTBXDialog>();
    return dialog->MessageDlg(text, Buttons, DlgType);
}

TModalResult MsgDlg(const QString& Text, TMsgDlgButtons Buttons, TMsgDlgType DlgType) {
    return MsgDlgFmt(Text, Text, QVariantList(), Buttons, DlgType);
}
