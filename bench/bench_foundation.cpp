// Foundation work that once grew with the square of its input, each measured on an input of the size that
// used to freeze the program, against a floor of the same size measured in the same run. Prints
// "name: ours_ms floor_ms ratio" per figure.
//
// Usage: bench_foundation

#include "foundation/DataList.h"
#include "foundation/xXML.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The best of three runs, in milliseconds.
double Measure(const std::function<void()>& work) {
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void Report(const char* name, double ours, double floor) {
    std::printf("%s: %.1f %.1f %.1f\n", name, ours, floor, floor > 0 ? ours / floor : 0.0);
    std::fflush(stdout);
}

struct TRecord {
    QString Name;
    qint64 Size = 0;
};

void DataListAdds() {
    constexpr int count = 1'000'000;
    const double ours = Measure([] {
        TDataList<TRecord> list;
        for (int i = 0; i < count; ++i)
            list.Add()->Size = i;
    });
    const double floor = Measure([] {
        std::vector<std::unique_ptr<TRecord>> list;
        for (int i = 0; i < count; ++i) {
            list.push_back(std::make_unique<TRecord>());
            list.back()->Size = i;
        }
    });
    Report("TDataList: 1,000,000 adds (floor: vector of unique_ptr)", ours, floor);
}

// An element with the given number of children, each with a "Name" attribute.
std::unique_ptr<TxmlNode> Siblings(int count, const char* name) {
    auto root = std::make_unique<TxmlNode>(QStringLiteral("Root"));
    TxmlNode* parent = root->Add(QString::fromLatin1(name));
    for (int i = 0; i < count; ++i)
        parent->Add(QStringLiteral("Item"))->SetAttr(QStringLiteral("Name"), QStringLiteral("M%1").arg(i));
    return root;
}

void MergeSiblings() {
    constexpr int count = 16'000;
    // Two copies of an element with 16,000 children: every child of the source matches one of the target.
    double ours = 0;
    double floor = 0;
    for (const QString& attrName : {QString(), QStringLiteral("Name")}) {
        ours += Measure([&] {
            auto target = Siblings(count, "List");
            auto source = Siblings(count, "List");
            target->Merge(source.get(), attrName);
        });
        floor += Measure([&] {
            auto target = Siblings(count, "List");
            auto source = Siblings(count, "List");
            TxmlNode copy;
            copy.Assign(source.get());
        });
    }
    Report("Merge: two copies of 16,000 siblings, by attributes and by Name (floor: making and copying them)",
           ours, floor);

    // A language file with two "Messages" sections of 20,000 items; the second merged into the first.
    QByteArray text;
    for (int section = 0; section < 2; ++section) {
        text += "<Messages>";
        for (int i = 0; i < 20'000; ++i)
            text += "<Item Name=\"Msg" + QByteArray::number(i) + "\" value=\"Text number " +
                    QByteArray::number(i) + "\"/>\r\n";
        text += "</Messages>";
    }
    const double language = Measure([&] {
        TxmlParser parser;
        parser.LoadFromData(text);
        TxmlNode* root = parser.Root();
        int index = -1;
        TxmlNode* first = root->FindNode(QStringLiteral("Messages"), index);
        while (TxmlNode* next = root->FindNode(QStringLiteral("Messages"), index))
            first->Merge(next, QString());
    });
    const double reading = Measure([&] {
        TxmlParser parser;
        parser.LoadFromData(text);
    });
    std::printf("(language file of %lld bytes)\n", static_cast<long long>(text.size()));
    Report("Merge: language file, two Messages sections of 20,000 items (floor: reading the file)", language,
           reading);
}

void DecodeValues() {
    constexpr qsizetype size = 1 << 20;
    QString numbers;
    while (numbers.size() < size)
        numbers += QStringLiteral("&#999");
    QString entities;
    while (entities.size() < size)
        entities += QStringLiteral("a &amp; b &lt; c &#65; ");
    for (const auto& [name, text] :
         {std::pair{"1 MB of \"&#999\" runs", numbers}, std::pair{"1 MB of mixed entities", entities}}) {
        const double ours = Measure([&] { XmlDecode(text); });
        const double floor = Measure([&] {
            QString copy = text;
            copy.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        });
        Report(qPrintable(QStringLiteral("XmlDecode: %1 (floor: one QString::replace pass)").arg(name)), ours,
               floor);
    }
    // The same value read from a document: decoded when the node is first prepared.
    const QByteArray document = "<a v=\"" + numbers.toUtf8() + "\">" + numbers.toUtf8() + "</a>";
    const double prepared = Measure([&] {
        TxmlParser parser;
        parser.LoadFromData(document);
        parser.Root()->GetNodes(0)->GetAttr(QStringLiteral("v"));
    });
    const double read = Measure([&] {
        TxmlParser parser;
        parser.LoadFromData(document);
    });
    Report("first read of a 1 MB value and attribute of \"&#999\" runs (floor: reading the document)",
           prepared, read);
}

void StripAmpersands() {
    QString name;
    while (name.size() < 400'000)
        name += QStringLiteral("&File && Exit ");
    const double ours = Measure([&] { TxmlNode::StripAmpersands(name); });
    const double floor = Measure([&] {
        QString copy = name;
        copy.remove(u'&');
    });
    Report("StripAmpersands: a 400 KB name (floor: QString::remove)", ours, floor);
}

} // namespace

int main() {
    DataListAdds();
    MergeSiblings();
    DecodeValues();
    StripAmpersands();
    return 0;
}
