#include "TextCipher.h"

#include <cstdint>

namespace textcipher {
namespace {

QByteArray apply(QByteArrayView in)
{
    QByteArray out(in.size(), Qt::Uninitialized);
    std::uint32_t state = 0x5A3C9E17u;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // A linear congruential step; its high byte mixes best.
        state = state * 1664525u + 1013904223u;
        out[i] = static_cast<char>(static_cast<std::uint8_t>(in[i]) ^ (state >> 24));
    }
    return out;
}

} // namespace

QByteArray encipher(QByteArrayView plain)
{
    return apply(plain);
}

QByteArray decipher(QByteArrayView enciphered)
{
    return apply(enciphered);
}

} // namespace textcipher
