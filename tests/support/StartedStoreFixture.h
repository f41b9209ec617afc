#pragma once
#include "platform/Analytics.h"
#include "services/SecurePrefsTestSupport.h"

namespace TestSupport {

/// A store started on a fresh data directory, and no analytics recorded yet.
class StartedStoreFixture : public StoreTest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Platform::Analytics::Reset();
        ASSERT_EQ(Start(), "");
    }
    /// Saves, then starts the store again from its files, as the next launch would.
    void Relaunch() {
        Oriel::SecurePrefs::SaveToDisk();
        Restart();
    }
};

}  // namespace TestSupport
