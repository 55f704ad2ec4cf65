/*
 * Turns the raw argument list into a TZebCommandLine and writes its answer when nothing is to
 * start. ParseZebCommandLine declares the options, takes the help text and then runs a chain of
 * checks in which the first that applies decides the result. That result either has Start set,
 * with the file and the session's overrides, or carries text and an exit code for
 * FinishZebCommandLine. Parsing neither prints nor ends the process, so main can call it before
 * the application object exists and act on Start alone.
 */
#include "command_line.h"

#include <QCommandLineParser>
#include <cstdio>

namespace {

// Empty text succeeds without touching the stream, so an unused stream that is closed cannot fail
// a run.
bool Print(std::FILE* stream, const QString& text) {
    if (text.isEmpty()) return true;
    // The size compared is that of the encoded bytes, not of the QString: an accented letter may
    // take two bytes. The flush makes a write error show here rather than after the exit code is
    // chosen.
    const QByteArray bytes = text.toLocal8Bit();
    return std::fwrite(bytes.constData(), 1, bytes.size(), stream) == size_t(bytes.size()) &&
           std::fflush(stream) == 0;
}

// Letter case is ignored, so "64K" is Kit64K; nullopt tells the caller to report the value as
// unknown.
std::optional<TMemoryLayout> MemoryLayoutOption(const QString& value) {
    if (value.compare(QLatin1String("classic"), Qt::CaseInsensitive) == 0)
        return TMemoryLayout::Classic;
    if (value.compare(QLatin1String("64k"), Qt::CaseInsensitive) == 0) return TMemoryLayout::Kit64K;
    return std::nullopt;
}

} // namespace

TZebCommandLine ParseZebCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Zeb, a simulator and debugger for the Intel 8085. Opens its windows, with\n"
                       "the program file FILE in memory when one is named. The windows are in\n"
                       "Portuguese; --lang en, or Ver > Idioma (Language) > English, shows them\n"
                       "in English."));
    // Printed here rather than by the parser's showHelp(), which ends the
    // process.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and exits."));
    const QCommandLineOption memory(
        QStringLiteral("memory"),
        QStringLiteral("The memory of this session: classic (1025 bytes, addresses 0..1024) or "
                       "64k (the trainer kit's 65536 bytes, 0000H..FFFFH). Without it, the "
                       "settings' (the Configure dialog's Ram: box)."),
        QStringLiteral("LAYOUT"));
    const QCommandLineOption language(
        QStringLiteral("lang"),
        QStringLiteral("The windows' language for this session: pt (Portuguese, as they were "
                       "made) or en (English). Without it, the one last chosen in "
                       "Ver > Idioma (View > Language), else Portuguese."),
        QStringLiteral("LANGUAGE"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(memory);
    parser.addOption(language);
    // The toolkit's own options, taken out by the application object later,
    // are known here too, so that this parse is final and a usage error is
    // reported before anything needs a display.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // These take a value and must be declared so: in "-style fusion prog.asm" the parser then
    // consumes "fusion", which would otherwise count as a second program file.
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin",
                             "qmljsdebugger", "qwindowgeometry", "qwindowicon", "qwindowtitle",
                             "session", "display", "geometry", "style", "stylesheet"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // These stand alone: in "-reverse prog.asm" the next argument is still the program file.
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("A program file to open: a memory image (.zeb), Intel "
                       "HEX (.hex) or a source (.asm, .a85, .s), built."),
        QStringLiteral("[FILE]"));

    // The name users type, wherever the program was started from.
    QString helpText = parser.helpText();
    // Whatever stands before " [options]" is replaced, the program's path included, giving "Usage:
    // zeb [options] [FILE]". The text is taken after the last option is added, or its list would
    // be short.
    helpText.replace(0, helpText.indexOf(QStringLiteral(" [options]")),
                     QStringLiteral("Usage: zeb"));

    TZebCommandLine line;
    // TZebCommandLine starts with Start true; it is cleared here so that only the chain's last
    // branch, with every check passed, sets it again.
    line.Start = false;
    // The order below matters: "--help --memory 3" shows help with code 0, because help is tested
    // before the value, while an unknown option fails parse() even beside --help. The memory and
    // language tests store the converted value as they check it.
    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (parser.isSet(help))
        line.Out = helpText;
    else if (parser.isSet(version))
        line.Out = QStringLiteral("zeb " ZEB_VERSION "\n");
    else if (parser.positionalArguments().size() > 1)
        error = QStringLiteral("Only one program file can be opened.");
    else if (parser.isSet(memory) && !(line.Memory = MemoryLayoutOption(parser.value(memory))))
        error = QStringLiteral("Unknown memory '%1': classic or 64k.").arg(parser.value(memory));
    else if (parser.isSet(language) && !(line.Language = ParseLanguageCode(parser.value(language))))
        error = QStringLiteral("Unknown language '%1': en or pt.").arg(parser.value(language));
    else {
        line.Start = true;
        if (!parser.positionalArguments().isEmpty()) line.File = parser.positionalArguments().at(0);
    }
    // A usage error leaves Out empty: the reason and the whole help go to Err, with code 2.
    if (!error.isEmpty()) {
        line.ExitCode = 2;
        line.Err = QStringLiteral("zeb: ") + error + QLatin1Char('\n') + helpText;
    }
    return line;
}

// An exit code already set is kept even when writing fails, so a usage error stays 2.
int FinishZebCommandLine(const TZebCommandLine& line) {
    const bool written = Print(stdout, line.Out) && Print(stderr, line.Err);
    // Help lost to a full disk or a closed pipe must not look like success.
    return !written && line.ExitCode == 0 ? 1 : line.ExitCode;
}
