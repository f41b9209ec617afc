#pragma once

namespace Oriel {

/// The process's number culture. The store switches it at start-up so that
/// every number formatted or parsed afterwards uses "." as decimal separator,
/// whatever the player's language.
class NumberCulture {
public:
    /// Installs, as the global C++ locale, a copy of the current one whose
    /// decimal point is "." and which keeps that locale's other settings,
    /// digit grouping included; the C library's numeric locale becomes "C".
    /// Caution: C++ streams group integer digits when the locale has grouping
    /// ("1,234" in English); text meant for machines is written with
    /// std::to_chars or fmt, which never group. Where the thousands separator
    /// itself is "." (as in German) grouping is dropped, since "1.234" could
    /// otherwise be read either way.
    static void UseDotDecimalSeparator();
};

}  // namespace Oriel
