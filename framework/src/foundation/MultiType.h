// One configuration value: its text, with conversions to text and to a number. Numbers
// become text the way "%g" writes them, so a value read, computed and stored again keeps
// the short form games expect ("3", "2.5", "1.23457e+06").
#pragma once

#include <string>

class MultiType {
public:
    MultiType() = default;
    MultiType(const char* text) : _text(text ? text : "") {}
    MultiType(const std::string& text) : _text(text) {}
    MultiType(std::string&& text) : _text(std::move(text)) {}
    MultiType(const MultiType& other) = default;
    MultiType(MultiType&& other) noexcept = default;
    MultiType(double number) { *this = number; }

    MultiType& operator=(const std::string& text) {
        _text = text;
        return *this;
    }
    MultiType& operator=(const MultiType& other) = default;
    MultiType& operator=(MultiType&& other) noexcept = default;
    MultiType& operator=(double number);

    operator std::string() const { return _text; }
    // The leading decimal number of the text, as atof reads it; 0 when there is none.
    operator double() const;

    // The text without a copy.
    const std::string& Text() const { return _text; }

private:
    std::string _text;
};
