/*
 * Converts passwords to and from the hexadecimal text kept in the server list. EncipherBytes and
 * DecipherBytes run the same keyed byte loop in opposite directions, and the password functions
 * wrap them with UTF-8 and hex conversion under the fixed PasswordKeys.
 */
#include "database/PasswordCipher.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr TCipherKeys PasswordKeys{0x5A3C, 0x3D2B, 0x1F47};

} // namespace

QByteArray EncipherBytes(const QByteArray& plain, const TCipherKeys& keys) {
    QByteArray result(plain.size(), Qt::Uninitialized);
    uint16_t key = keys.StartKey;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // Only the high byte of the running key masks each byte: with key 0x1234 and byte 0x41 the
        // output is 0x41 ^ 0x12 = 0x53.
        const auto out = static_cast<uint8_t>(static_cast<uint8_t>(plain[i]) ^ (key >> 8));
        result[i] = static_cast<char>(out);
        key = static_cast<uint16_t>((out + key) * keys.MultKey + keys.AddKey);
    }
    return result;
}

QByteArray DecipherBytes(const QByteArray& cipher, const TCipherKeys& keys) {
    QByteArray result(cipher.size(), Qt::Uninitialized);
    uint16_t key = keys.StartKey;
    for (qsizetype i = 0; i < cipher.size(); ++i) {
        const auto in = static_cast<uint8_t>(cipher[i]);
        result[i] = static_cast<char>(in ^ (key >> 8));
        // The key moves on by the cipher byte, as in EncipherBytes, so both loops keep the same
        // running key.
        key = static_cast<uint16_t>((in + key) * keys.MultKey + keys.AddKey);
    }
    return result;
}

QString EncipherPassword(const QString& password) {
    return QString::fromLatin1(EncipherBytes(password.toUtf8(), PasswordKeys).toHex());
}

QString DecipherPassword(const QString& stored) {
    const QByteArray digits = stored.toLatin1();
    // A character outside Latin-1 becomes '?' and fails the digit check; an empty text passes and
    // gives an empty password.
    if (stored.size() % 2 != 0 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        }))
        return {};
    return QString::fromUtf8(DecipherBytes(QByteArray::fromHex(digits), PasswordKeys));
}
