/*
 * Colours assembler source in a text document, one line at a time. A scanner walks the line from
 * left to right, hands each string, hash directive and word to a method of its own, and resumes at
 * the index that method returns. Two flags, label seen and statement seen, decide whether a word
 * is taken as a label, as a mnemonic or directive, or as an operand. Between lines only one fact
 * is carried: whether a block comment is still open, which the scan takes and updates by reference
 * and the highlighter keeps as the block's state.
 */
#include "source_highlighter.h"

#include "list_box.h" // ReferenceLines

#include <QColor>
#include <algorithm>

namespace {

// Block states: a line that ends inside a "/*" comment.
enum : int { PlainState = 0, CommentState = 1 };

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('.');
}

// The comparison is case-sensitive, so the word must already be in upper case, as Word makes it.
bool IsDirective(const QString& word) {
    for (const char* directive : {"ORG", "DB", "DW", "DS", "END", "EQU", "BEGIN"})
        if (word == QLatin1String(directive)) return true;
    return false;
}

// What the assembler reads as a number: digits first (10, 0FFH, 1010B,
// 0x20), a "$" before hexadecimal digits, or hexadecimal digits with an H
// (the word is upper case).
bool IsNumber(const QString& word) {
    if (word.isEmpty()) return false;
    if (word[0].isDigit()) return true;
    if (word[0] == QLatin1Char('$')) return word.size() > 1;
    // The length test keeps a lone H, the register, from passing as a number with no digits.
    if (word.size() < 2 || !word.endsWith(QLatin1Char('H'))) return false;
    return std::all_of(word.begin(), word.end() - 1, [](QChar c) {
        return c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
}

// Good for one line and one call of Spans: the flags are not reset and the result is moved out. It
// holds references, so the line and the mnemonics must outlive it.
class TSpanner {
  public:
    TSpanner(const QString& line, const QSet<QString>& mnemonics)
        : Line(line), Mnemonics(mnemonics) {}

    std::vector<TSourceSpan> Spans(bool& inComment) {
        int i = 0;
        const int n = int(Line.size());
        while (i < n) {
            if (inComment) {
                int end = int(Line.indexOf(QLatin1String("*/"), i));
                int stop = end < 0 ? n : end + 2;
                Add(i, stop - i, TSourceSpanKind::Comment);
                inComment = end < 0;
                i = stop;
                continue;
            }
            QChar c = Line[i];
            if (c == QLatin1Char(';') || Line.mid(i, 2) == QLatin1String("//")) {
                Add(i, n - i, TSourceSpanKind::Comment);
                break;
            }
            if (Line.mid(i, 2) == QLatin1String("/*")) {
                inComment = true;
                Add(i, 2, TSourceSpanKind::Comment);
                i += 2;
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                i = String(i);
                continue;
            }
            if (c == QLatin1Char('#') && !SawStatement) {
                i = Hash(i);
                continue;
            }
            if (IsWordChar(c)) {
                i = Word(i);
                continue;
            }
            ++i;
        }
        MergeComments();
        return std::move(Result);
    }

  private:
    void Add(int start, int length, TSourceSpanKind kind) {
        if (length > 0) Result.push_back({start, length, kind});
    }

    // A quoted string, a doubled quote standing for one; an unclosed one
    // runs to the end of the line.
    int String(int i) {
        const QChar quote = Line[i];
        int j = i + 1;
        while (j < Line.size()) {
            if (Line[j] == quote) {
                // For 'IT''S' the quotes at 3 and 4 are skipped as a pair and the one at 6 closes,
                // giving one span of 7 characters.
                if (j + 1 < Line.size() && Line[j + 1] == quote) {
                    j += 2;
                    continue;
                }
                ++j;
                break;
            }
            ++j;
        }
        Add(i, j - i, TSourceSpanKind::String);
        SawStatement = true;
        return j;
    }

    // "#ORG", "# DB": a directive of the simulator dialect.
    int Hash(int i) {
        int j = i + 1;
        while (j < Line.size() && (Line[j] == QLatin1Char(' ') || Line[j] == QLatin1Char('\t')))
            ++j;
        int end = j;
        while (end < Line.size() && IsWordChar(Line[end]))
            ++end;
        // The span takes in the hash and the blanks after it, and the word is not checked against
        // the directive list.
        Add(i, end - i, TSourceSpanKind::Directive);
        SawStatement = true;
        return end;
    }

    // "LOOP: MVI A,10" gives a label, a mnemonic, nothing for A, and a number. The order of the
    // tests matters: a label leaves SawStatement false, so the next word can still be the mnemonic
    // or directive.
    int Word(int i) {
        int end = i;
        while (end < Line.size() && IsWordChar(Line[end]))
            ++end;
        const QString word = Line.mid(i, end - i).toUpper();
        int after = end;
        while (after < Line.size() &&
               (Line[after] == QLatin1Char(' ') || Line[after] == QLatin1Char('\t')))
            ++after;
        if (!SawStatement && !SawLabel && after < Line.size() && Line[after] == QLatin1Char(':')) {
            Add(i, end - i, TSourceSpanKind::Label);
            SawLabel = true;
            return after + 1;
        }
        // Returning end rather than passing over EQU lets the next call colour EQU itself as a
        // directive.
        if (!SawStatement && !SawLabel && IsEquAfter(after)) {
            Add(i, end - i, TSourceSpanKind::Label);
            SawLabel = true;
            return end;
        }
        if (!SawStatement) {
            // Set even when the word is unknown, so a later word on the line is not taken for a
            // mnemonic.
            SawStatement = true;
            if (Mnemonics.contains(word)) {
                Add(i, end - i, TSourceSpanKind::Mnemonic);
                return end;
            }
            if (IsDirective(word)) {
                Add(i, end - i, TSourceSpanKind::Directive);
                return end;
            }
        }
        if (IsNumber(word)) Add(i, end - i, TSourceSpanKind::Number);
        return end;
    }

    // "name EQU value": the name is a label of its kind.
    bool IsEquAfter(int at) const {
        if (Line.mid(at, 3).toUpper() != QLatin1String("EQU")) return false;
        // The character after EQU must end the word, so "X EQUAL" does not make X a label.
        return at + 3 >= Line.size() || !IsWordChar(Line[at + 3]);
    }

    // A "/*" comment that meets a line comment is one span.
    void MergeComments() {
        std::vector<TSourceSpan> merged;
        for (const TSourceSpan& s : Result) {
            if (!merged.empty() && s.Kind == TSourceSpanKind::Comment &&
                merged.back().Kind == TSourceSpanKind::Comment &&
                merged.back().Start + merged.back().Length == s.Start) {
                merged.back().Length += s.Length;
                continue;
            }
            merged.push_back(s);
        }
        Result = std::move(merged);
    }

    const QString& Line;
    const QSet<QString>& Mnemonics;
    std::vector<TSourceSpan> Result;
    bool SawLabel = false;
    bool SawStatement = false;
};

QTextCharFormat Coloured(QColor colour, bool bold = false, bool italic = false) {
    QTextCharFormat f;
    f.setForeground(colour);
    if (bold) f.setFontWeight(QFont::Bold);
    f.setFontItalic(italic);
    return f;
}

} // namespace

std::vector<TSourceSpan> SourceSpans(const QString& line, bool& inComment,
                                     const QSet<QString>& mnemonics) {
    return TSpanner(line, mnemonics).Spans(inComment);
}

QSet<QString> ReferenceMnemonics() {
    QSet<QString> words;
    for (const QString& line : ReferenceLines()) {
        // The mnemonic is the text before the first space. A line that starts with a space yields
        // an empty word and is skipped, and the set absorbs repeats.
        QString word = line.section(QLatin1Char(' '), 0, 0).trimmed().toUpper();
        if (!word.isEmpty()) words.insert(word);
    }
    return words;
}

TSourceHighlighter::TSourceHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document), Mnemonics(ReferenceMnemonics()) {
    Formats[int(TSourceSpanKind::Mnemonic)] = Coloured(QColor(0, 0, 160), true);
    Formats[int(TSourceSpanKind::Directive)] = Coloured(QColor(128, 0, 128), true);
    Formats[int(TSourceSpanKind::Number)] = Coloured(QColor(160, 80, 0));
    Formats[int(TSourceSpanKind::Label)] = Coloured(QColor(0, 110, 0), true);
    Formats[int(TSourceSpanKind::String)] = Coloured(QColor(0, 120, 120));
    Formats[int(TSourceSpanKind::Comment)] = Coloured(QColor(110, 110, 110), false, true);
}

QTextCharFormat TSourceHighlighter::Format(TSourceSpanKind kind) const {
    return Formats[int(kind)];
}

void TSourceHighlighter::highlightBlock(const QString& text) {
    // A first line has no previous state, which Qt reports as -1, so it starts outside a comment.
    bool inComment = previousBlockState() == CommentState;
    for (const TSourceSpan& s : SourceSpans(text, inComment, Mnemonics))
        setFormat(s.Start, s.Length, Formats[int(s.Kind)]);
    // Must be set on every line: when the state changes, Qt highlights the following block again,
    // which carries an opened or closed comment down the document.
    setCurrentBlockState(inComment ? CommentState : PlainState);
}
