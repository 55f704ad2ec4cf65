/*
 * Finds the language file, reads it whole and splits its text into lines, returning them with the
 * path that was used. The bytes are taken as UTF-8, or as Latin-1 when they are not valid UTF-8. A
 * file that cannot be found, opened or read ends in a TFileError.
 */
#include "language_file.h"

#include "core/files.h"

#include <QFile>
#include <QStringDecoder>

QStringList SplitLanguageLines(const QByteArray& bytes) {
    // Stateless, so a broken sequence at the very end counts as an error too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // Latin-1 gives every byte a character, so this second decoding of the whole text cannot fail.
    if (utf8.hasError()) text = QString::fromLatin1(bytes);

    QStringList lines;
    qsizetype start = 0, n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        lines << text.mid(start, end - start);
        // CR LF is one line end: "A\r\nB" gives two lines, not three.
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ++end;
        start = end + 1;
    }
    return lines;
}

TLanguageFile ReadLanguageFile() {
    const char* name = "Portugue.txt";
    std::filesystem::path found = FindDataFile(name);
    if (found.empty())
        throw TFileError(std::string("Cannot open language file \"") + name +
                         "\": no such file in the current directory or the program's data "
                         "directory");
    QFile file(QFile::decodeName(found.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        throw TFileError("Cannot open language file \"" + found.string() +
                         "\": " + file.errorString().toStdString());
    QByteArray bytes = file.readAll();
    // readAll can return partial data after an error, so only this test tells.
    if (file.error() != QFileDevice::NoError)
        throw TFileError("Cannot read language file \"" + found.string() +
                         "\": " + file.errorString().toStdString());
    return {found, SplitLanguageLines(bytes)};
}
