#pragma once
#include <locale>
#include <string>

namespace TestSupport {

/// Number punctuation of a made-up culture, for texts that depend on the locale.
class TestPunct : public std::numpunct<char> {
public:
    TestPunct(char separator, std::string grouping) : separator_(separator), grouping_(std::move(grouping)) {}

protected:
    char do_thousands_sep() const override { return separator_; }
    std::string do_grouping() const override { return grouping_; }

private:
    char separator_;
    std::string grouping_;
};

/// Makes a locale global for the scope and restores the previous one after.
class ScopedLocale {
public:
    explicit ScopedLocale(const std::locale& locale) : previous_(std::locale::global(locale)) {}
    ScopedLocale(char separator, std::string grouping)
        : ScopedLocale(std::locale(std::locale::classic(), new TestPunct(separator, std::move(grouping)))) {}
    ~ScopedLocale() { std::locale::global(previous_); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::locale previous_;
};

}  // namespace TestSupport
