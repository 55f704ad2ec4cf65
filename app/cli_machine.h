// What zeb-cli's commands share: the machine as after New, program files of
// either kind, the run loop, the state line and the console.
#pragma once

#include "cli_options.h"
#include "core/console.h"
#include "core/machine.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

// The executor's console goes to a stream for as long as this lives; the
// sink is process-wide and the stream may not outlive the command, so the
// sink before it comes back on every way out.
class TConsoleToStream {
  public:
    explicit TConsoleToStream(std::ostream& stream);
    ~TConsoleToStream();
    TConsoleToStream(const TConsoleToStream&) = delete;
    TConsoleToStream& operator=(const TConsoleToStream&) = delete;

  private:
    std::ostream* PreviousStream;
    TConsoleSink PreviousSink;
};

// By the extension, letter case ignored: .zeb raw, .hex Intel HEX; the
// commands other than convert read any other name as a raw image.
enum class TImageKind { Raw, Hex, Other };
TImageKind ImageKind(const std::filesystem::path& file);

// Why an image was refused: "Error 1" as Open says it, or a HEX fault that
// names the file and line.
struct TImageFault {
    std::string Text;
    bool NamesFile;
};

// Loads a raw or HEX image over memory; none when it loaded. Failures of the
// file system throw TFileError.
std::optional<TImageFault> LoadImage(TMachine& m, const std::filesystem::path& file);

// Saves memory 0..1023 raw, or as Intel HEX when the name ends in .hex; the
// error code, "Erro " as Save shows it.
int SaveImage(const TMachine& m, const std::filesystem::path& file);

// A machine as after New with the table (always with --table, else when
// needed) and the image of o; false when the image was refused, the reason
// then written to err.
bool PrepareMachine(TMachine& m, const TOptions& o, bool needTable, std::ostream& err);

// Ports and PC as the run options give them.
void SetUpRun(TMachine& m, const TOptions& o);

struct TRunOutcome {
    bool Halted = false;
    long Steps = 0;
};
// Executes until HLT or steps instructions.
TRunOutcome RunProgram(TMachine& m, long steps);

// "a":5,"b":0,... to "l", and "flags":{"s":0,...,"cy":0}, as the state
// line and the trace write them.
void WriteRegistersJson(std::ostream& out, const TMachine& m);
void WriteFlagsJson(std::ostream& out, const TMachine& m);

// run's final line: the whole state as one JSON object.
void WriteState(std::ostream& out, const TMachine& m, const TRunOutcome& outcome);

// text as a JSON string; bytes above 127 are taken as Latin-1, so that any
// table text gives valid UTF-8.
std::string JsonString(std::string_view text);
