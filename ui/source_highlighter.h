// The plain syntax colours of the source window: mnemonics, directives,
// numbers, labels, strings and the assembler's three kinds of comment
// (";" and "//" to the end of the line, "/* */" across lines).
#pragma once

#include <QSet>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <vector>

class QTextDocument;

enum class TSourceSpanKind { Mnemonic, Directive, Number, Label, String, Comment };

struct TSourceSpan {
    int Start;
    int Length;
    TSourceSpanKind Kind;
    bool operator==(const TSourceSpan&) const = default;
};

// The coloured parts of one line. inComment says whether the line starts
// inside a "/*" comment and, on return, whether it ends inside one.
// mnemonics: the instruction names, upper case.
std::vector<TSourceSpan> SourceSpans(const QString& line, bool& inComment,
                                     const QSet<QString>& mnemonics);

// The first word of every line of the instruction reference: the 8085's
// mnemonics.
QSet<QString> ReferenceMnemonics();

class TSourceHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
  public:
    explicit TSourceHighlighter(QTextDocument* document);
    // The format a kind of span is drawn in.
    QTextCharFormat Format(TSourceSpanKind kind) const;

  protected:
    void highlightBlock(const QString& text) override;

  private:
    QSet<QString> Mnemonics;
    QTextCharFormat Formats[6];
};
