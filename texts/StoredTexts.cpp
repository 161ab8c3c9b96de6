#include "StoredTexts.h"

#include "TextCipher.h"

#include <QFile>

namespace StoredTexts {

QStringList parse(QByteArrayView deciphered)
{
    QStringList texts = QString::fromUtf8(deciphered).split(QLatin1Char('\n'));
    if (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    return texts;
}

QStringList all()
{
    QFile file(QStringLiteral(":/zembrot/texts/stored-texts.bin"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(textcipher::decipher(file.readAll()));
}

QString text(int index)
{
    return all().value(index);
}

} // namespace StoredTexts
