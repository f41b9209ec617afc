#pragma once
#include <string>
#include <string_view>

namespace Mintfall {

/// One problem found in a level description.
struct LevelFault {
    enum class Severity {
        /// The level cannot be played as written; loading it throws.
        Error,
        /// The level plays, but not as its author meant; loading logs it.
        Warning,
    };

    Severity severity = Severity::Error;
    /// Where in the file: "predefinedData[1].color"; empty for the whole file.
    std::string field;
    /// The fault itself. Faults the game reports elsewhere keep that exact text.
    std::string message;
    /// What was found, when the message alone does not say ("group_4 holds 4 coins, 3 colours given").
    std::string detail;

    /// "<file>: <field>: <message> (<detail>)", leaving out the empty parts.
    std::string Describe(std::string_view file) const;

    bool operator==(const LevelFault&) const = default;
};

}  // namespace Mintfall
