/*
 * Builds the document-type texts that the XML readers' tests are fed. A table of cases gives each
 * text a name, the text and whether it reads whole. Each case becomes two texts, bare and after an
 * XML declaration line, and the list can be laid out as a QtTest data table. Texts that read whole
 * end in the caller's Body; cut texts stop inside the document type and carry no Body.
 */
#include "support/DocumentTypes.h"

#include <QTest>

std::vector<DocumentTypeText> DocumentTypeTexts(const QByteArray& Body) {
    struct Case {
        const char* Name;
        QByteArray Text;
        bool Whole;
    };
    // clang-format off
    const Case cases[] = {
        {"cut inside a comment of the subset",           "<!DOCTYPE servers [ <!-- cut here", false},
        {"cut inside an instruction of the subset",      "<!DOCTYPE servers [ <?pi cut", false},
        {"cut inside an entity value",                   "<!DOCTYPE servers [ <!ENTITY e \"a > b", false},
        {"cut inside an open subset",                    "<!DOCTYPE servers [ <!ENTITY e \"x\">\r\n", false},
        {"cut after the subset",                         "<!DOCTYPE servers [ <!ENTITY e \"x\"> ]", false},
        {"cut inside a system id",                       "<!DOCTYPE servers SYSTEM \"servers.dtd", false},
        {"cut inside a system id holding gt",            "<!DOCTYPE servers SYSTEM \"a>b", false},
        {"cut after the name",                           "<!DOCTYPE servers", false},
        // A "-" followed by one byte and then "-->" does not end a comment: it runs on to the end.
        {"comment that runs on over the rest",           "<!DOCTYPE servers [ <!-- a-b--> ]>\r\n" + Body, false},
        {"subset holding gt, ]> and quotes",             "<!DOCTYPE servers [\r\n<!-- a > b ]> \"it's\" -->\r\n<?pi x=\"]>\" ?>\r\n"
                                                         "<!ENTITY e \"say ]> 'hi'\">\r\n<!ENTITY f '\"q\" >'>\r\n]>\r\n" + Body, true},
        {"system id holding gt",                         "<!DOCTYPE servers SYSTEM \"a>b.dtd\">\r\n" + Body, true},
        {"public and system ids holding ]>",             "<!DOCTYPE servers PUBLIC \"-//x//y]>\" 'u\"]>.dtd'>" + Body, true},
        {"empty subset",                                 "<!DOCTYPE servers []>" + Body, true},
    };
    // clang-format on
    std::vector<DocumentTypeText> texts;
    // Each case adds two texts in a row, the bare one first, so the 13 cases make 26 texts. The
    // declaration line does not change whether a text reads whole.
    for (const Case& c : cases) {
        texts.push_back({c.Name, c.Text, c.Whole});
        texts.push_back(
            {QByteArray(c.Name) + " after the declaration", "<?xml version=\"1.0\"?>\r\n" + c.Text, c.Whole});
    }
    return texts;
}

void AddDocumentTypeRows(const QByteArray& Body) {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("whole");
    // The row tag is the text's name. The two rows of a case differ because the second adds "
    // after the declaration".
    for (const DocumentTypeText& text : DocumentTypeTexts(Body))
        QTest::newRow(text.Name.constData()) << text.Text << text.Whole;
}
