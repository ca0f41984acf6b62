/*
 * Copies a SQLite data set into a MemTable. CopyDataSet opens the table with the source's field
 * list from FieldsOf. For each row from the current one to the end, CopyRow appends one value per
 * field by its storage class and posts the row. Texts pass through AppendText, which cuts any
 * longer than MaxTextFieldSize characters. A progress callback may ask to stop: that stop travels
 * as EProgressCancel, thrown inside the loop and caught at its end, so the rows already posted
 * remain.
 */
#include "ui/query/xMemData.h"

#include "foundation/CellText.h"

#include <vector>

EProgressCancel::EProgressCancel() : EAbort(QStringLiteral("Progress cancel")) {}

namespace {

std::vector<MemField> FieldsOf(const SqliteDataSet& src) {
    std::vector<MemField> fields;
    fields.reserve(static_cast<std::size_t>(src.FieldCount()));
    for (int i = 0; i < src.FieldCount(); ++i) {
        const SqliteField& field = src.Fields(i);
        fields.push_back(MemField{field.FieldName(), field.DeclaredType(), field.Kind()});
    }
    return fields;
}

void AppendText(MemTable& ds, std::string_view utf8) {
    // A UTF-8 text has at least as many bytes as characters: only a long one can need cutting.
    if (utf8.size() <= static_cast<std::size_t>(MaxTextFieldSize)) {
        ds.AppendText(utf8);
        return;
    }
    // The limit counts QString code units, not bytes, so a long byte string may still fit: 1500
    // bytes of two-byte characters decode to 750 units and are kept whole, uncut.
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (text.size() <= MaxTextFieldSize) {
        ds.AppendText(utf8);
        return;
    }
    const QByteArray cut = CutText(text, MaxTextFieldSize).toUtf8();
    // The true argument marks the stored value as cut.
    ds.AppendText(std::string_view(cut.constData(), static_cast<std::size_t>(cut.size())), true);
}

// Appends the source's current row and posts it.
void CopyRow(MemTable& ds, const SqliteDataSet& src) {
    for (int i = 0; i < src.FieldCount(); ++i) {
        const SqliteValue value = src.Fields(i).Value();
        switch (value.Storage) {
        case StorageClass::Integer:
            ds.AppendInteger(value.Integer);
            break;
        case StorageClass::Float:
            ds.AppendFloat(value.Float);
            break;
        case StorageClass::Text:
            AppendText(ds, value.Text);
            break;
        case StorageClass::Blob:
            // Only the storage class of a blob is kept; its bytes are not copied.
            ds.AppendBlob();
            break;
        case StorageClass::Null:
            ds.AppendNull();
            break;
        }
    }
    ds.Post();
}

} // namespace

void CopyDataSet(MemTable& Ds, SqliteDataSet* Src, const TCopyProgressEvent& ProgressEvent) {
    if (!Src || !Src->Active() || Src->FieldCount() == 0) return;
    Ds.Open(FieldsOf(*Src));
    try {
        qsizetype recNo = 0;
        for (; !Src->Eof(); Src->Next()) {
            CopyRow(Ds, *Src);
            ++recNo;
            if (ProgressEvent) {
                bool cancel = false;
                ProgressEvent(Ds, *Src, recNo, cancel);
                // The throw leaves the loop at once; the handler below ends the copy quietly,
                // while any other exception from the source or the table reaches the caller.
                if (cancel) throw EProgressCancel();
            }
        }
    } catch (const EProgressCancel&) {
        // The rows posted so far stay.
    }
}
