// A small strict JSON reader for the tests of zeb-cli's JSON output: what
// it accepts is valid JSON, and what it gives back can be looked into.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One parsed value together with the tree below it. Kind says which other field carries the value,
// and the rest keep their defaults, so Int() on a string gives 0 and Keys() on an array gives an
// empty list.
struct TJson {
    enum TKind { Null, Bool, Number, String, Array, Object } Kind = Null;
    bool Flag = false;
    double Value = 0;
    std::string Text;
    std::vector<TJson> Items;                           // an array's
    // A repeated key is kept as a second entry, not merged: for {"a":1,"a":2} Keys() lists "a"
    // twice, while operator[] finds the 1.
    std::vector<std::pair<std::string, TJson>> Members; // an object's, in order

    // An absent key gives one shared Null value, so a chain such as v["a"]["b"] ends in Null
    // instead of failing. Has() tells an absent key from an explicit null. A found reference
    // points into Members and lasts only as long as they do.
    const TJson& operator[](const std::string& key) const {
        static const TJson Missing;
        for (const auto& [k, v] : Members)
            if (k == key) return v;
        return Missing;
    }
    bool Has(const std::string& key) const {
        for (const auto& member : Members)
            if (member.first == key) return true;
        return false;
    }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& member : Members)
            keys.push_back(member.first);
        return keys;
    }
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    long Int() const { return long(Value); }
};

class TJsonReader {
  public:
    // The value of the whole text, none unless it is exactly one JSON value.
    static std::optional<TJson> Read(std::string_view text) {
        TJsonReader r(text);
        TJson value;
        if (!r.ReadValue(value, 0)) return std::nullopt;
        r.Blanks();
        // ReadValue stops right behind the value, so anything left after the blanks is an error:
        // "1 2" stops at offset 2 of 3.
        if (r.At != text.size()) return std::nullopt;
        return value;
    }

  private:
    explicit TJsonReader(std::string_view text) : Text(text) {}

    void Blanks() {
        while (At < Text.size() &&
               (Text[At] == ' ' || Text[At] == '\t' || Text[At] == '\n' || Text[At] == '\r'))
            ++At;
    }
    // Blanks before c are skipped even when c is not there, which does no harm between tokens but
    // would lose characters inside a string.
    bool Take(char c) {
        Blanks();
        if (At < Text.size() && Text[At] == c) return ++At, true;
        return false;
    }
    bool Word(std::string_view w) {
        // substr cuts at the end of the text, so a shortened word compares unequal. What follows
        // the word is left to the caller: in "nullx" the x fails the check for a comma, bracket or
        // end.
        if (Text.substr(At, w.size()) != w) return false;
        At += w.size();
        return true;
    }

    bool ReadValue(TJson& v, int depth) {
        // The outermost value has depth 0, so 65 nested arrays are read and a 66th is refused,
        // which bounds the recursion.
        if (depth > 64) return false;
        Blanks();
        if (At >= Text.size()) return false;
        char c = Text[At];
        // Kind is set before the word is checked; a mismatch fails the whole read, so Read never
        // hands out the half-set value.
        if (c == 'n') return v.Kind = TJson::Null, Word("null");
        if (c == 't') return v.Kind = TJson::Bool, v.Flag = true, Word("true");
        if (c == 'f') return v.Kind = TJson::Bool, v.Flag = false, Word("false");
        if (c == '"') return v.Kind = TJson::String, ReadString(v.Text);
        if (c == '[') {
            ++At;
            v.Kind = TJson::Array;
            // The empty array is settled here because the loop demands a value after each comma.
            // That is also why "[1,]" fails.
            if (Take(']')) return true;
            do {
                v.Items.emplace_back();
                if (!ReadValue(v.Items.back(), depth + 1)) return false;
            } while (Take(','));
            return Take(']');
        }
        if (c == '{') {
            ++At;
            v.Kind = TJson::Object;
            if (Take('}')) return true;
            do {
                std::string key;
                Blanks();
                // ReadString skips its first character unseen, so the quote has to be checked
                // first.
                if (At >= Text.size() || Text[At] != '"' || !ReadString(key) || !Take(':'))
                    return false;
                v.Members.emplace_back(key, TJson{});
                if (!ReadValue(v.Members.back().second, depth + 1)) return false;
            } while (Take(','));
            return Take('}');
        }
        // Every other character ends up here, and one that starts no number is refused there.
        return ReadNumber(v);
    }

    // The grammar is checked by hand because std::stod alone would also take a leading plus,
    // hexadecimal or "inf".
    bool ReadNumber(TJson& v) {
        size_t start = At;
        if (At < Text.size() && Text[At] == '-') ++At;
        if (At >= Text.size() || !Digit(Text[At])) return false;
        // "01" is refused, while "0", "-0" and "0.5" pass.
        if (Text[At] == '0' && At + 1 < Text.size() && Digit(Text[At + 1])) return false;
        while (At < Text.size() && Digit(Text[At]))
            ++At;
        if (At < Text.size() && Text[At] == '.') {
            ++At;
            if (At >= Text.size() || !Digit(Text[At])) return false;
            while (At < Text.size() && Digit(Text[At]))
                ++At;
        }
        if (At < Text.size() && (Text[At] == 'e' || Text[At] == 'E')) {
            ++At;
            if (At < Text.size() && (Text[At] == '+' || Text[At] == '-')) ++At;
            if (At >= Text.size() || !Digit(Text[At])) return false;
            while (At < Text.size() && Digit(Text[At]))
                ++At;
        }
        v.Kind = TJson::Number;
        v.Value = std::stod(std::string(Text.substr(start, At - start)));
        return true;
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // Expects At on the opening quote and leaves it behind the closing one. Characters are
    // appended, so s should come in empty.
    bool ReadString(std::string& s) {
        ++At; // the opening quote
        while (At < Text.size()) {
            // As a signed char, a UTF-8 byte from 0x80 up would be negative and fail the control
            // character test below.
            unsigned char c = static_cast<unsigned char>(Text[At++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') {
                s += char(c);
                continue;
            }
            if (At >= Text.size()) return false;
            char e = Text[At++];
            switch (e) {
            case '"': s += '"'; break;
            case '\\': s += '\\'; break;
            case '/': s += '/'; break;
            case 'b': s += '\b'; break;
            case 'f': s += '\f'; break;
            case 'n': s += '\n'; break;
            case 'r': s += '\r'; break;
            case 't': s += '\t'; break;
            case 'u': {
                if (At + 4 > Text.size()) return false;
                unsigned code = 0;
                for (int i = 0; i < 4; ++i) {
                    char h = Text[At++];
                    // Setting bit 32 turns a capital into its small letter: 'B' becomes 'b', which
                    // gives 11.
                    int d = Digit(h)                             ? h - '0'
                            : (h | 32) >= 'a' && (h | 32) <= 'f' ? (h | 32) - 'a' + 10
                                                                 : -1;
                    if (d < 0) return false;
                    code = code * 16 + unsigned(d);
                }
                if (code >= 0xD800 && code < 0xE000) return false; // no surrogates here
                if (code < 0x80) {
                    s += char(code);
                } else if (code < 0x800) {
                    s += char(0xC0 | code >> 6);
                    s += char(0x80 | (code & 0x3F));
                } else {
                    s += char(0xE0 | code >> 12);
                    s += char(0x80 | (code >> 6 & 0x3F));
                    s += char(0x80 | (code & 0x3F));
                }
                break;
            }
            default: return false;
            }
        }
        return false;
    }

    std::string_view Text;
    size_t At = 0;
};
