#include "cli_options.h"

#include "asm/numbers.h"

#include <algorithm>
#include <initializer_list>

const char* const HelpText = R"(Usage: zeb-cli COMMAND [FILE]... [OPTION]...
Runs, traces, checks, converts and assembles Intel 8085 programs for Zeb
without a window; build assembles whole source files with labels. An IMAGE
is a program file: a raw memory image from address 0 (.zeb, at most 1024
bytes) or Intel HEX (.hex, chosen by the extension).

Commands:
  zeb-cli run IMAGE [--pc N] [--steps N] [--port P=V]... [--table PATH]
      Loads IMAGE into a new machine (as after New), sets PC and the input
      ports, and executes until HLT or N steps. Prints the final state as one
      line of JSON: halted, steps, pc, sp, a b c d e h l, flags (s z ac p
      cy), ports and memory (1025 bytes in hexadecimal).

  zeb-cli trace IMAGE [--format F] [--pc N] [--steps N] [--port P=V]...
      Runs as run does (--table too) and prints one JSON object per executed
      instruction (JSON Lines): step, address, bytes, text (as the listing
      writes it), then after it a b c d e h l sp pc, flags, writes (each
      byte the instruction wrote, pushes included, as address and value),
      out (the port and value of an OUT, or null) and console (the message
      of a rejected opcode, or null); then the same final line as run.
      Writes above address 1024 and outputs to ports above 7 change nothing
      and are not listed.
      --format text prints each instruction as aligned columns for a person:
      step, address and text as the listing writes them, bytes and registers
      in hexadecimal, SP and PC in decimal, the flags that are set (S Z AC P
      CY), then the writes (mem[ADDR]=VV), the output (port[P]=VV) and the
      message. --format json is the default.

  zeb-cli check IMAGE... --expect NAME=VALUE... [--tap] [--pc N] [--steps N]
      Runs each IMAGE as run does (--port and --table too) and compares its
      final state with every --expect. NAME is one of a b c d e h l sp pc,
      s z ac p cy, mem[ADDR], port[P], halted (1 or 0) or steps; VALUE and
      ADDR are decimal or carry a radix suffix as in the assembler (0FFH,
      101B, 17O, 10D). Prints one line per program: "ok  IMAGE" or "FAIL
      IMAGE: a=4, expected 5; ...", also "FAIL IMAGE: cannot read ..." when
      it cannot be loaded (the others are still checked). --tap prints
      TAP version 13 instead, the reasons of a failure as a "# " line after
      it.
      Messages of rejected opcodes go to standard error after the program's
      name.

  zeb-cli convert IN OUT
      Converts a raw image (.zeb) into Intel HEX (.hex) or Intel HEX into a
      raw image of 1024 bytes; the extensions choose the direction.

  zeb-cli asm [--at N] [--image IN] --out OUT [--table PATH]
      Assembles the lines on standard input one after another from address
      N (default 100) into a new memory (or IN), as the window's one-line
      assembler does, and saves 1024 bytes to OUT (Intel HEX when OUT ends
      in .hex). Each failing line is reported as "line K: Error E"; then
      nothing is written and OUT stays as it was.

  zeb-cli list IMAGE [--table PATH]
      Prints the program listing of IMAGE as the window shows it.

  zeb-cli build SOURCE [--out OUT] [--listing FILE] [--org N] [--table PATH]
      Assembles an 8085 source file in two passes into an image of 1024
      bytes, OUT (default: SOURCE with the extension .zeb; Intel HEX when
      OUT ends in .hex), from address N (default 100) until an ORG says
      otherwise. --listing writes the listing: address (decimal, as the
      window's listing), bytes in hexadecimal, line number and source line,
      then the symbols with their values in decimal and hexadecimal. Every
      error is reported as "SOURCE:LINE: message"; then nothing is written.

Source syntax (build):
  One statement a line, letter case free: an optional "label:" (a label may
  stand alone on its line), then an instruction as the instruction table
  writes it (MOV A,B  MVI A,value  LXI SP,value  RST 7), blanks around
  commas free; ";" starts a comment. Directives: ORG value; name EQU value;
  DB values and 'strings' (or "strings"); DW values, low byte first; DS
  count, which reserves bytes; END, after which nothing is read. A value is
  an expression of numbers (10, 10D, 0AH, 0x0A, 1010B, 12O, 12Q: a number
  starts with a digit), characters ('A'), labels and EQU names, $ (the
  address of the statement), + - * / %, unary minus, parentheses, HIGH(x)
  and LOW(x). A byte operand takes -128..255, a word -32768..65535. Names
  are letters, digits and _, not starting with a digit; ORG and DS use only
  names defined before them. A program may use addresses 0..1023.

Options:
  --pc N          PC before the run (default 100)
  --steps N       the most instructions executed (default 1000000)
  --port P=V      port P (0..7) holds V (0..255) before the run
  --format F      trace output: json (default) or text
  --expect NAME=VALUE
                  a value the final state must hold (check)
  --tap           check prints TAP output
  --out OUT       the image asm or build writes
  --listing FILE  the listing build writes
  --org N         where build starts without ORG (default 100)
  --at N          where asm starts (default 100)
  --image IN      the image asm starts from
  --table PATH    the instruction table file instead of 8085.tbl, which is
                  looked for in the current directory, then beside zeb-cli,
                  then in ../share/zeb from there
  -h, --help      prints this help
  --version       prints the version
Numbers in options are decimal, or hexadecimal after "$" ($3FF).

Intel HEX:
  Written as records of 16 data bytes (type 00) for each 16-byte row of
  addresses 0..1023 that holds a byte other than 0, then the end record
  :00000001FF; reading it back gives the same memory. Read: blank lines and
  CR LF line ends are accepted; types 00 and 01 (the end record, which must
  be there; what follows it is not read); 02 and 04 (a segment or linear
  base for the addresses that follow) and 03 and 05 (a start address,
  ignored) only while every address stays in 0..1023; other types are
  refused. Addresses no record names are 0, as after New. An error names
  the file, the line and the fault (bad record, bad checksum, address
  outside the memory); nothing is then loaded or written.

Exit status:
  0  success (check: every program passed)
  1  a program or file failed: it cannot be read or written, an image is
     longer than 1024 bytes ("Error 1"), a line does not assemble, a source
     does not build, or (check) a value differs
  2  the command line is wrong
)";

const char* const SynopsisText = R"(usage:
  zeb-cli run IMAGE [--pc N] [--steps N] [--port P=V]... [--table PATH]
  zeb-cli trace IMAGE [--format F] [--pc N] [--steps N] [--port P=V]... [--table PATH]
  zeb-cli check IMAGE... --expect NAME=VALUE... [--tap] [--pc N] [--steps N] [--port P=V]...
                [--table PATH]
  zeb-cli convert IN OUT
  zeb-cli asm [--at N] [--image IN] --out OUT [--table PATH]
  zeb-cli list IMAGE [--table PATH]
  zeb-cli build SOURCE [--out OUT] [--listing FILE] [--org N] [--table PATH]
  zeb-cli --help | --version
)";

long OptionNumber(const std::string& text, long low, long high, const std::string& what) {
    try {
        return NumberIn(text, low, high, what);
    } catch (const TValueError& e) {
        throw TUsageError(e.what());
    }
}

namespace {

bool OneOf(const std::string& command, std::initializer_list<const char*> commands) {
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

TMemoryLayout LayoutNamed(const std::string& name) {
    std::string n = name;
    for (char& c : n)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (n == "classic" || n == "1025") return TMemoryLayout::Classic;
    if (n == "64k" || n == "65536") return TMemoryLayout::Kit64K;
    throw TUsageError("--memory is classic or 64k: " + name);
}

long AddressOption(const std::string& text, TMemoryLayout layout, const std::string& what) {
    try {
        return AddressIn(text, layout, what);
    } catch (const TValueError& e) {
        throw TUsageError(e.what());
    }
}

} // namespace

TOptions ParseArgs(const std::vector<std::string>& args) {
    TOptions o;
    if (args.empty()) throw TUsageError("no command");
    o.Command = args[0];
    const std::string& c = o.Command;
    if (!OneOf(c, {"run", "trace", "check", "convert", "asm", "list", "build"}))
        throw TUsageError("unknown command: " + c);
    bool runs = OneOf(c, {"run", "trace", "check"});
    bool table = c != "convert";
    bool sources = c != "asm"; // the commands that read a source build it
    bool numbers = OneOf(c, {"list", "trace", "check"});
    // Addresses depend on the layout, which may come later on the line.
    std::optional<std::string> pc, at, org, display;
    std::vector<std::string> memory;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw TUsageError(a + " needs a value");
            return args[++i];
        };
        if (table && a == "--table")
            o.Table = value();
        else if (a == "--memory")
            o.Layout = LayoutNamed(value());
        else if (runs && a == "--pc")
            pc = value();
        else if (runs && a == "--steps")
            o.Steps = OptionNumber(value(), 0, 2147483647, "--steps");
        else if (runs && a == "--port") {
            const std::string& pv = value();
            size_t eq = pv.find('=');
            if (eq == pv.npos) throw TUsageError("--port takes P=V: " + pv);
            o.Ports.emplace_back(OptionNumber(pv.substr(0, eq), 0, 7, "port"),
                                 OptionNumber(pv.substr(eq + 1), 0, 255, "port value"));
        } else if (runs && a == "--mem")
            memory.push_back(value());
        else if (numbers && a == "--numbers") {
            display = value();
            if (display != "dec" && display != "hex")
                throw TUsageError("--numbers is dec or hex: " + *display);
        } else if (c == "trace" && a == "--format") {
            const std::string& f = value();
            if (f != "json" && f != "text") throw TUsageError("--format is json or text: " + f);
            o.TextFormat = f == "text";
        } else if (c == "check" && a == "--expect")
            o.Expect.push_back(value());
        else if (c == "check" && a == "--cases")
            o.Cases = value();
        else if (c == "check" && a == "--tap")
            o.Tap = true;
        else if (c == "asm" && a == "--at")
            at = value();
        else if (c == "asm" && a == "--image")
            o.Image = value();
        else if ((c == "asm" || c == "build") && a == "--out")
            o.Out = value();
        else if (c == "build" && a == "--listing")
            o.Listing = value();
        else if (sources && a == "--org")
            org = value();
        else if (sources && a == "--radix") {
            const std::string& r = value();
            if (r != "10" && r != "16") throw TUsageError("--radix is 10 or 16: " + r);
            o.Radix = r == "16" ? 16 : 10;
        } else if (a.size() > 1 && a[0] == '-')
            throw TUsageError("unknown option: " + a);
        else
            o.Positional.push_back(a);
    }
    int end = LayoutProgramEnd(o.Layout);
    if (pc) o.Pc = AddressOption(*pc, o.Layout, "--pc");
    if (at) o.At = OptionNumber(*at, 0, end - 1, "--at");
    if (org) o.Org = OptionNumber(*org, 0, end - 1, "--org");
    o.Numbers = display
                    ? (*display == "hex" ? TNumberDisplay::Hexadecimal : TNumberDisplay::Decimal)
                : o.Layout == TMemoryLayout::Kit64K ? TNumberDisplay::Hexadecimal
                                                    : TNumberDisplay::Decimal;
    for (const std::string& text : memory) {
        try {
            o.Memory.push_back(ParseMemoryOption(text, o.Layout));
        } catch (const TValueError& e) {
            throw TUsageError("--mem " + text + ": " + e.what());
        }
    }

    size_t files = o.Positional.size();
    if (c == "asm") {
        if (files != 0) throw TUsageError("asm takes no file argument");
        if (!o.Out) throw TUsageError("asm needs --out OUT");
    } else if (c == "convert") {
        if (files != 2) throw TUsageError("convert takes IN and OUT");
    } else if (c == "check") {
        if (files == 0) throw TUsageError("check needs at least one PROGRAM");
        if (o.Expect.empty() && !o.Cases)
            throw TUsageError("check needs --expect NAME=VALUE or --cases FILE");
        if (!o.Expect.empty() && o.Cases)
            throw TUsageError("check takes --expect or --cases, not both");
    } else if (c == "build") {
        if (files != 1) throw TUsageError("build takes one SOURCE file");
    } else {
        if (files != 1) throw TUsageError("one PROGRAM file is needed");
        o.Image = o.Positional[0];
    }
    return o;
}
