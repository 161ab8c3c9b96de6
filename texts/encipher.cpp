// Build tool: reads the stored texts (one quoted text a line) and writes them
// enciphered, one text a line, for the program's resources.
//
//   zembrot-encipher <texts.txt> <out.bin>

#include "TextCipher.h"

#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <texts.txt> <out.bin>\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    QByteArray plain;
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QByteArray line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.size() < 2 || !line.startsWith('"') || !line.endsWith('"')) {
            std::fprintf(stderr, "%s:%d: a text must stand between double quotes\n", argv[1],
                         lineNumber);
            return 1;
        }
        plain += line.mid(1, line.size() - 2) + '\n';
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(textcipher::encipher(plain)) != plain.size()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
