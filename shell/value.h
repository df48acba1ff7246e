#pragma once
// Saved values keep their kind: nothing, a boolean, a number or a text. Numbers are written as
// "%.14g" writes them, booleans as "true"/"false", nothing as "nil".
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace shell {

std::string formatNumber(double v);
// A whole decimal number as the saved files hold it ("3", "-2.5", "1e3", surrounding blanks
// allowed); nothing for anything else, including nan and infinities.
std::optional<double> parseNumber(const std::string& s);

class Value {
public:
    enum class Kind { Nil, Bool, Number, Text };

    Value() = default;
    Value(bool b) : kind_(Kind::Bool), b_(b) {}
    Value(int n) : kind_(Kind::Number), n_(n) {}
    Value(double n) : kind_(Kind::Number), n_(n) {}
    Value(std::string s) : kind_(Kind::Text), s_(std::move(s)) {}
    Value(const char* s) : kind_(Kind::Text), s_(s) {}

    Kind kind() const { return kind_; }
    bool isNil() const { return kind_ == Kind::Nil; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isText() const { return kind_ == Kind::Text; }

    // True only for the boolean true (started flags compare with booleans).
    bool isTrue() const { return kind_ == Kind::Bool && b_; }
    bool asBool() const { return kind_ == Kind::Bool && b_; }
    // The number itself, or a text that spells one; nothing otherwise.
    std::optional<double> toNumber() const;
    double numberOr(double fallback) const { return toNumber().value_or(fallback); }
    const std::string& text() const { return s_; }  // "" unless a text

    // The line this value is saved as.
    std::string saved() const;
    // A settings line read back: "true"/"false" give booleans, anything else stays text.
    static Value fromSettingsLine(const std::string& line);

    bool operator==(const Value& o) const;

private:
    Kind kind_ = Kind::Nil;
    bool b_ = false;
    double n_ = 0;
    std::string s_;
};

// A fixed-length array addressed from 1, as every saved list and table is numbered.
template <class T>
class SlotArray {
public:
    SlotArray() = default;
    explicit SlotArray(int n, const T& fill = T()) : v_(static_cast<size_t>(n), fill) {}
    int size() const { return static_cast<int>(v_.size()); }
    bool has(int i) const { return i >= 1 && i <= size(); }
    T& operator[](int i) {
        check(i);
        return v_[static_cast<size_t>(i - 1)];
    }
    const T& operator[](int i) const {
        check(i);
        return v_[static_cast<size_t>(i - 1)];
    }
    auto begin() { return v_.begin(); }
    auto end() { return v_.end(); }
    auto begin() const { return v_.begin(); }
    auto end() const { return v_.end(); }

private:
    void check(int i) const {
        if (!has(i)) throw std::out_of_range("slot " + std::to_string(i) + " of " + std::to_string(size()));
    }
    std::vector<T> v_;
};

}  // namespace shell
