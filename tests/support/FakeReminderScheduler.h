#pragma once
#include "platform/LocalNotifications.h"
#include "platform/ReminderScheduler.h"

#include <memory>
#include <vector>

namespace TestSupport {

/// Stands in for the desktop's scheduler so no test reaches the user's
/// session: records what it is handed and how often it is told to cancel.
/// Installed for the life of the object.
class FakeReminderScheduler {
public:
    struct Record {
        bool available = true;
        std::vector<Platform::ScheduledReminder> scheduled;
        int cancels = 0;
    };

    FakeReminderScheduler() : record_(std::make_shared<Record>()) {
        Platform::LocalNotifications::Reset();
        Platform::LocalNotifications::SetScheduler(std::make_unique<Scheduler>(record_));
    }
    ~FakeReminderScheduler() { Platform::LocalNotifications::Reset(); }
    FakeReminderScheduler(const FakeReminderScheduler&) = delete;
    FakeReminderScheduler& operator=(const FakeReminderScheduler&) = delete;

    Record& record() { return *record_; }

private:
    class Scheduler : public Platform::ReminderScheduler {
    public:
        explicit Scheduler(std::shared_ptr<Record> r) : r_(std::move(r)) {}
        bool IsAvailable() override { return r_->available; }
        bool Schedule(const Platform::ScheduledReminder& reminder) override {
            r_->scheduled.push_back(reminder);
            return true;
        }
        void CancelAll() override {
            ++r_->cancels;
            r_->scheduled.clear();
        }

    private:
        std::shared_ptr<Record> r_;
    };
    std::shared_ptr<Record> record_;
};

}  // namespace TestSupport
