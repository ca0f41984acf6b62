#pragma once

// Shows a tree as one line, for comparing reader results in tables of cases:
// an element is its name (or '' when nameless), [name=value;...] for its attributes, =value for its
// value and {...} for its children; a comment is !--text. Values are the prepared ones; control
// characters are shown as \n, \r and \t.

#include "foundation/xXML.h"

#include <QString>

namespace xmltest {

inline QString Visible(QString s) {
    s.replace(u'\r', QStringLiteral("\\r"));
    s.replace(u'\n', QStringLiteral("\\n"));
    s.replace(u'\t', QStringLiteral("\\t"));
    return s;
}

inline QString Dump(TxmlNode* node) {
    QStringList parts;
    for (int i = 0; i < node->Count(); ++i) {
        TxmlNode* child = node->GetNodes(i);
        if (child->NodeType() == xnComment) {
            parts.append(QStringLiteral("!--") + Visible(child->Value()));
            continue;
        }
        QString text = child->Name().isEmpty() ? QStringLiteral("''") : child->Name();
        const QString value = child->Value(); // prepares the attributes too
        if (const TStrAttrHash* attr = child->Attributes()) {
            QStringList pairs;
            for (int k = 0; k < attr->Count(); ++k)
                pairs.append(attr->GetItem(k).Name + u'=' + Visible(attr->GetItem(k).Value));
            text += u'[' + pairs.join(u';') + u']';
        }
        if (!value.isEmpty()) text += u'=' + Visible(value);
        if (child->Count() > 0) text += u'{' + Dump(child) + u'}';
        parts.append(text);
    }
    return parts.join(u' ');
}

// The part of a read tree that the writer keeps, shown as Dump shows it: the writer leaves out the head
// comment, empty comments, nameless elements without anything in them, and the value of an element with
// children (which reads back as the line break before its end tag).
inline QString DumpAsWritten(TxmlNode* node) {
    QStringList parts;
    for (int i = 0; i < node->Count(); ++i) {
        TxmlNode* child = node->GetNodes(i);
        const QString value = child->Value(); // prepares the attributes too
        if (value == QLatin1String("created by Velmara XML package")) continue;
        if (child->NodeType() == xnComment && child->Count() == 0) {
            if (!value.isEmpty()) parts.append(QStringLiteral("!--") + Visible(value));
            continue;
        }
        const TStrAttrHash* attr = child->Attributes();
        if (child->Name().isEmpty() && value.isEmpty() && child->Count() == 0 && (!attr || !attr->Count()))
            continue;
        QString text = child->Name().isEmpty() ? QStringLiteral("''") : Visible(child->Name());
        if (attr && attr->Count()) {
            QStringList pairs;
            for (int k = 0; k < attr->Count(); ++k)
                pairs.append(Visible(attr->GetItem(k).Name) + u'=' + Visible(attr->GetItem(k).Value));
            text += u'[' + pairs.join(u';') + u']';
        }
        // An element whose children all go is written, and reads back, as one without children.
        if (const QString children = DumpAsWritten(child); !children.isEmpty())
            text += u'{' + children + u'}';
        else if (!value.isEmpty())
            text += u'=' + Visible(value);
        parts.append(text);
    }
    return parts.join(u' ');
}

} // namespace xmltest
