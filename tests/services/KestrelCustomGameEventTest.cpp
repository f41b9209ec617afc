/*
 * Sends analytics events through the game's wrappers and reads them back from the in-memory list
 * that Platform::Analytics keeps. That list is static and shared, so the fixture empties it around
 * each test and keeps file output off meanwhile. The tests then compare event names and JSON
 * fields, or inspect an event object that was never sent.
 */
#include "platform/Analytics.h"
#include "services/AnalyticsEvents.h"
#include "services/KestrelCustomGameEvent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using Platform::Analytics;

namespace {

class AnalyticsEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // File output is a process-wide switch, so TearDown has to turn it on again for tests that
        // run later.
        Analytics::SetFileOutputEnabled(false);
        Analytics::Reset();
    }
    void TearDown() override {
        Analytics::Reset();
        Analytics::SetFileOutputEnabled(true);
    }
};

TEST_F(AnalyticsEventsTest, AppOpenShowIsOneCustomEventWithTheNetworkOnly) {
    Oriel::KestrelCustomGameEvent::AppOpenShow("X");
    // A fatal check, because the next line indexes the list and would read past its end if nothing
    // had been recorded.
    ASSERT_EQ(Analytics::Events().size(), 1u);
    const auto& e = Analytics::Events()[0];
    EXPECT_EQ(e.name, "custom_event");
    EXPECT_EQ(e.fields["event_type"], "custom");
    EXPECT_EQ(e.fields["event_name"], "AppOpenShow");
    EXPECT_EQ(e.fields["attribution_payload"], "app_open_show");
    // Comparing the whole array also catches an extra parameter, which a lookup by name would
    // miss.
    EXPECT_EQ(e.fields["parameters"], nlohmann::json::parse(R"([{"name": "network", "value": "X"}])"));
    EXPECT_TRUE(e.fields["additional_data"].is_null());
    EXPECT_EQ(e.fields["is_called_explicitly"], false);
}

TEST_F(AnalyticsEventsTest, AddingAParameterTwiceKeepsTheFirstUnlessOverridden) {
    Oriel::KestrelCustomGameEvent e("Custom", "custom_payload", nlohmann::json{{"k", 1}}, true);
    e.AddParameter("network", "A");
    e.AddParameter("network", "B");
    EXPECT_EQ(e.Parameters().at(0).second, "A");
    // The third argument allows replacing. The value changes in place, so the list still holds one
    // entry.
    e.AddParameter("network", "C", true);
    EXPECT_EQ(e.Parameters().size(), 1u);
    EXPECT_EQ(e.Parameters().at(0).second, "C");
    EXPECT_EQ(e.GetAttributionPayloadEventName(), "custom_payload");
    EXPECT_EQ(e.EventType(), Platform::GameEventType::Custom);
}

TEST_F(AnalyticsEventsTest, MissionRecordsCarryTheLevelAsIdAndName) {
    // The name is the prefix joined to the level, "main_" and 12 giving "main_12", while the id is
    // the bare level as text.
    auto mission = Oriel::AnalyticsEvents::Mission("main", "main_", 12, 3);
    Oriel::AnalyticsEvents::MissionStarted(mission);
    Oriel::AnalyticsEvents::PowerUpUsed(mission, "shuffle");
    Oriel::AnalyticsEvents::Economy("booster_undo_coins", {}, {}, "booster_popup", nullptr);
    auto& ev = Analytics::Events();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].fields["mission_id"], "12");
    EXPECT_EQ(ev[0].fields["mission_name"], "main_12");
    EXPECT_EQ(ev[0].fields["mission_attempt"], 3);
    EXPECT_EQ(ev[1].fields["mission_name"], "main_12");
    EXPECT_EQ(ev[1].fields["power_up_name"], "shuffle");
    EXPECT_TRUE(ev[2].fields["product_id"].is_null());
    EXPECT_EQ(ev[2].fields["receipt_status"], "no_validation");
}

}  // namespace
