#pragma once

// The writer of the XML document's text form (see xXML.h; SaveToFile, SaveToStream and SaveToData of
// TxmlNode).

#include <QString>

class TStrAttrHash;

// Escapes '"', '&', '<' and '>' for a value in the text.
QString XmlEscape(const QString& S);
// Appends the attributes as the text form writes them: name="escaped value", separated by one space; in a
// value, control characters and blanks at either end are written as character references ("&#10;").
void AppendAttributes(QString& Out, const TStrAttrHash& Attributes);
// How an attribute's name is written before its quoted value: Name + "=", or a form that reads back as Name
// where that one does not (a name holding "=").
QString AttributeForm(const QString& Name);
