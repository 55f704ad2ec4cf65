/*
 * Turns the argument list into a filled TOptions, or throws at the first thing wrong, before a
 * single file is opened. ParseArgs reads the command first, because it decides which options
 * exist, then walks the remaining arguments once. Options whose range hangs on the memory layout
 * stay text during that walk and are converted after it; the number of files is checked last. The
 * helpers lean on NumberIn and AddressIn for the number forms and bounds. The two texts repeat by
 * hand the option names, ranges and defaults that are coded here and in TOptions, so a change to
 * one needs the other.
 */
#include "cli_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>

// The raw string is printed as it stands, line breaks and quotes included, and ends at the first
// closing parenthesis followed directly by a double quote, so that pair must not occur in the
// text. A const pointer at namespace scope is local to its file by default; the extern declaration
// in the included header is what lets other files link to it.
const char* const HelpText = R"(Usage: zeb-cli COMMAND [FILE]... [OPTION]...
Runs, traces, checks, converts and assembles Intel 8085 programs for Zeb
without a window; build assembles whole source files with labels. An IMAGE
is a program file, chosen by its extension: Intel HEX (.hex); a source
(.asm, .a85, .s), built as build builds it, its warnings on standard error
(a source that does not build prints all its errors and nothing runs); else
a raw memory image from address 0 (.zeb: at most 1024 bytes, 65536 under
--memory 64k). A named pipe is read once its writer comes, as cat reads
it; a pipe that gives nothing is refused, so no output is made of it.
Outputs are written through a temporary file renamed over the old one (a
link's target, which a dangling link gets; a device is written in place),
so a failure, reported with the file and its cause, leaves the old file
whole.

Every command takes --memory classic|64k: the classic machine, 1025 bytes
(addresses 0..1024), the default; or a trainer kit's 64 KiB (0000H..FFFFH,
SP FFFFH after New). Under 64k an RST 1 or RST 5 whose vector (08H, 28H)
holds 0 returns to the kit's monitor, which ends a run as HLT does.

Commands:
  zeb-cli run IMAGE [--pc N] [--steps N] [--port P=V]... [--mem A=V,...]...
                    [--break ADDR]... [--clock MHZ] [--table PATH]
      Loads IMAGE into a new machine (as after New), sets the input ports
      and the bytes of every --mem, sets PC, and executes until HLT, a return
      to the monitor, a breakpoint or N steps. PC is --pc, else where the
      file says the program starts (a source's END operand or #BEGIN, else
      its first instruction; a HEX start record), else 100 as after New. A
      breakpoint (--break) stops the run before the instruction at its
      address; one where the run starts is executed first. Prints the final
      state as one line of JSON: halted (true after HLT or a return to the
      monitor), ended ("hlt", "monitor", "break" or "steps"), steps, cycles
      (the run's T-states), seconds (the time they take at --clock), pc, sp,
      a b c d e h l, flags (s z ac p cy), ports and memory (every byte of the
      layout in hexadecimal: 1025, or 65536 under 64k). All numbers in the
      JSON are decimal.

  zeb-cli trace IMAGE [--format F] [--numbers D] [run's options]
      Runs as run does and prints one JSON object per executed instruction
      (JSON Lines): step, address, bytes, text (as the listing writes it, in
      --numbers), then after it a b c d e h l sp pc, cycles (the
      instruction's own T-states), flags, writes (each byte
      the instruction wrote, pushes included, as address and value), out (the
      port and value of an OUT, or null) and console (the message of a
      rejected opcode, or null); then the same final line as run. Writes
      outside the memory and outputs to ports above 7 change nothing and are
      not listed.
      --format text prints each instruction as aligned columns for a person:
      step, address, bytes, text, the registers A B C D E H L, SP and PC,
      the flags that are set (S Z AC P CY), the T-states (T=10), then the
      writes (mem[ADDR]=VV), the output (port[P]=VV) and the message; before
      the final line the total, such as T-states: 1 234 (0.41 ms at 3 MHz),
      the time at --clock in the unit that fits. The step and the port are
      decimal counts. With --numbers dec the address, SP and PC are four
      decimal digits (0100) and the written addresses and the text's
      operands decimal, as the listing writes them; the bytes, registers
      and the values written or sent two hexadecimal digits without a mark
      (A=0C), as the memory view shows them. With --numbers hex they are
      all hexadecimal, with their H (2050H, A=0CH, mem[2052H]=10H), but
      the bytes, which stay without. --format json is the default.

  zeb-cli check IMAGE... --expect NAME=VALUE... [--tap] [--numbers D]
  zeb-cli check IMAGE... --cases FILE [--tap] [--numbers D]
      Runs each IMAGE as run does (run's options too) and compares its final
      state with every --expect; a stop at a breakpoint (--break) ends a run
      as HLT does, and the state there is graded. NAME is one of a b c d e h l sp pc,
      s z ac p cy, mem[ADDR], port[P], halted (1 or 0) or steps. Prints one
      line per program: "ok  IMAGE" or "FAIL IMAGE: a=4, expected 5; ...",
      names and values in --numbers; "FAIL IMAGE: cannot read ..." when it
      cannot be loaded, or the first error of a source that does not build
      (the others are still checked). --cases FILE checks every IMAGE
      against every case of FILE instead (see Cases files). --tap prints
      TAP version 13 instead, the reasons of a failure as a "# " line after
      it.
      Messages of rejected opcodes go to standard error after the program's
      name.

  zeb-cli convert IN OUT
      Converts a raw image (.zeb) into Intel HEX (.hex), Intel HEX into a raw
      image of the whole layout (1024 bytes, 65536 under 64k), or a source
      into either; the extensions choose the direction.

  zeb-cli asm [--at N] [--image IN] --out OUT [--table PATH]
      Assembles the lines on standard input (at most 16 MiB, as a source)
      one after another from address N (default 100) into a new memory (or
      IN), as the window's one-line assembler does, and saves the whole
      layout to OUT (1024 bytes, 65536 under 64k; Intel HEX when OUT ends in
      .hex). Each failing line is reported as "line K: Error E"; then
      nothing is written and OUT stays as it was. The codes:
        Error 1:  no instruction of the table matches the line
        Error 2:  the byte operand is no number or lies outside -127..255
        Error 3:  the word operand is no number or lies outside -32767..65535
        Error 4:  a byte went to the last address (1023, FFFFH under 64k)
      The assembler's memory ends at the last address: an instruction that
      reaches it fails with Error 4 (one begun there is cut short), and a
      failing line moves nothing, so the next line starts where it did.
      "Error 1" on its own, without a line (here and from every command
      that reads an IMAGE), means that a raw image is longer than the
      memory.

  zeb-cli list IMAGE [--numbers D] [--table PATH]
      Prints the program listing of IMAGE as the window shows it.

  zeb-cli build SOURCE [--out OUT] [--listing FILE] [--org N] [--radix R]
      Assembles an 8085 source file in two passes into an image of the whole
      layout (1024 bytes, 65536 under 64k), OUT (default: SOURCE with the
      extension .zeb; Intel HEX when OUT ends in .hex, with the program's
      start as a start record under 64k), from address N (default 100)
      until an ORG says otherwise. --listing writes the listing: address
      (decimal, as the window's listing), bytes in hexadecimal, line number
      and source line, then the symbols with their values in decimal and
      hexadecimal. Every warning and error is reported as "SOURCE:LINE:
      message"; after an error nothing is written.

Source syntax (build):
  One statement a line, letter case free: an optional "label:" (a label may
  stand alone on its line), then an instruction as the instruction table
  writes it (MOV A,B  MVI A,value  LXI SP,value  RST 7), blanks around
  commas free; ";" and "//" start a comment, /* ... */ is one. Directives:
  ORG value; name EQU value; DB values and 'strings' (or "strings"); DW
  values, low byte first; DS count, which reserves bytes; END, after which
  nothing is read (its operand, if any, is the start); the kit dialect's
  #ORG, #DB and #BEGIN (the start), also written "# ORG". A value is an
  expression of numbers (10, 10D, 0AH, 0x0A, 1010B, 12O, 12Q), characters
  ('A'), labels and EQU names, $ (the address of the statement),
  + - * / %, unary minus, parentheses, HIGH(x) and LOW(x). A byte operand
  takes -128..255, a word -32768..65535. Names are letters, digits and _,
  not starting with a digit; ORG and DS use only names defined before them.
  --radix 16 reads bare numbers as hexadecimal, as a source with #
  directives is read. A program may use addresses 0..1023, or all of
  64 KiB under --memory 64k.
  run, trace, check, list and convert build a source as build does, with
  --org and --radix too.

Cases files (check --cases):
  One case a line, NAME: SETTING... => EXPECTATION..., for example
    small: mem[2050H]=5,7 => mem[2052H]=12
    carry: mem[2050H]=0FFH,1 => mem[2052H]=0 cy=1
  Blank lines and lines that start with # are skipped. NAME holds no ":" or
  brackets and is given once. A SETTING is a register (a=5, and b c d e h l
  sp pc), a flag (cy=1, and s z ac p), port[P]=V or mem[ADDR]=V[,V...],
  given after the image is loaded and --port and --mem are applied; an
  EXPECTATION is NAME=VALUE as for --expect. Settings and expectations are
  separated by blanks. Every IMAGE runs every case on its own new machine,
  one line each: "ok  prog.asm [small]" or "FAIL prog.asm [small]:
  mem[2052H]=0BH, expected 12" (the name and the expected value as the case
  wrote them, the actual value in --numbers), then "N passed, M failed" (a
  "# " line under --tap). A run that neither halts, returns to the
  monitor nor meets a breakpoint within the step limit fails, "did not halt
  within 1000000 steps",
  unless the case expects halted or steps. A source that does not build
  fails every case with its first error. A malformed line is reported as
  "FILE:LINE: ..." and nothing runs.

Options:
  --memory M      classic (the default, also 1025) or 64k (also 65536)
  --pc N          PC before the run (default: the program's start, else 100)
  --steps N       the most instructions executed (default 1000000)
  --port P=V      port P (0..7) holds V (0..255) before the run
  --break ADDR    a breakpoint (run, trace, check): the run stops before the
                  instruction at ADDR (0..1024, or 0..FFFFH under 64k);
                  repeatable
  --clock MHZ     the clock the T-states are timed at (run, trace): a number
                  above 0 (default 3; 6.144)
  --mem A=V[,V...]
                  the bytes V from address A on (0..1024, or 0..FFFFH under
                  64k), put after loading and before the run; repeatable
  --numbers D     dec or hex: how list, trace --format text and check's
                  messages write numbers (default dec, hex under 64k)
  --format F      trace output: json (default) or text
  --expect NAME=VALUE
                  a value the final state must hold (check)
  --cases FILE    check's cases file
  --tap           check prints TAP output
  --out OUT       the image asm or build writes
  --listing FILE  the listing build writes
  --org N         where a source starts without ORG (default 100)
  --radix R       10 (the default) or 16: the radix of a source's bare
                  numbers
  --at N          where asm starts (default 100)
  --image IN      the image asm starts from
  --table PATH    the instruction table file (at most 1 MiB) instead of
                  8085.tbl, which is looked for in the current directory,
                  then beside zeb-cli, then in ../share/zeb from there
  -h, --help      prints this help
  --version       prints the version

Numbers:
  Every number in options, in --expect and in cases files is written as the
  assembler writes it: 10 or 10D decimal, 2050H, FFH or 0x2050 hexadecimal
  (also $2050, as the register edits take it), 1010B binary, 17O or 17Q
  octal. In hexadecimal every number but a raw byte carries its mark
  (2050H, 0AH), so what zeb-cli prints can be typed back.

Intel HEX:
  Written as records of 16 data bytes (type 00) for each 16-byte row of the
  program's addresses (0..1023, or all of 64 KiB) that holds a byte other
  than 0, under 64k a start record (type 03: CS 0, IP the start) when the
  program's start is known (a source's), then the end record :00000001FF;
  reading it back gives the same memory. Read: blank lines and CR LF line
  ends are accepted; types 00 and 01 (the end record, which must be there;
  what follows it is not read); 02 and 04 (a segment or linear base for the
  addresses that follow) and 03 and 05 (the start address, once) only while
  every address stays in memory; other types are refused. Addresses no
  record names are 0, as after New. An error names the file, the line and
  the fault (bad record, bad checksum, address outside the memory, a record
  that overlaps an earlier line's bytes); nothing is then loaded or written.

Exit status:
  0  success (check: every program passed, every case)
  1  a program or file failed: it cannot be read or written, an image is
     longer than the memory ("Error 1"), a HEX record is bad, a line does
     not assemble, a source does not build, a cases file has a malformed
     line, or (check) a value differs
  2  the command line is wrong: an unknown command or option, a missing
     value, a number in no known form, a byte above 255, an address beyond
     the layout, an unknown layout; nothing runs and nothing is written
)";

// The text starts right behind the opening parenthesis, so no blank line comes before "usage:",
// and it ends with its own line break. An option added to a branch of ParseArgs belongs here as
// well as in HelpText.
const char* const SynopsisText = R"(usage:
  zeb-cli run IMAGE [--pc N] [--steps N] [--port P=V]... [--mem A=V,...]... [--break ADDR]...
              [--clock MHZ] [--table PATH]
  zeb-cli trace IMAGE [--format F] [--numbers D] [run's options]
  zeb-cli check IMAGE... --expect NAME=VALUE... [--tap] [--numbers D] [run's options]
  zeb-cli check IMAGE... --cases FILE [--tap] [--numbers D] [run's options]
  zeb-cli convert IN OUT
  zeb-cli asm [--at N] [--image IN] --out OUT [--table PATH]
  zeb-cli list IMAGE [--numbers D] [--table PATH]
  zeb-cli build SOURCE [--out OUT] [--listing FILE] [--org N] [--radix R] [--table PATH]
  every command: [--memory classic|64k]; those that read a source: [--org N] [--radix R]
  zeb-cli --help | --version
)";

// NumberIn does the reading and the bounds test and throws TValueError, which cases files share.
// Here the same fault means a wrong command line, so it is rethrown as TUsageError with its
// message unchanged. Both bounds are accepted values: with 0 and 7, "7" and "0x7" pass and "8"
// throws.
long OptionNumber(const std::string& text, long low, long high, const std::string& what) {
    try {
        return NumberIn(text, low, high, what);
    } catch (const TValueError& e) {
        throw TUsageError(e.what());
    }
}

namespace {

// Comparing a const char* with a std::string compares the characters, not the pointers, so the
// search works by text. It is exact: "Run" does not match "run".
bool OneOf(const std::string& command, std::initializer_list<const char*> commands) {
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

TMemoryLayout LayoutNamed(const std::string& name) {
    std::string n = name;
    // Lowers only A to Z in a copy, independent of the locale, so "64K" and "Classic" are accepted
    // while the error message still quotes the name as it was typed.
    for (char& c : n)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (n == "classic" || n == "1025") return TMemoryLayout::Classic;
    if (n == "64k" || n == "65536") return TMemoryLayout::Kit64K;
    throw TUsageError("--memory is classic or 64k: " + name);
}

// MHz as a plain decimal number above 0: 3, 6.144, 0.5.
double ClockOption(const std::string& text) {
    // Stays 0 when nothing can be parsed, although the error code is what reports that case.
    double mhz = 0;
    const char* end = text.data() + text.size();
    // from_chars ignores the locale, so the decimal mark is a point everywhere. The fixed format
    // takes no exponent: for "3e6" it stops at the "e", and because the stop is not the end of the
    // text, the value is refused. It does accept "inf" and "nan", which is why finiteness is
    // tested as well as the sign.
    auto [last, fault] = std::from_chars(text.data(), end, mhz, std::chars_format::fixed);
    if (fault != std::errc() || last != end || !std::isfinite(mhz) || mhz <= 0)
        throw TUsageError("--clock is the clock in MHz, a number above 0 (3, 6.144): " + text);
    // TOptions holds hertz, not megahertz: "6.144" becomes 6144000, and the default of 3e6 is the
    // same as "--clock 3".
    return mhz * 1e6;
}

// Differs from OptionNumber in that the upper bound comes from the layout and the message can
// point to --memory 64k. Call it only once the layout is final; with the default still in place,
// 2050H (8272) would be refused although a later --memory 64k allows it.
long AddressOption(const std::string& text, TMemoryLayout layout, const std::string& what) {
    try {
        return AddressIn(text, layout, what);
    } catch (const TValueError& e) {
        throw TUsageError(e.what());
    }
}

} // namespace

// Expects the arguments without the program's name, so the first one is the command. Errors come
// in a fixed order: first the command, then each argument from left to right, then the values that
// depend on the layout, and last the files. A line with several faults therefore reports just the
// first of them in that order.
TOptions ParseArgs(const std::vector<std::string>& args) {
    TOptions o;
    // Must come before the first element is read, which does not exist in an empty list.
    if (args.empty()) throw TUsageError("no command");
    o.Command = args[0];
    const std::string& c = o.Command;
    // Tested before any option, since the switches below would otherwise sort an unknown command
    // among the known ones: "sources", for one, is true for everything but asm.
    if (!OneOf(c, {"run", "trace", "check", "convert", "asm", "list", "build"}))
        throw TUsageError("unknown command: " + c);
    // These switches are part of the conditions in the loop. An option that the command does not
    // take matches no branch and ends as "unknown option", so "convert IN OUT --pc 5" is refused
    // rather than ignored. A new command has to be placed in each of them.
    bool runs = OneOf(c, {"run", "trace", "check"});
    bool table = c != "convert";
    bool sources = c != "asm"; // the commands that read a source build it
    bool numbers = OneOf(c, {"list", "trace", "check"});
    // Addresses depend on the layout, which may come later on the line.
    std::optional<std::string> pc, at, org, display;
    // Repeatable options are gathered as text and converted in the order given once the layout is
    // known.
    std::vector<std::string> memory, breaks;
    // Files and options may be mixed in any order. What no branch claims is an unknown option if
    // it starts with "-" and has more characters, else a file; a lone "-" therefore counts as a
    // file name.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the argument after the option and moves the loop's index onto it, so that the
        // loop does not read it again as an option or a file. Call it once per option, since each
        // call moves on by one. The name in the message stays right because the reference to it
        // was bound before the index moved. The value is taken whatever it looks like, even when
        // it starts with "-".
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw TUsageError(a + " needs a value");
            return args[++i];
        };
        // An option with a single value overwrites what an earlier use of it stored, so the last
        // one wins, while repeatable ones append. The layout follows the same rule, another reason
        // to wait for the end of the line before using it.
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
            // Splits at the first "=", so "1=0FFH" gives port 1 and value 255. A second "=" lands
            // in the value, which is then no number and is refused. Port numbers and bytes have
            // the same range under both layouts, so they can be converted at once.
            size_t eq = pv.find('=');
            if (eq == pv.npos) throw TUsageError("--port takes P=V: " + pv);
            o.Ports.emplace_back(OptionNumber(pv.substr(0, eq), 0, 7, "port"),
                                 OptionNumber(pv.substr(eq + 1), 0, 255, "port value"));
        } else if (runs && a == "--mem")
            memory.push_back(value());
        else if (runs && a == "--break")
            breaks.push_back(value());
        else if ((c == "run" || c == "trace") && a == "--clock")
            o.ClockHz = ClockOption(value());
        else if (numbers && a == "--numbers") {
            // Kept optional rather than written to the options, because after the loop "not given"
            // must still differ from "dec" to choose the default by layout.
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
            // The text itself is compared, not its value, so "10H" is refused although it is
            // another way to write 16.
            if (r != "10" && r != "16") throw TUsageError("--radix is 10 or 16: " + r);
            o.Radix = r == "16" ? 16 : 10;
        } else if (a.size() > 1 && a[0] == '-')
            throw TUsageError("unknown option: " + a);
        else
            o.Positional.push_back(a);
    }
    // From here on the layout is settled. The program's end is exclusive, hence the "end - 1" as
    // the highest start that --at and --org accept. PC and breakpoints are instead held to the
    // layout's last address by AddressIn, so the two kinds of limit are not interchangeable.
    int end = LayoutProgramEnd(o.Layout);
    // Left empty when the option is absent. That is not the same as 100: an empty value lets the
    // program's own start decide, while a given one overrides it.
    if (pc) o.Pc = AddressOption(*pc, o.Layout, "--pc");
    for (const std::string& b : breaks)
        o.Breaks.push_back(uint16_t(AddressOption(b, o.Layout, "--break")));
    // Without the option the 100 from TOptions stands, and likewise for --org below.
    if (at) o.At = OptionNumber(*at, 0, end - 1, "--at");
    if (org) o.Org = OptionNumber(*org, 0, end - 1, "--org");
    // The kit's notes write hexadecimal; the classic window shows decimal.
    bool hex = display ? *display == "hex" : o.Layout == TMemoryLayout::Kit64K;
    // Written for every command, also those that have no --numbers option, so the initial value in
    // TOptions never survives a successful parse. "list IMAGE --memory 64k" gives hexadecimal, and
    // adding "--numbers dec" turns it back to decimal.
    o.Numbers = hex ? TNumberDisplay::Hexadecimal : TNumberDisplay::Decimal;
    for (const std::string& text : memory) {
        // The parser's message does not know which option it was called for, so the option and its
        // text are put in front: "--mem 5" gives "--mem 5: takes ADDR=V[,V...]: 5".
        try {
            o.Memory.push_back(ParseMemoryOption(text, o.Layout));
        } catch (const TValueError& e) {
            throw TUsageError("--mem " + text + ": " + e.what());
        }
    }

    // The rules for files and for options that need each other can be tested only now, when the
    // whole line has been read.
    size_t files = o.Positional.size();
    if (c == "asm") {
        if (files != 0) throw TUsageError("asm takes no file argument");
        // Unlike build, asm has no source name to derive an output name from, so --out is
        // required. Its --image stays optional.
        if (!o.Out) throw TUsageError("asm needs --out OUT");
    } else if (c == "convert") {
        // The order carries the meaning: the first file is read and the second is written. Both
        // stay in Positional.
        if (files != 2) throw TUsageError("convert takes IN and OUT");
    } else if (c == "check") {
        if (files == 0) throw TUsageError("check needs at least one IMAGE");
        // Exactly one source of expectations is required, so together with the next test neither
        // and both are refused. The --expect texts are kept as written: a misspelt name or a bad
        // value in them is not noticed here.
        if (o.Expect.empty() && !o.Cases)
            throw TUsageError("check needs --expect NAME=VALUE or --cases FILE");
        if (!o.Expect.empty() && o.Cases)
            throw TUsageError("check takes --expect or --cases, not both");
    } else if (c == "build") {
        // The source stays in Positional and Image stays empty, as for check and convert; code
        // that serves several commands cannot rely on Image being set.
        if (files != 1) throw TUsageError("build takes one SOURCE file");
    } else {
        if (files != 1) throw TUsageError("one IMAGE file is needed");
        // Reached by run, trace and list. Their one file goes into Image, the field that --image
        // fills for asm; the two cannot collide, because these commands do not accept that option.
        o.Image = o.Positional[0];
    }
    return o;
}
