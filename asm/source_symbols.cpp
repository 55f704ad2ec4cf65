#include "source_symbols.h"

std::string UndefinedLabel(const std::string& name) {
    return "undefined label '" + name + "'";
}

void TSourceSymbols::Read(int radix, std::set<std::string> names) {
    Names = std::move(names);
    NumberReading.Radix = radix;
    NumberReading.Defines = [this](const std::string& name) { return Names.count(name) > 0; };
}

bool TSourceSymbols::Fresh(int line, const std::string& name) {
    if (!Symbols.count(name)) return true;
    Errors.emplace_back(line, "duplicate label '" + name + "'");
    return false;
}

void TSourceSymbols::Define(int line, const std::string& label, int64_t value) {
    std::string name = Upper(label);
    if (!Fresh(line, name)) return;
    TSymbol& symbol = Symbols[name];
    symbol.State = TSymbol::Defined;
    symbol.Value = value;
    symbol.Line = line;
}

void TSourceSymbols::Equate(int line, const std::string& label, std::string text, int64_t here) {
    std::string name = Upper(label);
    if (!Fresh(line, name)) return;
    TSymbol& symbol = Symbols[name];
    symbol.Line = line;
    symbol.Text = std::move(text);
    symbol.Here = here;
    Equates.push_back(name);
}

std::optional<int64_t> TSourceSymbols::Known(const std::string& name) const {
    auto it = Symbols.find(name);
    if (it == Symbols.end() || it->second.State == TSymbol::Pending) return std::nullopt;
    return it->second.Value; // a failed one counts as 0: its error is told already
}

// The value of a name as far as the lines read so far give it.
std::optional<int64_t> TSourceSymbols::KnownNow(const std::string& name) {
    auto it = Symbols.find(name);
    if (it != Symbols.end() && it->second.State == TSymbol::Pending) Settle(name, false);
    return Known(name);
}

std::optional<int64_t> TSourceSymbols::EarlyValue(int line, std::string_view text, int64_t here) {
    TExpressionResult r = EvaluateExpression(
        text, here, [&](const std::string& n) { return KnownNow(n); }, NumberReading);
    if (r.Status == TExpressionResult::Undefined) EarlyUses.emplace_back(line, r.Name);
    if (r.Status == TExpressionResult::Invalid) Errors.emplace_back(line, r.Message);
    if (r.Status != TExpressionResult::Ok) return std::nullopt;
    return r.Value;
}

void TSourceSymbols::Settle() {
    for (const std::string& name : Equates)
        Settle(name, true);
    for (const auto& [line, name] : EarlyUses) {
        auto it = Symbols.find(name);
        if (it == Symbols.end())
            Errors.emplace_back(line, UndefinedLabel(name));
        else if (it->second.State != TSymbol::Defined)
            continue; // an EQU with an error of its own
        else if (it->second.Line > line)
            Errors.emplace_back(line, "label '" + name + "' is used before it is defined");
        else
            Errors.emplace_back(line, "'" + name + "' uses a label defined after this line");
    }
}

// Settles a pending EQU, after the pending EQUs it uses, with a chain of its
// own instead of recursion, for a chain of EQUs may be long. Before the end
// (final false), a name not defined yet leaves the chain pending until that
// name is defined; at the end it is an error. A chain that comes round is an
// error on the EQU where it does.
void TSourceSymbols::Settle(const std::string& first, bool final) {
    std::vector<std::string> chain{first};
    while (!chain.empty()) {
        TSymbol& symbol = Symbols.at(chain.back());
        if (symbol.State != TSymbol::Pending) {
            chain.pop_back();
            continue;
        }
        if (!final && !symbol.WaitingFor.empty() && !Symbols.count(symbol.WaitingFor)) {
            Wait(chain, symbol.WaitingFor);
            return;
        }
        symbol.Settling = true;
        TExpressionResult r = EvaluateExpression(
            symbol.Text, symbol.Here, [&](const std::string& n) { return Known(n); },
            NumberReading);
        if (r.Status == TExpressionResult::Ok) {
            symbol.State = TSymbol::Defined;
            symbol.Value = r.Value;
        } else if (r.Status == TExpressionResult::Invalid) {
            Fail(symbol, r.Message);
        } else if (auto used = Symbols.find(r.Name); used == Symbols.end()) {
            if (!final) {
                Wait(chain, r.Name);
                return;
            }
            Fail(symbol, UndefinedLabel(r.Name));
        } else if (used->second.Settling) {
            // It is taken as 0 from now on, so the chain can be settled.
            Fail(used->second, "circular definition of '" + r.Name + "'");
            continue;
        } else {
            chain.push_back(r.Name);
            continue;
        }
        chain.pop_back();
    }
}

void TSourceSymbols::Wait(const std::vector<std::string>& chain, const std::string& name) {
    for (const std::string& n : chain) {
        Symbols.at(n).Settling = false;
        Symbols.at(n).WaitingFor = name;
    }
}

void TSourceSymbols::Fail(TSymbol& symbol, const std::string& message) {
    Errors.emplace_back(symbol.Line, message);
    symbol.State = TSymbol::Failed;
    symbol.Value = 0;
}

TExpressionResult TSourceSymbols::Value(int line, std::string_view text, int64_t here) {
    TExpressionResult r = EvaluateExpression(
        text, here,
        [&](const std::string& n) -> std::optional<int64_t> {
            auto it = Symbols.find(n);
            if (it == Symbols.end()) return std::nullopt;
            return it->second.Value;
        },
        NumberReading);
    if (r.Status == TExpressionResult::Invalid) Errors.emplace_back(line, r.Message);
    if (r.Status == TExpressionResult::Undefined) Errors.emplace_back(line, UndefinedLabel(r.Name));
    return r;
}

std::vector<std::pair<std::string, int64_t>> TSourceSymbols::Defined() const {
    std::vector<std::pair<std::string, int64_t>> defined;
    for (const auto& [name, symbol] : Symbols)
        if (symbol.State == TSymbol::Defined) defined.emplace_back(name, symbol.Value);
    return defined;
}
