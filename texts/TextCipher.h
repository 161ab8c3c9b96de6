#pragma once
// The cipher that keeps the stored texts out of plain sight in the program's
// resources. It hides, it does not protect: anyone with the program can read them.
//
// A byte-wise XOR with a fixed key stream, so enciphering and deciphering are the same
// operation: any input of any length is accepted, and the result always has the
// input's length. decipher(encipher(x)) == x for every x.

#include <QByteArray>
#include <QByteArrayView>

namespace textcipher {

QByteArray encipher(QByteArrayView plain);
QByteArray decipher(QByteArrayView enciphered);

} // namespace textcipher
