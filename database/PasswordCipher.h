#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// A small reversible byte cipher keyed by three integers: a start key, a multiplier key and an addend
// key. Each byte is mixed with the running key, and the running key then moves on by the enciphered
// byte, so the same keys undo it byte by byte. It only keeps a stored password from being read at a
// glance; it is no protection against anyone who has the program.
struct TCipherKeys {
    uint16_t StartKey;
    uint16_t MultKey;
    uint16_t AddKey;
};

QByteArray EncipherBytes(const QByteArray& plain, const TCipherKeys& keys);
QByteArray DecipherBytes(const QByteArray& cipher, const TCipherKeys& keys);

// The program's own password form for the server list: the UTF-8 bytes of the password enciphered with
// the program's keys, written as hexadecimal digits so the attribute stays plain text.
QString EncipherPassword(const QString& password);
// The reverse; a text that is not in that form (an older or damaged value) gives an empty password.
QString DecipherPassword(const QString& stored);
