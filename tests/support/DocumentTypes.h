#pragma once

#include <QByteArray>
#include <vector>

// Texts that open with a document type, for the readers of the program's XML files: some end inside it, as
// a file cut short there does, the others read whole.
struct DocumentTypeText {
    QByteArray Name;
    QByteArray Text;
    bool Whole = false;
};

// Each text with and without a declaration line before it. A whole text ends with Body, the document
// itself.
std::vector<DocumentTypeText> DocumentTypeTexts(const QByteArray& Body);

// A QtTest data table of those texts: the columns "text" (QByteArray) and "whole" (bool), a row for each.
void AddDocumentTypeRows(const QByteArray& Body);
