#pragma once
// StoredTexts: the texts the program keeps enciphered among its resources (the
// resource file ":/zembrot/texts/stored-texts.bin", one text a line), deciphered on
// each use and read by index.
//
//   1  the provider's web address, opened by the logo and the Internet button
//   2  the message shown when ending a process raised a failure; the exit code follows
//   3  the message shown when filling the process list raised a failure
//   4  the help document's location, relative to the program's folder

#include <QString>
#include <QStringList>

namespace StoredTexts {

inline constexpr int kWebAddress = 1;
inline constexpr int kTerminationFailure = 2;
inline constexpr int kListingFailure = 3;
inline constexpr int kHelpDocument = 4;

// Every stored text, in index order; empty when the resource is missing.
QStringList all();

// The text at index; an empty text for an index that holds none.
QString text(int index);

// Splits deciphered resource bytes into the texts (UTF-8, one a line).
QStringList parse(QByteArrayView deciphered);

} // namespace StoredTexts
