#pragma once

// The writer of the XML document's text form (see xXML.h; SaveToFile, SaveToStream and SaveToData of
// TxmlNode).

#include <QString>

// Escapes '"', '&', '<' and '>' for a value in the text.
QString XmlEscape(const QString& S);
