#include "platform/Skins.h"
#include "support/WidgetPicture.h"
#include "ui/wizard/xWizardBox.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

QStringList Split(const QString& Texts) {
    return Texts.isEmpty() ? QStringList() : Texts.split(u'|');
}

// A page list of 149 by 300 pixels whose entries carry their own position + 1 as object; an entry written
// with a leading "=" carries none (it only names a group).
class Box {
public:
    explicit Box(const QString& Texts) {
        FBox.resize(149, 300);
        int i = 0;
        for (const QString& text : Split(Texts)) {
            ++i;
            if (text.startsWith(u'='))
                FBox.Pages().Add(text.mid(1));
            else
                FBox.Pages().Add(text, reinterpret_cast<void*>(quintptr(i)));
        }
    }
    TxWizardBox* operator->() { return &FBox; }
    TxWizardBox& operator*() { return FBox; }

    QString Pages() const {
        QStringList texts;
        for (int i = 0; i < FBox.Pages().Count(); ++i)
            texts << FBox.Pages().Strings(i);
        return texts.join(u'|');
    }
    // The rows drawn, as they read: a page of a group without its group's name.
    QString Rows() const {
        QStringList rows;
        for (int index : FBox.Indexes()) {
            const QString& text = FBox.Pages().Strings(index);
            rows << text.mid(text.indexOf(u'\\') + 1);
        }
        return rows.join(u'|');
    }
    QString GroupRows() const {
        QStringList groups;
        for (int i = 0; i < FBox.Pages().Count(); ++i)
            if (FBox.IsGroupRow(i)) groups << FBox.Pages().Strings(i);
        return groups.join(u'|');
    }
    // Clicks at the left of the page list, Y pixels from the top.
    void ClickAt(int Y) { QTest::mouseClick(&FBox, Qt::LeftButton, {}, QPoint(30, Y)); }

private:
    TxWizardBox FBox;
};

int RowMiddle(int Row) {
    return TxWizardBox::TopMargin + TxWizardBox::RowHeight * Row + TxWizardBox::RowHeight / 2;
}

QImage PictureOf(TxWizardBox& Box) {
    return Box.Picture().toImage().convertToFormat(QImage::Format_RGB32);
}

bool RowHasColour(const QImage& Picture, int Row, const QColor& Colour) {
    const int top = TxWizardBox::TopMargin + TxWizardBox::RowHeight * Row;
    for (int y = top; y < top + TxWizardBox::RowHeight; ++y)
        for (int x = 0; x < Picture.width(); ++x)
            if (Picture.pixelColor(x, y) == Colour) return true;
    return false;
}

// The panel look as the page list's background has it.
QImage PanelPicture(const QSize& Size) {
    QPixmap panel(Size);
    QPainter painter(&panel);
    PaintPanelLook(painter, panel.rect());
    painter.end();
    return panel.toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestWizardBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void grouping_data();
    void grouping();
    void groupingRepeatedRedraws();
    void blankUntilCurrent();
    void click_data();
    void click();
    void changingRefused();
    void groupRowOfTheCurrentPage();
    void painting();
    void currentRowJoinsThePageArea();
    void followsTheSkin();
};

void TestWizardBox::initTestCase() {
    Skins::SetCurrent(Skins::DefaultName());
}

void TestWizardBox::grouping_data() {
    QTest::addColumn<QString>("entries");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("groupRows");
    // clang-format off
    QTest::newRow("group row inserted, its pages hidden") << "A|B\\x|B\\y|C" << 0 << "A|B|B\\x|B\\y|C" << 0 << "A|B|C" << "B";
    QTest::newRow("current page of a group") << "A|B\\x|B\\y|C" << 2 << "A|B|B\\x|B\\y|C" << 3 << "A|B|x|y|C" << "B";
    QTest::newRow("current after the group") << "A|B\\x|B\\y|C" << 3 << "A|B|B\\x|B\\y|C" << 4 << "A|B|C" << "B";
    QTest::newRow("owner's entry becomes the row") << "A|B|B\\x|C" << 0 << "A|B|B\\x|C" << 0 << "A|B|C" << "B";
    QTest::newRow("owner's row in other case") << "b|B\\x|B\\y" << 1 << "b|B\\x|B\\y" << 1 << "b|x|y" << "b";
    QTest::newRow("entry named as the group after it") << "B\\x|B" << 0 << "B\\x|B" << 0 << "x|B" << "";
    QTest::newRow("two groups") << "G1\\a|G1\\b|G2\\c" << 2 << "G1|G1\\a|G1\\b|G2|G2\\c" << 4 << "G1|G2|c" << "G1|G2";
    QTest::newRow("group split by a page") << "B\\x|A|B\\y" << 2 << "B|B\\x|A|B\\y" << 3 << "B|x|A|y" << "B";
    QTest::newRow("group names compare by case") << "B\\x|b\\y" << 0 << "B|B\\x|b\\y" << 1 << "B|x" << "B";
    QTest::newRow("a group row current moves on") << "A|=B|B\\x" << 1 << "A|B|B\\x" << 2 << "A|B|x" << "B";
    QTest::newRow("a page heading its group stays") << "A|B|B\\x" << 1 << "A|B|B\\x" << 1 << "A|B|x" << "B";
    QTest::newRow("no groups") << "One|Two & three" << 1 << "One|Two & three" << 1 << "One|Two & three" << "";
    // clang-format on
}

void TestWizardBox::grouping() {
    QFETCH(QString, entries);
    QFETCH(int, current);
    Box box(entries);
    box->SetPageIndex(current);
    QTEST(box.Pages(), "pages");
    QTEST(box->PageIndex(), "pageIndex");
    QTEST(box.Rows(), "rows");
    QTEST(box.GroupRows(), "groupRows");
    // Inserted group rows carry no object; the owner's entries keep theirs.
    for (int i = 0; i < box->Pages().Count(); ++i)
        QCOMPARE(box->Pages().Objects(i) == nullptr, Split(entries).indexOf(box->Pages().Strings(i)) < 0);
}

void TestWizardBox::groupingRepeatedRedraws() {
    Box box("A|B\\x|B\\y|C");
    box->SetPageIndex(0);
    box->SetPageIndex(0);
    box->resize(160, 320);
    QCOMPARE(box.Pages(), QStringLiteral("A|B|B\\x|B\\y|C"));
    QCOMPARE(box.GroupRows(), QStringLiteral("B"));
}

void TestWizardBox::blankUntilCurrent() {
    Box box("A|B");
    box->SetPageIndex(-1);
    QVERIFY(box->Indexes().isEmpty());
    QVERIFY(!RowHasColour(PictureOf(*box), 0, Qt::black));
    SaveWidgetPicture(&*box, QStringLiteral("wizardbox_blank"));

    // Back to -1, the last picture stays.
    box->SetPageIndex(1);
    const QImage drawn = PictureOf(*box);
    box->SetPageIndex(-1);
    QCOMPARE(PictureOf(*box), drawn);
}

void TestWizardBox::click_data() {
    QTest::addColumn<QString>("entries");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("newIndex"); // -2: no event
    // Rows of "A|B\x|B\y|C" with A current: A (y 16..47), B (48..79), C (80..111); pages: A, B, B\x, B\y, C.
    // clang-format off
    QTest::newRow("a page") << "A|B\\x|B\\y|C" << 0 << RowMiddle(2) << 4;
    QTest::newRow("top margin is the first row") << "A|B\\x|B\\y|C" << 3 << 3 << 0;
    QTest::newRow("group row selects its first page") << "A|B\\x|B\\y|C" << 0 << RowMiddle(1) << 2;
    QTest::newRow("the current row") << "A|B\\x|B\\y|C" << 0 << RowMiddle(0) << -2;
    QTest::newRow("below the last row") << "A|B\\x|B\\y|C" << 0 << RowMiddle(3) << -2;
    QTest::newRow("last pixel of a row") << "A|B|C" << 0 << 16 + 32 * 2 - 1 << 1;
    QTest::newRow("owner's row selects the page after it") << "A|=B|B\\x|C" << 0 << RowMiddle(1) << 2;
    QTest::newRow("a page heading its group selects itself") << "A|B|B\\x|C" << 0 << RowMiddle(1) << 1;
    // clang-format on
}

void TestWizardBox::click() {
    QFETCH(QString, entries);
    QFETCH(int, current);
    QFETCH(int, y);
    QFETCH(int, newIndex);
    Box box(entries);
    box->SetPageIndex(current);
    const int before = box->PageIndex();
    QList<QPair<int, int>> asked;
    int changes = 0;
    box->OnChanging = [&](TxWizardBox* Sender, int CurrentPage, int NewPage, bool& bAllow) {
        QCOMPARE(Sender, &*box);
        QVERIFY(bAllow);
        asked.append({CurrentPage, NewPage});
    };
    box->OnChange = [&](TxWizardBox*) {
        ++changes;
        QCOMPARE(box->PageIndex(), newIndex);
    };
    box.ClickAt(y);
    if (newIndex == -2) {
        QVERIFY(asked.isEmpty());
        QCOMPARE(changes, 0);
        QCOMPARE(box->PageIndex(), before);
    } else {
        QCOMPARE(asked, (QList<QPair<int, int>>{{before, newIndex}}));
        QCOMPARE(changes, 1);
        QCOMPARE(box->PageIndex(), newIndex);
    }
}

void TestWizardBox::changingRefused() {
    Box box("A|B|C");
    box->SetPageIndex(0);
    int changes = 0;
    box->OnChanging = [](TxWizardBox*, int, int, bool& bAllow) { bAllow = false; };
    box->OnChange = [&](TxWizardBox*) { ++changes; };
    box.ClickAt(RowMiddle(2));
    QCOMPARE(box->PageIndex(), 0);
    QCOMPARE(changes, 0);
}

void TestWizardBox::groupRowOfTheCurrentPage() {
    // Page x of B is current: clicking B asks to move from x to x, and the change follows.
    Box box("A|B\\x|B\\y|C");
    box->SetPageIndex(1);
    QCOMPARE(box->PageIndex(), 2);
    QCOMPARE(box.Rows(), QStringLiteral("A|B|x|y|C"));
    QList<QPair<int, int>> asked;
    int changes = 0;
    box->OnChanging = [&](TxWizardBox*, int CurrentPage, int NewPage, bool&) {
        asked.append({CurrentPage, NewPage});
    };
    box->OnChange = [&](TxWizardBox*) { ++changes; };
    box.ClickAt(RowMiddle(1));
    QCOMPARE(asked, (QList<QPair<int, int>>{{2, 2}}));
    QCOMPARE(changes, 1);
}

void TestWizardBox::painting() {
    Box box("Welcome|Output\\Folder|Output\\Existing files|Journal & log|Finish");
    box->setFont(QFont(box->font().family(), 8));
    box->SetPageIndex(0);
    QImage collapsed = PictureOf(*box);
    SaveWidgetPicture(&*box, QStringLiteral("wizardbox_collapsed"));

    // Rows: Welcome (current, active colour), Output (group, triangle right), Journal & log, Finish.
    QCOMPARE(box.Rows(), QStringLiteral("Welcome|Output|Journal & log|Finish"));
    QVERIFY(RowHasColour(collapsed, 0, box->ActiveFontColor()));
    QVERIFY(!RowHasColour(collapsed, 1, box->ActiveFontColor()));
    QVERIFY(RowHasColour(collapsed, 1, box->InactiveFontColor()));

    // The triangle stands 8 pixels after the group's text, pointing right: its tip lies right of its
    // base, in the text colour.
    QFont bold = box->font();
    bold.setBold(true);
    const int x = TxWizardBox::TextLeft + QFontMetrics(bold).horizontalAdvance(QStringLiteral("Output")) + 8;
    const int y = RowMiddle(1);
    QCOMPARE(collapsed.pixelColor(x + 1, y), box->InactiveFontColor());
    QCOMPARE(collapsed.pixelColor(x + 1, y - 3) == box->InactiveFontColor(), true);
    QVERIFY(collapsed.pixelColor(x - 2, y) != box->InactiveFontColor());

    // A page of the group current: its pages are listed, indented, and the triangle points down.
    box->SetPageIndex(3);
    QCOMPARE(box.Rows(), QStringLiteral("Welcome|Output|Folder|Existing files|Journal & log|Finish"));
    const QImage expanded = PictureOf(*box);
    SaveWidgetPicture(&*box, QStringLiteral("wizardbox_expanded"));
    QCOMPARE(expanded.pixelColor(x, y + 2), box->InactiveFontColor());
    QVERIFY(expanded.pixelColor(x, y - 3) != box->InactiveFontColor());
    QVERIFY(RowHasColour(expanded, 3, box->ActiveFontColor()));
    // The indented page's text starts 16 pixels further right than the others'.
    auto firstTextColumn = [&](int row) {
        for (int px = 0; px < expanded.width(); ++px)
            for (int py = RowMiddle(row) - 8; py < RowMiddle(row) + 8; ++py)
                if (expanded.pixelColor(px, py).lightness() < 128) return px;
        return -1;
    };
    // ("Folder" and "Finish" begin with the same letter; the current row's underline starts with its text.)
    QCOMPARE(firstTextColumn(2) - firstTextColumn(5), TxWizardBox::GroupIndent);
    QCOMPARE(firstTextColumn(3), TxWizardBox::TextLeft + TxWizardBox::GroupIndent);

    // Other colours for the entries are used as given.
    box->SetActiveFontColor(QColor(200, 0, 0));
    box->SetPageIndex(box->PageIndex());
    QVERIFY(RowHasColour(PictureOf(*box), 3, QColor(200, 0, 0)));
}

void TestWizardBox::currentRowJoinsThePageArea() {
    Box box("A|B|C");
    box->SetPageIndex(1);
    const QImage picture = PictureOf(*box);
    const QImage panel = PanelPicture(box->size());
    const auto isPanel = [&](int x, int y) { return picture.pixelColor(x, y) == panel.pixelColor(x, y); };
    // The current row shows the panel from 8 pixels left of its text to the right edge, one pixel short of
    // the row's top and bottom; the other rows show the button face.
    const int top = TxWizardBox::TopMargin + TxWizardBox::RowHeight;
    const int bottom = top + TxWizardBox::RowHeight - 1;
    for (int x : {TxWizardBox::TextLeft - 8, TxWizardBox::TextLeft - 1, box->width() - 2, box->width() - 1})
        QVERIFY(isPanel(x, top + 1) && isPanel(x, RowMiddle(1)) && isPanel(x, bottom - 1));
    // (The button face and the panel share the border colour at the right edge.)
    for (int x : {TxWizardBox::TextLeft - 8, TxWizardBox::TextLeft - 1, box->width() - 2}) {
        QVERIFY(!isPanel(x, top) && !isPanel(x, bottom));
        QVERIFY(!isPanel(x, RowMiddle(0)) && !isPanel(x, RowMiddle(2)));
    }
    QVERIFY(!isPanel(TxWizardBox::TextLeft - 9, RowMiddle(1)));
}

void TestWizardBox::followsTheSkin() {
    Box box("A|B");
    box->SetPageIndex(0);
    const QImage before = PictureOf(*box);
    QVERIFY(Skins::SetCurrent("Office 2007 Black"));
    // The cached picture is drawn again in the new skin at once.
    const QImage after = PictureOf(*box);
    SaveWidgetPicture(&*box, QStringLiteral("wizardbox_black_skin"));
    Skins::SetCurrent(Skins::DefaultName());
    QVERIFY(after != before);
    QCOMPARE(PictureOf(*box), before);
}

QTEST_MAIN(TestWizardBox)
#include "tst_wizardbox.moc"
