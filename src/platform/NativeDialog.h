#pragma once
#include <string>
#include <vector>

namespace Platform {

/// The platform's native message box: a title, a text and one button that only
/// closes it. With a window it is a modal SDL message box; headless it is one
/// log line. Headless is the default until the application says otherwise.
class NativeDialog {
public:
    struct Shown {
        std::string title;
        std::string message;
        std::string button;
    };

    static void Show(const std::string& title, const std::string& message, const std::string& button);
    /// The application tells whether a window exists to parent the box.
    static void SetHeadless(bool headless);
    static bool IsHeadless();
    /// Every dialog shown since the last Reset, for tests.
    static const std::vector<Shown>& History();
    static void Reset();
};

}  // namespace Platform
