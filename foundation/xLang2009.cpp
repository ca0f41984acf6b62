#include "foundation/xLang2009.h"

#include "foundation/CharsetConv.h"
#include "foundation/TextKit.h"
#include "foundation/xFileUtil.h"
#include "foundation/xXML.h"

#include <QFileInfo>
#include <QMetaProperty>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace {

// The first "Item" child of Section whose "Name" equals Name (ampersands stripped, A to Z folded).
TxmlNode* FindItem(TxmlNode* Section, const QString& Name) {
    return Section ? Section->FindNodeByAttr(QStringLiteral("Item"), QStringLiteral("Name"), Name) : nullptr;
}

bool IsFrame(const QObject* Object) {
    const QMetaObject* meta = Object->metaObject();
    const int index = meta->indexOfClassInfo("LangFrame");
    return index >= 0 && qstrcmp(meta->classInfo(index).value(), "true") == 0;
}

// The name a window or component is found by in the file: its object name, or its class name without
// the first letter.
QString FormName(const QObject* Form) {
    if (!Form->objectName().isEmpty()) return Form->objectName();
    return QString::fromLatin1(Form->metaObject()->className()).mid(1);
}

// Splits a text into its base and its trailing run of "." and ":".
void SplitSuffix(const QString& Text, QString& Base, QString& Suffix) {
    qsizetype end = Text.size();
    while (end > 0 && (Text[end - 1] == QLatin1Char('.') || Text[end - 1] == QLatin1Char(':')))
        --end;
    Base = Text.left(end);
    Suffix = Text.mid(end);
}

// The text in the language file: decoded from the encoding its declaration names. Names outside the
// decoders' list fall back to the code pages of the character-set table.
QByteArray DecodeFileText(const QByteArray& Bytes, const QString& Encoding) {
    if (Encoding.isEmpty() || Encoding.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0)
        return Bytes;
    if (TCharsetDecoder decoder = GetCharsetDecoder(Encoding))
        return DecodeWithDecoder(Bytes, decoder).toUtf8();
    if (const TCharsetRec* row = FindCharsetByEncoding(Encoding))
        return AnsiToWideCharset(Bytes, row->Charset).toUtf8();
    return Bytes;
}

const std::unique_ptr<TLang>* GProgramLangSlot = nullptr;

} // namespace

QString ExpandLineBreaks(const QString& S) {
    return ReplaceStr(ReplaceStr(S, QStringLiteral("/n"), QStringLiteral("\r\n")), QStringLiteral("\\n"),
                      QStringLiteral("\r\n"));
}

std::uint8_t EncodingToCharset(const QString& Encoding) {
    const TCharsetRec* row = Encoding.isEmpty() ? nullptr : FindCharsetByEncoding(Encoding);
    return row ? row->Charset : 1;
}

TLang* ProgramLang() {
    return GProgramLangSlot ? GProgramLangSlot->get() : nullptr;
}

void SetProgramLangSlot(const std::unique_ptr<TLang>* Slot) {
    GProgramLangSlot = Slot;
}

TLang::TLang(const QString& LangPath) : LangPath(LangPath) {}

TLang::~TLang() = default;

// The file of a language: "<Language>.XML", or "<Language>.xml" where file names differ by case and
// only that one exists. Empty when there is neither.
QString TLang::LanguageFile(const QString& Language) const {
    for (const QString& extension : {QStringLiteral(".XML"), QStringLiteral(".xml")}) {
        const QString fileName = LangPath + Language + extension;
        if (QFileInfo(fileName).isFile()) return fileName;
    }
    return QString();
}

void TLang::SetLanguage(const QString& Value) {
    if (Value == FLanguage) return;
    FLanguage = LanguageFile(Value).isEmpty() ? QStringLiteral("English") : Value;
    FHash.Clear();
    Msg = nullptr;
    Common = nullptr;
    LangXML.reset();
    FCharset = 0;
    Encoding.clear();
    const QString fileName = LanguageFile(FLanguage);
    if (!fileName.isEmpty()) LoadFile(fileName);
    if (!LangXML) return;
    Common = LangXML->FindNode(QStringLiteral("Common"));
    int index = -1;
    Msg = LangXML->FindNode(QStringLiteral("Messages"), index);
    // Later "Messages" sections are merged into the first, so an index is found in the first section
    // that holds it.
    if (Msg)
        while (TxmlNode* section = LangXML->FindNode(QStringLiteral("Messages"), index))
            Msg->Merge(section, QString());
}

void TLang::LoadFile(const QString& FileName) {
    QByteArray bytes;
    QString error;
    if (ReadRegularFile(FileName, bytes, error) != TReadFileResult::Read) return;
    // The declaration is read first; the texts are then read again in the encoding it names, unless a
    // byte-order mark says how the text is written (UTF-16 or UTF-8), whatever the declaration names.
    bool hadMark = false;
    const QByteArray unmarked = TextKit::Utf8WithoutByteOrderMark(bytes, &hadMark);
    TxmlParser declaration;
    declaration.LoadFromData(unmarked);
    const QString encoding = declaration.Encoding();
    const QByteArray text = hadMark ? unmarked : DecodeFileText(bytes, encoding);
    if (text == unmarked) {
        // Nothing to decode (UTF-8, or a mark): the first reading is the whole file already.
        LangXML = declaration.TakeRoot();
    } else {
        TxmlParser parser;
        parser.LoadFromData(text);
        LangXML = parser.TakeRoot();
    }
    Encoding = encoding;
    FCharset = EncodingToCharset(encoding);
}

bool TLang::FindMessage(const QString& MsgIndex, QString& Text) {
    Text = FHash.Get(MsgIndex);
    if (!Text.isEmpty()) return true;
    if (TxmlNode* item = FindItem(Msg, MsgIndex)) {
        Text = ExpandLineBreaks(item->GetAttr(QStringLiteral("value")));
        FHash.Add(MsgIndex, Text);
        return true;
    }
    return false;
}

QString TLang::GetMessage(const QString& MsgIndex, const QString& Default) {
    QString text;
    if (FindMessage(MsgIndex, text)) return text;
    text = ExpandLineBreaks(Default.isEmpty() ? MsgIndex : Default);
    FHash.Add(MsgIndex, text);
    return text;
}

// A message not in the file is not cached here, so a later GetMessage of the index still gets its own
// default.
QString TLang::GetMessageW(const QString& MsgIndex, const QString& Default) {
    QString text;
    if (FindMessage(MsgIndex, text)) return text;
    return Default.isEmpty() ? MsgIndex : Default;
}

void TLang::Translate(QObject* Form, TxmlNode* Node) {
    QSet<TxmlNode*> applying;
    TranslateForm(Form, Node, applying);
}

// Applying holds the "Form" elements of the current chain of "Source" attributes, so that a chain
// leading back to one of them ends there.
void TLang::TranslateForm(QObject* Form, TxmlNode* Node, QSet<TxmlNode*>& Applying) {
    if (!LangXML || !Form) return;
    TxmlNode* forms = LangXML->FindNode(QStringLiteral("Forms"));
    if (!forms) forms = LangXML->Add(QStringLiteral("Forms"));
    if (!Node) Node = forms->FindNodeByAttr(QStringLiteral("Form"), QStringLiteral("Name"), FormName(Form));
    if (!Node || Applying.contains(Node)) return;
    Applying.insert(Node);

    const QString source = Node->GetAttr(QStringLiteral("Source"));
    if (!source.isEmpty())
        if (TxmlNode* sourceNode =
                forms->FindNodeByAttr(QStringLiteral("Form"), QStringLiteral("Name"), source))
            TranslateForm(Form, sourceNode, Applying);

    const QString caption = Node->GetAttr(QStringLiteral("Caption"));
    auto* window = qobject_cast<QWidget*>(Form);
    if (!caption.isEmpty() && window && window->isWindow()) window->setWindowTitle(caption);

    TranslateChildren(Form, Node);
}

// The objects a window holds, in the order they were made; a frame takes its own "Form" element and
// what it holds is translated with it.
void TLang::TranslateChildren(QObject* Parent, TxmlNode* Node) {
    for (QObject* child : Parent->children()) {
        if (IsFrame(child)) {
            Translate(child, nullptr);
            continue;
        }
        TranslateCmp(child, Node);
        TranslateChildren(child, Node);
    }
}

void TLang::TranslateCmp(QObject* Comp, TxmlNode* Node) {
    TxmlNode* control =
        Node && !Comp->objectName().isEmpty()
            ? Node->FindNodeByAttr(QStringLiteral("Control"), QStringLiteral("Name"), Comp->objectName())
            : nullptr;
    if (!control && !Common) return;

    const QMetaObject* meta = Comp->metaObject();
    std::vector<QMetaProperty> properties;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        const int type = property.metaType().id();
        if ((type != QMetaType::QString && type != QMetaType::QStringList) || !property.isWritable() ||
            SameTextAnsi(name, QStringLiteral("Name")) || SameTextAnsi(name, QStringLiteral("objectName")))
            continue;
        properties.push_back(property);
    }
    std::stable_sort(
        properties.begin(), properties.end(), [](const QMetaProperty& a, const QMetaProperty& b) {
            return QLatin1String(a.name()).compare(QLatin1String(b.name()), Qt::CaseInsensitive) < 0;
        });

    for (const QMetaProperty& property : properties) {
        const QString name = QString::fromLatin1(property.name());
        if (property.metaType().id() == QMetaType::QStringList) {
            // Lines of a list property are replaced in order by the text values of the control's children.
            QStringList lines = property.read(Comp).toStringList();
            if (!control || lines.isEmpty()) continue;
            const int n = std::min(int(lines.size()), control->Count());
            for (int i = 0; i < n; ++i)
                lines[i] = control->GetNodes(i)->GetValue();
            property.write(Comp, lines);
        } else if (control) {
            const QString text = control->GetAttr(name);
            if (!text.isEmpty()) property.write(Comp, ExpandLineBreaks(text));
        } else {
            const QString value = property.read(Comp).toString();
            if (value.isEmpty()) continue;
            QString base, suffix;
            SplitSuffix(value, base, suffix);
            if (base.isEmpty()) continue;
            if (TxmlNode* item = FindItem(Common, base))
                property.write(Comp, item->GetAttr(QStringLiteral("value")) + suffix);
        }
    }
}
