/*
 * Checks that analytics calls are kept in memory and appended to a file as JSON lines, and that a
 * message dialog is recorded, logged and wrapped to fit. The analytics fixture points the data
 * folder at a temporary one, and the main test makes a fixed run of calls, then compares the event
 * list and the file index by index. The dialog tests use no fixture and reset the dialog's shared
 * state themselves, since its presenter and history outlive a single call.
 */
#include "engine/Files.h"
#include "platform/Analytics.h"
#include "platform/NativeDialog.h"
#include "engine/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

using Platform::Analytics;

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    // The folder is redirected before file output is switched on, so the lines go to the temporary
    // folder and each test starts without a file.
    void SetUp() override {
        Engine::Paths::SetPersistentDataDirectory(dir.Path());
        Analytics::Reset();
        Analytics::SetFileOutputEnabled(true);
    }
    void TearDown() override {
        Analytics::Reset();
        Engine::Paths::Reset();
    }
    // Reads the file while recording is still on, so an event must already be on disk when its
    // call returns. A line that is not complete JSON makes parse throw and fails the test.
    std::vector<nlohmann::json> FileLines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(Analytics::FilePath());
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    TestSupport::TempDir dir;
};

// The calls, the list of names and the numbered checks further down share one order: economy is
// the seventh call and so events[6]. A call added in the middle shifts each index after it.
TEST_F(AnalyticsTest, EveryOperationIsOneRecordedEventAndOneJsonLine) {
    Platform::AnalyticsMission mission{false, "main", "main_7", "7", 2, nullptr};
    // The missing second member stands for no items. An absent product group is left out of the
    // JSON, not written as null, which the check on received_products relies on.
    Platform::AnalyticsProducts coins{{{Platform::AnalyticsProduct{"coin", "currency", 50}}}, std::nullopt};
    Platform::AnalyticsReward reward{"rv_revive", coins};

    Analytics::GameStarted();
    Analytics::SoftCurrencyBalance(1234);
    Analytics::MissionStarted(mission);
    Analytics::MissionCompleted(mission, 48);
    Analytics::MissionFailed(mission, 16);
    Analytics::PowerUpUsed("7", "main", 2, "extra_space", "main_7");
    // The coins are in the spent position and the received products are empty, so the 50 is looked
    // up under spent_products.
    Analytics::EconomyEvent({"booster_undo_coins", coins, {}, "booster_popup", std::nullopt, std::nullopt,
                             nlohmann::json{{"mission_data", {{"mission_id", 7}}}},
                             Platform::ReceiptStatus::NoValidation});
    Analytics::InterstitialShown("inter", "NetA");
    Analytics::InterstitialEnded("inter", "NetA");
    Analytics::InterstitialClicked("inter", "NetA");
    Analytics::RewardedVideoShown("rv_revive", "NetB", 7, nullptr);
    Analytics::RewardedVideoClicked("rv_revive", "NetB");
    Analytics::RewardedVideoShowFailed("rv_revive", "NetB", -5001);
    Analytics::RewardedVideoCollected("rv_revive", reward, nullptr);

    const std::vector<std::string> names = {
        "game_started",         "soft_currency_balance",  "mission_started",        "mission_completed",
        "mission_failed",       "power_up_used",          "economy",                "interstitial_shown",
        "interstitial_ended",   "interstitial_clicked",   "rewarded_video_shown",   "rewarded_video_clicked",
        "rewarded_video_show_failed", "rewarded_video_collected"};
    // This is a reference to the recorder's own list, so the checks on it come before Reset
    // empties it. `names` is a separate list and stays usable afterwards.
    auto& events = Analytics::Events();
    ASSERT_EQ(events.size(), names.size());
    auto lines = FileLines();
    ASSERT_EQ(lines.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(events[i].name, names[i]);
        auto line = lines[i];
        EXPECT_TRUE(line.contains("time_ms"));
        // The time exists only in the file and changes from run to run, so it is checked for
        // presence and removed before the line is compared with the event.
        line.erase("time_ms");
        EXPECT_EQ(line, events[i].ToJson()) << names[i];
    }

    EXPECT_EQ(events[1].fields["balance"], 1234);
    EXPECT_EQ(events[2].fields["mission_name"], "main_7");
    EXPECT_EQ(events[2].fields["mission_attempt"], 2);
    EXPECT_EQ(events[2].fields["tutorial"], false);
    EXPECT_EQ(events[3].fields["user_score"], 48);
    // A mission completed without a reward, or failed without a reason, reads as null in that
    // field.
    EXPECT_TRUE(events[3].fields["reward"].is_null());
    EXPECT_TRUE(events[4].fields["termination_reason"].is_null());
    EXPECT_EQ(events[5].fields["power_up_name"], "extra_space");
    EXPECT_EQ(events[6].fields["spent_products"]["virtual_currencies"][0]["amount"], 50);
    EXPECT_FALSE(events[6].fields["received_products"].contains("items"));
    EXPECT_EQ(events[6].fields["receipt_status"], "no_validation");
    EXPECT_EQ(events[10].fields["level"], 7);
    EXPECT_EQ(events[12].fields["reason"], -5001);
    EXPECT_EQ(events[13].fields["reward"]["reward_name"], "rv_revive");

    EXPECT_EQ(Analytics::EventsNamed("interstitial_shown").size(), 1u);
    Analytics::Reset();
    EXPECT_TRUE(Analytics::Events().empty());
    EXPECT_EQ(FileLines().size(), names.size());  // the file is the facility's, not the test's
}

TEST_F(AnalyticsTest, AnUnwritableFileWarnsOnceAndKeepsEventsInMemory) {
    // Opening a directory for writing fails even for a user with full rights, which makes this a
    // dependable way to block the file. The capture starts afterwards, so it sees just the
    // warnings of the two events.
    Engine::Files::CreateDirectories(Analytics::FilePath());  // a directory where the file should be
    Engine::LogCapture log;
    Analytics::GameStarted();
    Analytics::GameStarted();
    EXPECT_EQ(Analytics::Events().size(), 2u);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning).size(), 1u);
}

TEST(NativeDialogTest, HeadlessDialogIsOneLogLine) {
    Platform::NativeDialog::Reset();
    // Stops the test here if a real box would open, since Show could then wait for someone to
    // press its button.
    ASSERT_TRUE(Platform::NativeDialog::IsHeadless());
    Engine::LogCapture log;
    Platform::NativeDialog::Show("Oops", "No ads available, please try again later.", "Ok");
    // Texts without a level returns the lines of all levels, so equality also shows that nothing
    // else was logged.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"[Dialog] Oops: No ads available, please try again later. [Ok]"}));
    ASSERT_EQ(Platform::NativeDialog::History().size(), 1u);
    EXPECT_EQ(Platform::NativeDialog::History()[0].button, "Ok");
}

TEST(NativeDialogTest, APresenterTakesTheMessageUnlessItDeclinesAndTheSystemBoxBypassesIt) {
    using Platform::NativeDialog;
    NativeDialog::Reset();
    std::vector<std::string> presented;
    bool accept = true;
    // The return value decides who shows the message: true means the presenter took it, false
    // passes it on to the system box. The lambda refers to locals, so the presenter must be
    // dropped before the test ends, which the Reset below does.
    NativeDialog::SetPresenter([&](const NativeDialog::Shown& m) {
        if (accept) presented.push_back(m.message);
        return accept;
    });
    Engine::LogCapture log;
    NativeDialog::Show("Oops", "drawn by the game", "Ok");
    accept = false;
    NativeDialog::Show("Oops", "declined, so the system's", "Ok");
    // Accepting again matters for the next call: the message is missing from `presented` because
    // ShowSystem never asks, not because the presenter declined.
    accept = true;
    NativeDialog::ShowSystem("Error", "never the game's", "Quit");
    EXPECT_EQ(presented, (std::vector<std::string>{"drawn by the game"}));
    // Every message is recorded and logged once, whoever showed it.
    ASSERT_EQ(NativeDialog::History().size(), 3u);
    EXPECT_EQ(log.Texts().size(), 3u);
    NativeDialog::Reset();
    NativeDialog::Show("Oops", "after a reset", "Ok");
    EXPECT_EQ(presented.size(), 1u) << "a reset drops the presenter";
}

// The system box shows each line as given and never wraps, so a long error
// (a level file's path and the parser's message) ran off the screen.
TEST(NativeDialogTest, TheSystemBoxTextIsWrappedAtSpacesAndInsideOverlongWords) {
    using Platform::NativeDialog;
    struct Case {
        const char* text;
        size_t width;
        const char* wrapped;
    };
    // The width is inclusive: "jumps over" fills 10 exactly. A word longer than a line starts on a
    // new one, so "open" stands alone although "/tmp/" would fit beside it. It is then cut after
    // the last slash that fits, giving "/tmp/some/" and "levels/", and where no slash helps, at
    // the full width, as in "level_1.json" with 12 characters.
    const Case cases[] = {
        {"short stays", 20, "short stays"},
        {"the quick brown fox jumps over", 10, "the quick\nbrown fox\njumps over"},
        {"kept\n\nparagraphs are kept", 12, "kept\n\nparagraphs\nare kept"},
        {"open /tmp/some/levels/level_1.json: bad", 12, "open\n/tmp/some/\nlevels/\nlevel_1.json\n: bad"},
        {"abcdefghijklmnopqrstuvwxyz", 10, "abcdefghij\nklmnopqrst\nuvwxyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string out = NativeDialog::WrapLines(c.text, c.width);
        EXPECT_EQ(out, c.wrapped);
    }
    // A real error of the frame loop fits the box line by line and loses no word.
    const std::string error =
        "Level 1 cannot start: /tmp/a-long-folder-name/assets/main/level_1.json: malformed JSON "
        "([json.exception.parse_error.101] parse error at line 2, column 1: syntax error while parsing value)";
    const std::string out = NativeDialog::WrapLines(error);
    std::string joined;
    size_t from = 0;
    while (from <= out.size()) {
        // For the last line find returns npos, which min turns into the text's size; `from` then
        // becomes size + 1 and the loop ends.
        const size_t end = std::min(out.find('\n', from), out.size());
        EXPECT_LE(end - from, NativeDialog::BoxLineWidth) << out.substr(from, end - from);
        joined += out.substr(from, end - from);
        from = end + 1;
    }
    // Wrapping turns some spaces into line breaks and also adds breaks inside long words, so the
    // texts can only be compared once spaces and breaks are gone from both.
    std::string squeezed = error;
    std::erase(squeezed, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, squeezed);
}

}  // namespace
