/*
 * Checks Pictures. ResourceOf maps a picture's name to its resource path, Render draws an SVG file
 * at a given size and device pixel ratio, and RenderRecoloured changes the stops of one gradient
 * before drawing. Each test reads back pixels or sizes from the pixmap, except the last, which
 * hands two rendered widgets to SaveWidgetPicture.
 */
#include "platform/Pictures.h"
#include "support/TestFiles.h"
#include "support/WidgetPicture.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void namedPictures_data();
    void namedPictures();
    void everyPictureDraws_data();
    void everyPictureDraws();
    void renderRefusesWhatItCannotDraw();
    void recolouredGradient_data();
    void recolouredGradient();
    void pageAreaAndTreePictures();
};

// Names match whatever their letter case. A name with no picture, and the empty name, both give an
// empty path.
void TestPictures::namedPictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("resource");
    QTest::newRow("tree without databases") << "DBTREEIMAGE"
                                            << ":/images/dbtree.svg";
    QTest::newRow("page area without pages") << "EMPTYIMAGE"
                                             << ":/images/empty.svg";
    QTest::newRow("letter case ignored") << "EmptyImage"
                                         << ":/images/empty.svg";
    QTest::newRow("unknown") << "LOGOIMAGE"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPictures::namedPictures() {
    QFETCH(QString, name);
    QFETCH(QString, resource);
    QCOMPARE(Pictures::ResourceOf(name), resource);
}

// Each size is in device-independent pixels: messages at 64, help items at 16, and the logo, tree
// and page area at sizes of their own.
void TestPictures::everyPictureDraws_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    for (const char* kind : {"warning", "error", "information", "confirmation"})
        QTest::newRow(kind) << QStringLiteral("msg_%1.svg").arg(kind) << QSize(64, 64);
    for (const char* item : {"about", "contact", "web", "help", "cmdline"})
        QTest::newRow(item) << QStringLiteral("help_%1.svg").arg(item) << QSize(16, 16);
    QTest::newRow("logo") << "about_logo.svg" << QSize(243, 39);
    QTest::newRow("tree") << "dbtree.svg" << QSize(160, 160);
    QTest::newRow("page area") << "empty.svg" << QSize(400, 300);
}

void TestPictures::everyPictureDraws() {
    QFETCH(QString, file);
    QFETCH(QSize, size);
    // At ratio 2.0 the pixmap has twice the pixels each way, so 64x64 becomes 128x128, while
    // deviceIndependentSize stays 64x64.
    const QPixmap pixmap = Pictures::Render(":/images/" + file, size, 2.0);
    QCOMPARE(pixmap.size(), size * 2);
    QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(size));
    const QImage image = pixmap.toImage();
    // Pixels are counted if they have any alpha at all. For 128x128 (16384 pixels), more than 1638
    // must be drawn and fewer than 16384.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0) ++drawn;
    // Something is drawn, and the picture is not a filled rectangle.
    QVERIFY(drawn > image.width() * image.height() / 10);
    QVERIFY(drawn < image.width() * image.height());
}

void TestPictures::renderRefusesWhatItCannotDraw() {
    // A missing file and an empty size both give a null pixmap rather than a blank one.
    QVERIFY(Pictures::Render(":/images/no such picture.svg", QSize(16, 16)).isNull());
    QVERIFY(Pictures::Render(":/images/dbtree.svg", QSize()).isNull());
}

// "word" must change only its own gradient, not "words", which begins with it. "wor" begins both
// but matches neither as a whole id, so the left half stays red.
void TestPictures::recolouredGradient_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    QTest::newRow("the left gradient") << "word" << QColor(Qt::green) << QColor(Qt::blue);
    QTest::newRow("an id it begins") << "wor" << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("no such gradient") << "none" << QColor(Qt::red) << QColor(Qt::blue);
}

// Every stop of the gradient of that id (both stops of the left half) takes the new colour; every other
// colour of the picture (the right half's gradient "words") stays.
void TestPictures::recolouredGradient() {
    QFETCH(QString, id);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    QTemporaryDir dir;
    const QString file = dir.filePath("halves.svg");
    WriteTestFile(file,
                  R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">
  <defs>
    <linearGradient id="word"><stop offset="0" stop-color="#FF0000"/><stop offset="1" stop-color="#FF0000"/></linearGradient>
    <linearGradient id="words"><stop offset="0" stop-color="#0000FF"/><stop offset="1" stop-color="#0000FF"/></linearGradient>
  </defs>
  <rect x="0" y="0" width="10" height="10" fill="url(#word)"/>
  <rect x="10" y="0" width="10" height="10" fill="url(#words)"/>
</svg>)svg");
    // The recolouring function ignores the old colour and returns green for every stop it is
    // given.
    const auto green = [](const QColor&) { return QColor(Qt::green); };
    const QImage image = Pictures::RenderRecoloured(file, QSize(20, 10), 1.0, id, green).toImage();
    QCOMPARE(image.size(), QSize(20, 10));
    // x 2 and 7 lie in the left rectangle (0 to 10) and x 15 in the right one (10 to 20), all at
    // mid-height.
    QCOMPARE(image.pixelColor(2, 5), left);
    QCOMPARE(image.pixelColor(7, 5), left);
    QCOMPARE(image.pixelColor(15, 5), right);
    // A file that does not exist gives a null pixmap, whatever the id.
    QVERIFY(Pictures::RenderRecoloured(dir.filePath("missing.svg"), QSize(20, 10), 1.0, id, green).isNull());
}

void TestPictures::pageAreaAndTreePictures() {
    // As the tree and the page area show them: scaled into a white area, keeping their proportions.
    for (const auto& [name, size] : {std::pair{QStringLiteral("DBTREEIMAGE"), QSize(230, 230)},
                                     std::pair{QStringLiteral("EMPTYIMAGE"), QSize(640, 480)}}) {
        QLabel area;
        area.setStyleSheet("background: white");
        area.setAlignment(Qt::AlignCenter);
        // A 16 pixel margin: the tree's picture is drawn at 214x214 inside 230x230, and the page
        // area's at 624x464 inside 640x480.
        area.setPixmap(Pictures::Render(Pictures::ResourceOf(name), size - QSize(16, 16)));
        area.resize(size);
        // The picture's name is the lower-cased name, such as "picture_dbtreeimage".
        SaveWidgetPicture(&area, "picture_" + name.toLower());
    }
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
