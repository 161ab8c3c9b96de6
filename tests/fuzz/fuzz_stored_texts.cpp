// The stored texts on any bytes: deciphering keeps the length and undoes enciphering,
// and the texts read from the deciphered bytes are valid text, one a line, that give the
// bytes back when they were valid UTF-8.

#include "StoredTexts.h"
#include "TextCipher.h"
#include "check.h"

#include <QString>

namespace {

void checkTexts(QByteArrayView bytes)
{
    const QStringList texts = StoredTexts::parse(bytes);
    const qsizetype lines = bytes.count('\n');
    const bool endsWithNewline = !bytes.isEmpty() && bytes.back() == '\n';
    FUZZ_CHECK(texts.size() == lines + 1 - (endsWithNewline || bytes.isEmpty() ? 1 : 0));
    for (const QString &text : texts) {
        FUZZ_CHECK(!text.contains(QLatin1Char('\n')));
        FUZZ_CHECK(QStringView(text).isValidUtf16());
    }
    QByteArray joined = texts.join(QLatin1Char('\n')).toUtf8();
    if (endsWithNewline)
        joined += '\n';
    // Bytes that are not UTF-8 become replacement characters; whole UTF-8 comes back.
    if (QString::fromUtf8(bytes).toUtf8() == bytes)
        FUZZ_CHECK(joined == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArray plain = textcipher::decipher(input);
    FUZZ_CHECK(plain.size() == input.size());
    FUZZ_CHECK(textcipher::encipher(plain) == input);
    FUZZ_CHECK(textcipher::decipher(textcipher::encipher(input)) == input);
    checkTexts(plain);
    checkTexts(input);
    return 0;
}
