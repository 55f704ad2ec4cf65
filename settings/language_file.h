// The second language's texts of the settings dialog, one per line.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <filesystem>

// The lines of a text in UTF-8 or, when it is not valid UTF-8, Latin-1, so
// older 8-bit files still read. Lines end at CR, LF or CR LF; a last line
// end adds no empty line. Blanks are kept.
QStringList SplitLanguageLines(const QByteArray& bytes);

struct TLanguageFile {
    std::filesystem::path File;
    QStringList Lines;
};

// "Portugue.txt", found as every data file is. Throws TFileError when it is
// missing or cannot be read.
TLanguageFile ReadLanguageFile();
