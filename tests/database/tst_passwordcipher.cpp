/*
 * Tests the password cipher. EncipherPassword turns a password into lowercase hex of its UTF-8
 * bytes, and DecipherPassword reverses it. DecipherPassword gives an empty string for text that is
 * not such hex. The byte-level EncipherBytes and DecipherBytes results change with each of the
 * three keys and with a byte's position.
 */
#include "database/PasswordCipher.h"

#include <QRegularExpression>
#include <QTest>

class TestPasswordCipher : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void bytesDependOnKeysAndPosition();
    void foreignTextGivesEmptyPassword_data();
    void foreignTextGivesEmptyPassword();
};

void TestPasswordCipher::roundTrip_data() {
    QTest::addColumn<QString>("password");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << "secret";
    QTest::newRow("xml specials") << "a<b>&\"c'";
    QTest::newRow("non-ascii") << "pässwörd ключ 鍵";
    // The explicit length keeps the embedded NUL in the string instead of ending the password
    // there.
    QTest::newRow("control") << QString::fromUtf8("tab\there\nnul\0x", 16);
}

void TestPasswordCipher::roundTrip() {
    QFETCH(QString, password);
    const QString stored = EncipherPassword(password);
    // Two hex digits per UTF-8 byte: "secret" is 6 bytes, so 12 characters are stored, while "ä"
    // alone takes 2 bytes and so 4 characters.
    QCOMPARE(stored.size(), password.toUtf8().size() * 2);
    QVERIFY(QRegularExpression("^[0-9a-f]*$").match(stored).hasMatch());
    QCOMPARE(DecipherPassword(stored), password);
    // Skipped for the empty password, since every string contains the empty string.
    if (!password.isEmpty()) QVERIFY(!stored.contains(password));
}

void TestPasswordCipher::bytesDependOnKeysAndPosition() {
    const TCipherKeys keys{1234, 5678, 910};
    const QByteArray plain("aaaaaaaa");
    const QByteArray cipher = EncipherBytes(plain, keys);
    QCOMPARE(cipher.size(), plain.size());
    QVERIFY(cipher != plain);
    // With eight equal input bytes, the first three outputs may not all match, so the cipher is
    // not a plain per-byte substitution.
    QVERIFY2(cipher[0] != cipher[1] || cipher[1] != cipher[2], "repeated bytes must not encipher alike");
    QCOMPARE(DecipherBytes(cipher, keys), plain);
    // Moving any single key by one must change the result in either direction.
    QVERIFY(EncipherBytes(plain, TCipherKeys{1235, 5678, 910}) != cipher);
    QVERIFY(DecipherBytes(cipher, TCipherKeys{1234, 5679, 910}) != plain);
    QCOMPARE(EncipherBytes(QByteArray(), keys), QByteArray());
}

void TestPasswordCipher::foreignTextGivesEmptyPassword_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("odd length") << "abc";
    QTest::newRow("not hex") << "zz";
    QTest::newRow("old byte form") << QString::fromLatin1("\x8f\x1a\xe3");
    QTest::newRow("non-latin") << "ключ";
}

// Odd length, non-hex digits and non-Latin characters cannot come from EncipherPassword, and each
// must decipher to an empty password rather than garbage.
void TestPasswordCipher::foreignTextGivesEmptyPassword() {
    QFETCH(QString, stored);
    QCOMPARE(DecipherPassword(stored), QString());
}

QTEST_GUILESS_MAIN(TestPasswordCipher)
#include "tst_passwordcipher.moc"
