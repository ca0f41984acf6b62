#include "platform/Pictures.h"
#include "support/WidgetPicture.h"

#include <QLabel>
#include <QTest>

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void namedPictures_data();
    void namedPictures();
    void everyPictureDraws_data();
    void everyPictureDraws();
    void renderRefusesWhatItCannotDraw();
    void pageAreaAndTreePictures();
};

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
    const QPixmap pixmap = Pictures::Render(":/images/" + file, size, 2.0);
    QCOMPARE(pixmap.size(), size * 2);
    QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(size));
    const QImage image = pixmap.toImage();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0) ++drawn;
    // Something is drawn, and the picture is not a filled rectangle.
    QVERIFY(drawn > image.width() * image.height() / 10);
    QVERIFY(drawn < image.width() * image.height());
}

void TestPictures::renderRefusesWhatItCannotDraw() {
    QVERIFY(Pictures::Render(":/images/no such picture.svg", QSize(16, 16)).isNull());
    QVERIFY(Pictures::Render(":/images/dbtree.svg", QSize()).isNull());
}

void TestPictures::pageAreaAndTreePictures() {
    // As the tree and the page area show them: scaled into a white area, keeping their proportions.
    for (const auto& [name, size] : {std::pair{QStringLiteral("DBTREEIMAGE"), QSize(230, 230)},
                                     std::pair{QStringLiteral("EMPTYIMAGE"), QSize(640, 480)}}) {
        QLabel area;
        area.setStyleSheet("background: white");
        area.setAlignment(Qt::AlignCenter);
        area.setPixmap(Pictures::Render(Pictures::ResourceOf(name), size - QSize(16, 16)));
        area.resize(size);
        SaveWidgetPicture(&area, "picture_" + name.toLower());
    }
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
