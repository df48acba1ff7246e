/*
 * Converts values to the text of a saved line and back. Reading a settings line yields only
 * booleans and texts, so a saved number 3 returns as the text "3". toNumber then parses that text
 * on demand, which lets numeric reads accept both kinds.
 */
#include "shell/value.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace shell {

// Fourteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3, and 3.0 as 3.
std::string formatNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14g", v);
    return buf;
}

std::optional<double> parseNumber(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    if (b == e) return std::nullopt;
    const std::string t = s.substr(b, e - b);
    // Decimal only: strtod would also take hex, "inf" and "nan".
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The whole text must be used up, so "1-2" fails after the 1; "1e999" overflows to infinity
    // and fails too.
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> Value::toNumber() const {
    if (kind_ == Kind::Number) return n_;
    if (kind_ == Kind::Text) return parseNumber(s_);
    return std::nullopt;
}

std::string Value::saved() const {
    switch (kind_) {
        case Kind::Nil: return "nil";
        case Kind::Bool: return b_ ? "true" : "false";
        case Kind::Number: return formatNumber(n_);
        case Kind::Text: return s_;
    }
    return "nil";
}

Value Value::fromSettingsLine(const std::string& line) {
    if (line == "true") return Value(true);
    if (line == "false") return Value(false);
    return Value(line);
}

// Kinds must match first: the number 3 and the text "3" are unequal.
bool Value::operator==(const Value& o) const {
    if (kind_ != o.kind_) return false;
    switch (kind_) {
        case Kind::Nil: return true;
        case Kind::Bool: return b_ == o.b_;
        case Kind::Number: return n_ == o.n_;
        case Kind::Text: return s_ == o.s_;
    }
    return false;
}

}  // namespace shell
