/*
 * Turns the text of a cases file into TCase records. ReadCases walks the lines, ReadCase splits
 * each at its first ':' and '=>', and Words cuts both sides into items for the setting and
 * expectation parsers. The first faulty line ends the reading and drops the cases before it, so a
 * caller gets either cases or an error.
 */
#include "cli_cases.h"

#include <algorithm>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The words of a list of settings or expectations: "mem[2050H]=1, 2 a=5"
// gives "mem[2050H]=1,2" and "a=5".
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!IsBlank(c)) {
            word += c;
            continue;
        }
        size_t next = i;
        while (next < text.size() && IsBlank(text[next]))
            ++next;
        // A comma on either side of the blanks keeps the word open: in "m=1, 2 a=5" the first
        // blank follows ',' and is dropped, while the second stands between '2' and 'a' and ends
        // the word.
        bool nearComma =
            (!word.empty() && word.back() == ',') || (next < text.size() && text[next] == ',');
        if (!nearComma && !word.empty()) words.push_back(std::move(word)), word.clear();
        // The loop's ++i then lands on the first character after the blanks.
        i = next - 1;
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::string_view Trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == text.npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

TCase ReadCase(std::string_view line, int number, TMemoryLayout layout) {
    // For "t: a=5 => b=1" colon is 1 and arrow 7, so the settings are the 5 characters from 2, "
    // a=5 ".
    size_t colon = line.find(':'), arrow = line.find("=>");
    if (colon == line.npos || arrow == line.npos || arrow < colon)
        throw TValueError("a case is NAME: SETTING... => EXPECTATION...");
    TCase c{std::string(Trimmed(line.substr(0, colon))), number, {}, {}};
    if (c.Name.empty()) throw TValueError("the case has no name before ':'");
    if (c.Name.find_first_of("[]") != c.Name.npos)
        throw TValueError("a case's name has no brackets: " + c.Name);
    std::string_view after = line.substr(arrow + 2);
    if (after.find("=>") != after.npos) throw TValueError("a case has one '=>'");
    for (const std::string& word : Words(line.substr(colon + 1, arrow - colon - 1)))
        c.Settings.push_back(ParseSetting(word, layout));
    for (const std::string& word : Words(after))
        c.Expected.push_back(ParseExpectation(word, layout));
    return c;
}

} // namespace

bool AsksHowItEnds(const TCase& c) {
    return std::ranges::any_of(c.Expected, [](const TExpectation& e) {
        return e.What.Kind == TQuantity::Halted || e.What.Kind == TQuantity::Steps;
    });
}

TCasesFile ReadCases(std::string_view text, std::string_view fileName, TMemoryLayout layout) {
    TCasesFile file;
    int number = 0;
    size_t from = 0;
    while (from < text.size()) {
        // A last line without a newline ends at the text's size; from then passes the size and the
        // loop stops.
        size_t end = std::min(text.find('\n', from), text.size());
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        // Skipped lines count too, so the number in an error is the line's place in the file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view content = Trimmed(line);
        if (content.empty() || content[0] == '#') continue;
        try {
            TCase c = ReadCase(content, number, layout);
            auto same = std::ranges::find(file.Cases, c.Name, &TCase::Name);
            if (same != file.Cases.end())
                throw TValueError("case '" + c.Name + "' again (line " +
                                  std::to_string(same->Line) + ")");
            file.Cases.push_back(std::move(c));
        } catch (const TValueError& e) {
            file.Cases.clear();
            file.Error = std::string(fileName) + ":" + std::to_string(number) + ": " + e.what();
            return file;
        }
    }
    // Without this, a check of a file holding only remarks would run nothing and pass.
    if (file.Cases.empty()) file.Error = std::string(fileName) + ": holds no case";
    return file;
}
