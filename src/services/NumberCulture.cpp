/*
 * Switches the process to "." as decimal point while keeping the rest of the current number
 * format. DotDecimalPunct copies the settings of an existing facet, and UseDotDecimalSeparator
 * installs one for char and one for wchar_t. The change is process-wide, so it belongs before
 * other threads format or parse numbers.
 */
#include "services/NumberCulture.h"

#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>

#include <clocale>
#include <locale>
#include <string>

namespace Oriel {

namespace {

template <class Char>
class DotDecimalPunct : public std::numpunct<Char> {
public:
    // Copies the values instead of keeping the reference, because the base facet lives only as
    // long as a locale that holds it.
    explicit DotDecimalPunct(const std::numpunct<Char>& base)
        : separator_(base.thousands_sep()),
          grouping_(base.grouping()),
          trueName_(base.truename()),
          falseName_(base.falsename()) {
        // An empty grouping means no groups at all: 1234 is then written "1234" and the separator
        // goes unused.
        if (separator_ == Char('.')) grouping_.clear();
    }

protected:
    Char do_decimal_point() const override { return Char('.'); }
    Char do_thousands_sep() const override { return separator_; }
    std::string do_grouping() const override { return grouping_; }
    std::basic_string<Char> do_truename() const override { return trueName_; }
    std::basic_string<Char> do_falsename() const override { return falseName_; }

private:
    Char separator_;
    std::string grouping_;
    std::basic_string<Char> trueName_;
    std::basic_string<Char> falseName_;
};

}  // namespace

void NumberCulture::UseDotDecimalSeparator() {
    std::locale current;
    // The locale takes ownership of the facet and deletes it with its last user, so there is no
    // delete here.
    std::locale withDot(current, new DotDecimalPunct<char>(std::use_facet<std::numpunct<char>>(current)));
    // Builds on withDot, not on current, or the char facet just added would be lost.
    withDot = std::locale(withDot, new DotDecimalPunct<wchar_t>(std::use_facet<std::numpunct<wchar_t>>(current)));
    std::locale::global(withDot);
    // A locale built from facets has no name, so the C library is set apart.
    std::setlocale(LC_NUMERIC, "C");
}

namespace {
// The store's start-up installs its number locale for the whole process.
const Engine::ProcessState::Registration numberCultureRegistration{
    "NumberLocale", Engine::ProcessState::Stage::Engine, [] { std::locale::global(std::locale::classic()); },
    [] { return nlohmann::json{{"global", std::locale().name()}}; }};
}  // namespace

}  // namespace Oriel
