#pragma once
#include <functional>
#include <string>
#include <vector>

namespace Platform {

/// The platform's native message box: a title, a text and one button that only
/// closes it. The application may hand it to a presenter that draws it in the
/// game; without one (or when the presenter declines) it is a modal SDL
/// message box with a window, and headless nothing but the log line. Every
/// message is one log line either way. Headless is the default until the
/// application says otherwise.
class NativeDialog {
public:
    struct Shown {
        std::string title;
        std::string message;
        std::string button;
    };

    /// Answers true when it has put the message on screen itself.
    using Presenter = std::function<bool(const Shown&)>;

    static void Show(const std::string& title, const std::string& message, const std::string& button);
    /// Always the system box (or the log line headless): for what must be
    /// seen even when the game cannot draw, such as errors before the first
    /// frame or from the frame loop itself.
    static void ShowSystem(const std::string& title, const std::string& message, const std::string& button);
    /// The system box with several buttons (the first answers Return, the
    /// last Escape): the index of the one pressed, or -1 when none could be
    /// (headless, or no box could be shown). Never the game's own popup.
    static int AskSystem(const std::string& title, const std::string& message, const std::vector<std::string>& buttons);
    /// Stands in for the player at the system box with several buttons: given
    /// what it shows, the index of the button to press. For tests, which must
    /// reach every answer without a screen; an empty one restores the box.
    using SystemAnswer = std::function<int(const Shown&)>;
    static void SetSystemAnswer(SystemAnswer answer);
    /// Replaces the presenter; an empty one restores the system box.
    static void SetPresenter(Presenter presenter);
    /// The application tells whether a window exists to parent the box.
    static void SetHeadless(bool headless);
    static bool IsHeadless();
    /// `text` broken into lines of at most `width` characters, at spaces where
    /// it can and inside a long word (a path, say) where it must; the system
    /// box never wraps by itself, so a long error would run off the screen.
    static std::string WrapLines(const std::string& text, size_t width = BoxLineWidth);
    static constexpr size_t BoxLineWidth = 72;
    /// Every dialog shown since the last Reset, for tests.
    static const std::vector<Shown>& History();
    static void Reset();
};

}  // namespace Platform
