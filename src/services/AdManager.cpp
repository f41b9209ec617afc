/*
 * Decides when interstitial, app-open, rewarded and banner ads are loaded and shown, on top of the
 * mediation SDK. The static methods and the SDK event handlers work on one shared state object: a
 * show call checks readiness and hands over to the SDK, and the handlers then update flags and
 * timers, run the game's callbacks, send analytics and ask for the next ad. Initialize must come
 * before OnPostInitialize, because the waiting and retrying tasks run on the runner it creates.
 * Intervals within a session use the unscaled clock, while stored times and time spent away use
 * UTC ticks.
 */
#include "services/AdManager.h"

#include "engine/AppEvents.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/Task.h"
#include "engine/Time.h"
#include "platform/AdMediation.h"
#include "platform/Attribution.h"
#include "platform/CrashAnalytics.h"
#include "services/KestrelCustomGameEvent.h"
#include "services/RemoteVars.h"
#include "services/RewardedAdProvider.h"
#include "services/SecurePrefs.h"
#include "services/SessionManager.h"
#include "services/TaskRunner.h"
#include "services/Ticks.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace Oriel {

namespace {

using Platform::AdMediation;

// What the game's rewarded-ad entry reaches the façade through.
class FacadeRewardedAds : public RewardedAdProvider {
public:
    // The provider holds no state of its own; each call is passed on to the static façade.
    std::string RewardedAdId() const override { return AdManager::RewardedAdId(); }
    bool IsRewardedAdReady() const override { return AdManager::IsAdReady(AdType::Rewarded); }
    void SetAnalyticsLevel(int32_t level) override { AdManager::SetAnalyticsLevel(level); }
    void SetAnalyticsAdditionalData(const nlohmann::json& data) override { AdManager::SetAnalyticsAdditionalData(data); }
    void SetRewardedAdCallback(RewardCallback callback) override { AdManager::SetRewardedAdCallback(std::move(callback)); }
    void ShowRewardedAd(const std::string& placement) override { AdManager::ShowRewardedAd(placement); }
};

// Everything the static façade remembers. The two `TimeLastShown` values are seconds on the
// unscaled clock, whereas `lastAppPaused` is in UTC ticks, so they cannot be compared with each
// other.
struct AdState {
    AdManagerSettings settings;
    Engine::Ref<TaskRunner> runner;
    // Good for one reward: it is taken out before it runs, and also dropped when the ad fails to
    // display or is hidden.
    AdManager::RewardCallback rewardedAdCallback;
    std::function<void()> interstitialAdCallback;
    std::function<void()> interstitialAdDisplayedCallback;
    std::function<void()> interstitialAdDisplayFailedCallback;
    std::function<void()> interOpenShowCallback;
    std::function<void()> interOpenCloseCallback;
    bool interOpenSuppressed = false;
    // True from the start of an app-open attempt until the ad is displayed or the attempt times
    // out; a second attempt is refused meanwhile.
    bool isShowingInterOpen = false;
    // Far enough in the past that an interval of up to 1000 s counts as elapsed at time zero.
    // Initialize replaces it with the current time, so the first interstitial waits a full
    // interval.
    double interstitialTimeLastShown = -1000;
    double rvTimeLastShown = -1000;
    int64_t lastAppPaused = 0;
    int32_t interstitialRetryAttempt = 0;
    int32_t rvRetryAttempt = 0;
    bool hasLoadAPSBanner = false;
    bool hasCheckAppOpenColdStart = false;
    bool hasShownInterOpenAdAtLaunch = false;
    nlohmann::json additionalData;
    int32_t levelNum = 0;
    bool isBannerAdVisible = false;
    // Set when an interstitial or rewarded show is requested, and by the displayed event of each
    // full-screen kind. Hidden, failed and focus-regained events clear it.
    bool isWatchingAd = false;
    std::vector<Engine::Subscription> subscriptions;
    // Replacement clocks; while they are empty the engine's and the system's time are used.
    std::function<double()> unscaledNow;
    std::function<int64_t()> utcNow;
    FacadeRewardedAds provider;
};

// Created at first use, so it is ready even for code that runs during static initialisation.
AdState& S() {
    static AdState s;
    return s;
}

// Without a running engine the time stands at 0, so the timers can still be asked but do not
// advance.
double UnscaledNow() {
    if (S().unscaledNow) return S().unscaledNow();
    return Engine::Runtime::HasInstance() ? Engine::Time::unscaledTimeAsDouble() : 0.0;
}

enum class UnitKind { Interstitial, InterOpen, Rewarded, Banner, Unknown };

// The SDK names units only by identifier; an empty one never loads, so it
// cannot stand for a kind.
UnitKind KindOf(const std::string& unit) {
    // Interstitial and app-open ads share one set of SDK events, so this comparison is what
    // separates them. If two kinds were given the same identifier, the earlier test would win.
    const AdManagerSettings& s = S().settings;
    if (unit.empty()) return UnitKind::Unknown;
    if (unit == s.InterstitialAdId()) return UnitKind::Interstitial;
    if (unit == s.InterOpenAdId()) return UnitKind::InterOpen;
    if (unit == s.RewardedAdId()) return UnitKind::Rewarded;
    if (unit == s.BannerAdId()) return UnitKind::Banner;
    return UnitKind::Unknown;
}

template <class F>
void RunAndClear(F& callback) {
    // Moved out first: the callback may set a new one.
    auto run = std::move(callback);
    // A moved-from std::function may hold anything, so it is emptied explicitly.
    callback = nullptr;
    if (run) run();
}

// Whole seconds from `ticks` to now; a time in the future counts as now.
int64_t WholeSecondsSince(int64_t ticks) {
    // Division drops the fraction: 29.9 s ago counts as 29. A future time is clamped to now and
    // gives 0.
    const int64_t now = AdManager::UTCTimestamp();
    const int64_t from = std::clamp<int64_t>(ticks, 0, now);
    return (now - from) / Ticks::PerSecond;
}

void StoreInterOpenShown() {
    if (SecurePrefs::IsInitialized()) SecurePrefs::SetLong(AdManager::PrefsInterOpenAdLastShown, AdManager::UTCTimestamp());
}

// Waits on the façade's clock, so tests can script it.
Engine::Task WaitSeconds(double seconds) {
    const double start = UnscaledNow();
    while (UnscaledNow() - start < seconds) co_await Engine::NextFrame();
}

Engine::Task RetryLoad(AdType type, double seconds) {
    co_await WaitSeconds(seconds);
    AdManager::LoadAds(type);
}

// Without a runner, that is before Initialize or after Reset, the task is not started.
void StartTask(Engine::Task task) {
    if (TaskRunner* runner = S().runner.get()) runner->StartTask(std::move(task));
}

// LoadAds ignores requests until the SDK is up, so the first loads wait here. App-open ads are not
// among them; the show task requests those when needed. disableAds is read after the wait, so a
// change made meanwhile counts, and it holds back only the banner.
Engine::Task WaitForSdkThenLoad() {
    while (!AdMediation::IsInitialized()) co_await Engine::NextFrame();
    AdManager::LoadAds(AdType::Interstitial);
    AdManager::LoadAds(AdType::Rewarded);
    if (!S().settings.disableAds) AdManager::LoadAds(AdType::Banner);
}

struct InterOpenCallbacks {
    std::function<void()> preload, shown, failure, closed;
};

// Waits for the minimum delay and a loaded ad, shows it, then watches for the displayed event. The
// callbacks are taken by value because a coroutine keeps its parameters across suspensions, while
// references to the caller's locals would dangle.
Engine::Task InterOpenShowTask(double delay, InterOpenCallbacks cb) {
    constexpr double Timeout = 2.0;
    AdState& s = S();
    // Stored before anything is shown, since the displayed and hidden handlers run them from the
    // shared state.
    s.interOpenShowCallback = cb.shown;
    s.interOpenCloseCallback = cb.closed;
    cb.preload();
    const double start = UnscaledNow();
    if (!AdManager::IsAdReady(AdType::InterOpen)) AdManager::LoadAds(AdType::InterOpen);
    // Polls every half second. With a delay of 2 the attempt is given up once 4 s have passed,
    // with a delay of 0 once 2 s have passed. The time limit is tested before readiness, so an ad
    // that turns up on that last poll is not shown.
    while (UnscaledNow() - start < delay || !AdManager::IsAdReady(AdType::InterOpen)) {
        co_await WaitSeconds(0.5);
        if (UnscaledNow() - start >= delay + Timeout) {
            cb.failure();
            S().interOpenSuppressed = false;
            co_return;
        }
        // A load asked for before the SDK was up was dropped; ask again now
        // (the SDK ignores a second request while one is under way).
        if (!AdManager::IsAdReady(AdType::InterOpen) && AdMediation::IsInitialized()) AdManager::LoadAds(AdType::InterOpen);
    }
    AdMediation::ShowInterstitial(AdManager::InterOpenAdId(), "");
    const double shownAt = UnscaledNow();
    while (true) {
        // The displayed handler sets this flag and runs the `shown` callback, so nothing is left
        // to do here. If the flag does not appear within 2 s the attempt counts as failed, which
        // also covers an ad that could not be displayed.
        if (S().isWatchingAd) co_return;
        if (UnscaledNow() - shownAt >= Timeout) {
            cb.failure();
            S().interOpenSuppressed = false;
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

// SDK notifications ----------------------------------------------------------

void OnAdLoaded(const std::string& unit, const Platform::AdInfo&) {
    AdState& s = S();
    switch (KindOf(unit)) {
        case UnitKind::Interstitial: s.interstitialRetryAttempt = 0; break;
        case UnitKind::Rewarded: s.rvRetryAttempt = 0; break;
        case UnitKind::Banner:
            if (!s.settings.disableAds) AdManager::ShowBannerAd();
            break;
        default: break;
    }
}

// Doubles with each attempt up to a ceiling: attempt 1 gives 2, attempt 3 gives 8, attempt 6 and
// later give 64. The caller decides on the time unit.
double BackOffUnits(int32_t attempt) { return std::pow(2.0, std::min(6, attempt)); }

void OnAdLoadFail(const std::string& unit, const Platform::AdError& error) {
    AdState& s = S();
    switch (KindOf(unit)) {
        case UnitKind::Interstitial:
            s.isWatchingAd = false;
            s.interstitialRetryAttempt += 1;
            StartTask(RetryLoad(AdType::Interstitial, BackOffUnits(s.interstitialRetryAttempt) / 1000.0));
            break;
        case UnitKind::InterOpen: s.isWatchingAd = false; break;
        case UnitKind::Rewarded:
            s.isWatchingAd = false;
            // Counted before the wait is computed, so the first retry comes after 2 s and the
            // longest wait is 64 s.
            s.rvRetryAttempt += 1;
            StartTask(RetryLoad(AdType::Rewarded, BackOffUnits(s.rvRetryAttempt)));
            break;
        default: break;
    }
}

void OnAdDisplayed(const std::string& unit, const Platform::AdInfo& info) {
    AdState& s = S();
    switch (KindOf(unit)) {
        case UnitKind::Interstitial:
            s.isWatchingAd = true;
            AnalyticsEvents::InterstitialShown(info.placement, info.networkName);
            // Taken at the request, here and again when the ad is hidden, so the interval to the
            // next one ends up running from the close.
            s.interstitialTimeLastShown = UnscaledNow();
            RunAndClear(s.interstitialAdDisplayedCallback);
            // The ad is on screen, so the failure callback no longer applies and must not be left
            // for a later ad.
            s.interstitialAdDisplayFailedCallback = nullptr;
            break;
        case UnitKind::InterOpen:
            s.isWatchingAd = true;
            RunAndClear(s.interOpenShowCallback);
            KestrelCustomGameEvent::AppOpenShow(info.networkName);
            break;
        case UnitKind::Rewarded:
            s.isWatchingAd = true;
            AnalyticsEvents::RewardedVideoShown(info.placement, info.networkName, s.levelNum, s.additionalData);
            // The level belongs to one showing and is used up here. The additional data stays,
            // because the reward event sends it too.
            s.levelNum = 0;
            s.rvTimeLastShown = UnscaledNow();
            break;
        default: break;
    }
}

void OnAdDisplayFailed(const std::string& unit, const Platform::AdError& error, const Platform::AdInfo& info) {
    AdState& s = S();
    switch (KindOf(unit)) {
        case UnitKind::Interstitial:
            // The ad will not be closed, so its close callback is dropped and the failure callback
            // runs instead. The next load is requested first, so that callback already finds it
            // under way.
            s.interstitialAdCallback = nullptr;
            s.isWatchingAd = false;
            AdManager::LoadAds(AdType::Interstitial);
            RunAndClear(s.interstitialAdDisplayFailedCallback);
            break;
        case UnitKind::InterOpen: s.isWatchingAd = false; break;
        case UnitKind::Rewarded:
            AnalyticsEvents::RewardedVideoShowFailed(info.placement, info.networkName, error.code);
            s.rewardedAdCallback = nullptr;
            s.isWatchingAd = false;
            AdManager::LoadAds(AdType::Rewarded);
            break;
        case UnitKind::Banner: s.isBannerAdVisible = false; break;
        default: break;
    }
}

void OnAdHidden(const std::string& unit, const Platform::AdInfo& info) {
    AdState& s = S();
    switch (KindOf(unit)) {
        case UnitKind::Interstitial:
            s.rewardedAdCallback = nullptr;
            // Cleared before the callback runs, so game code called from it no longer sees an ad
            // being watched.
            s.isWatchingAd = false;
            RunAndClear(s.interstitialAdCallback);
            s.interstitialTimeLastShown = UnscaledNow();
            AnalyticsEvents::InterstitialEnded(info.placement, info.networkName);
            AdManager::LoadAds(AdType::Interstitial);
            break;
        case UnitKind::InterOpen:
            s.rewardedAdCallback = nullptr;
            s.isWatchingAd = false;
            // Lifts the block that ShowInterOpenAd set, so a later return to the app may show
            // another one.
            s.interOpenSuppressed = false;
            RunAndClear(s.interOpenCloseCallback);
            AdManager::LoadAds(AdType::InterOpen);
            break;
        case UnitKind::Rewarded:
            s.rewardedAdCallback = nullptr;
            s.isWatchingAd = false;
            s.rvTimeLastShown = UnscaledNow();
            AdManager::LoadAds(AdType::Rewarded);
            break;
        default: break;
    }
}

void OnAdClicked(const std::string& unit, const Platform::AdInfo& info) {
    switch (KindOf(unit)) {
        case UnitKind::Interstitial: AnalyticsEvents::InterstitialClicked(info.placement, info.networkName); break;
        case UnitKind::Rewarded: AnalyticsEvents::RewardedVideoClicked(info.placement, info.networkName); break;
        default: break;
    }
}

void OnAdReceivedReward(const std::string& unit, const Platform::AdReward&, const Platform::AdInfo& info) {
    AdState& s = S();
    if (KindOf(unit) != UnitKind::Rewarded) return;
    // Taken before it runs: a second report of the same reward finds none.
    AdManager::RewardCallback callback = std::move(s.rewardedAdCallback);
    s.rewardedAdCallback = nullptr;
    std::optional<AnalyticsReward> reward;
    // The callback grants the reward and says what it was. Without a callback the collected event
    // is still sent, with an empty reward.
    if (callback) reward = callback();
    AnalyticsEvents::RewardedVideoCollected(info.placement, reward, s.additionalData);
    s.additionalData = nullptr;
}

void OnAdRevenuePaid(const std::string& unit, const Platform::AdInfo& info) {
    // Revenue is reported for each configured unit, app-open and banner included; a unit that
    // matches none of the settings is ignored.
    if (KindOf(unit) == UnitKind::Unknown) return;
    Platform::Attribution::TrackAdRevenue(
        {"applovin_max_sdk", info.revenue, "USD", info.networkName, info.adUnitIdentifier, info.placement});
    Platform::CrashAnalytics::LogEvent("ad_impression", {{"ad_platform", "AppLovin"},
                                                         {"ad_source", info.networkName},
                                                         {"ad_unit_name", info.adUnitIdentifier},
                                                         {"ad_format", info.adFormat},
                                                         {"value", info.revenue},
                                                         {"currency", "USD"}});
}

// Losing focus stamps the time and stops the banner's refresh. Regaining it may show an app-open
// ad, then restarts the refresh if the banner is still meant to be visible.
void OnApplicationFocus(bool focused) {
    AdState& s = S();
    const AdManagerSettings& settings = s.settings;
    if (!focused) {
        s.lastAppPaused = AdManager::UTCTimestamp();
        if (AdMediation::IsInitialized() && !settings.BannerAdId().empty())
            AdMediation::StopBannerAutoRefresh(settings.BannerAdId());
        return;
    }
    // Coming back to the app ends the watching state even if no hidden event has arrived.
    if (s.isWatchingAd) s.isWatchingAd = false;
    if (SecurePrefs::IsInitialized() && RemoteVars::HasBeenLoaded() && !settings.InterOpenAdId().empty()) {
        // The time away is in whole seconds: with `interOpenPause` at 30, an absence of 29.9 s
        // counts as 29 and shows nothing.
        if (WholeSecondsSince(s.lastAppPaused) >= settings.interOpenPause && !settings.disableAds) {
            s.hasShownInterOpenAdAtLaunch = true;
            AdManager::ShowInterOpenAd(false);
            s.interOpenSuppressed = false;
        }
    }
    if (AdMediation::IsInitialized() && !settings.BannerAdId().empty() && s.isBannerAdVisible && !settings.disableAds)
        AdMediation::StartBannerAutoRefresh(settings.BannerAdId());
}

void Subscribe() {
    AdState& s = S();
    auto& inter = AdMediation::InterstitialEvents();
    auto& rv = AdMediation::RewardedEvents();
    auto& banner = AdMediation::BannerEvents();
    auto& subs = s.subscriptions;
    // Dropping the old subscriptions first keeps a repeated call from handling each event twice.
    subs.clear();
    // The cast gives both pointers the same type, which a braced list in a range-for needs.
    // Interstitial and rewarded ads then share their handlers, and KindOf tells them apart.
    for (Platform::FullScreenAdEvents* e : {&inter, static_cast<Platform::FullScreenAdEvents*>(&rv)}) {
        subs.push_back(Engine::Subscribe(e->loaded, OnAdLoaded));
        subs.push_back(Engine::Subscribe(e->loadFailed, OnAdLoadFail));
        subs.push_back(Engine::Subscribe(e->displayed, OnAdDisplayed));
        subs.push_back(Engine::Subscribe(e->displayFailed, OnAdDisplayFailed));
        subs.push_back(Engine::Subscribe(e->hidden, OnAdHidden));
        subs.push_back(Engine::Subscribe(e->clicked, OnAdClicked));
        subs.push_back(Engine::Subscribe(e->revenuePaid, OnAdRevenuePaid));
    }
    subs.push_back(Engine::Subscribe(rv.receivedReward, OnAdReceivedReward));
    // Banners need only these three; whether one is visible is tracked by ShowBannerAd and
    // HideBanner, not by display events.
    subs.push_back(Engine::Subscribe(banner.loaded, OnAdLoaded));
    subs.push_back(Engine::Subscribe(banner.loadFailed, OnAdLoadFail));
    subs.push_back(Engine::Subscribe(banner.revenuePaid, OnAdRevenuePaid));
    subs.push_back(Engine::Subscribe(Engine::AppEvents::FocusChanged(), OnApplicationFocus));
}

}  // namespace

// Puts the settings back to their defaults, so settings must be applied after construction to have
// an effect.
AdManager::AdManager() { S().settings = AdManagerSettings{}; }

bool AdManager::IsInitialized() const { return static_cast<bool>(S().runner); }

Platform::Task AdManager::Initialize(Platform::ModuleContext&) {
    AdState& s = S();
    // The runner doubles as the mark of being initialised, which makes a second call harmless:
    // nothing is subscribed again.
    if (s.runner) return Platform::Task::Completed();
    if (!Engine::Runtime::HasInstance())
        return Platform::Task::Failed("AdManager requires a running engine to host its tasks.");
    // Reads the stored purchase, so SecurePrefs has to be initialised earlier for it to be seen.
    s.settings.disableAds = HasRemoveAds();
    Subscribe();
    // Counts as if an interstitial had just been shown, so none appears during the first
    // `interstitialTimer` seconds.
    s.interstitialTimeLastShown = UnscaledNow();
    s.runner = &TaskRunner::Create("AdManager");
    RewardedAdProvider::SetCurrent(&s.provider);
    Engine::Log::Info("[Oriel] AdManager has been initialized.");
    return Platform::Task::Completed();
}

void AdManager::OnPostInitialize(Platform::ModuleContext&) {
    AdState& s = S();
    StartTask(WaitForSdkThenLoad());

    // The cold-start decision is made once per process, until Reset clears the mark.
    if (s.hasCheckAppOpenColdStart) return;
    s.hasCheckAppOpenColdStart = true;
    if (s.settings.disableAds) s.hasShownInterOpenAdAtLaunch = true;
    const int64_t sessions = SessionManager::SessionCount();
    if (s.hasShownInterOpenAdAtLaunch || sessions < s.settings.interOpenColdStartLevel || InterOpenAdId().empty()) return;
    s.hasShownInterOpenAdAtLaunch = true;
    const int64_t n = sessions - s.settings.interOpenColdStartLevel;
    const int64_t interval = s.settings.interOpenColdStartInterval;
    // With start level 3 and interval 2 the ad is tried in sessions 3, 5 and 7; with interval 0
    // only in session 3. Testing for 0 first also avoids a remainder by zero.
    if (interval == 0 ? n == 0 : n % interval == 0) ShowInterOpenAd(true);
}

const Platform::SettingsRecord& AdManager::GetSettings() const { return S().settings; }

void AdManager::ApplySettings(const Platform::SettingsRecord& record) {
    // The module interface passes the base record, so the real type is checked here; another
    // record type throws and leaves the settings unchanged.
    auto* s = dynamic_cast<const AdManagerSettings*>(&record);
    if (!s) throw std::invalid_argument("AdManager takes an AdManagerSettings record");
    SetSettings(*s);
}

const AdManagerSettings& AdManager::Settings() { return S().settings; }
void AdManager::SetSettings(const AdManagerSettings& settings) { S().settings = settings; }
void AdManager::OverrideInterstitialTimer(int32_t seconds) { S().settings.interstitialTimer = seconds; }
void AdManager::OverrideInterstitialStartLevel(int32_t level) { S().settings.interstitialStartLevel = level; }
void AdManager::OverrideInterstitialStartTimer(int32_t seconds) { S().settings.interstitialStartTimer = seconds; }
void AdManager::OverrideRVInterstitialTimer(int32_t seconds) { S().settings.rvInterstitialTimer = seconds; }
void AdManager::OverrideDisableAds(bool disable) { S().settings.disableAds = disable; }

bool AdManager::HasPermanentRemoveAds() { return HasRemoveAds(); }
// Answers false while the preferences are not initialised, so an early caller cannot take false as
// proof that nothing was bought.
bool AdManager::HasRemoveAds() { return SecurePrefs::IsInitialized() && SecurePrefs::ReadBool(PrefsRemoveAds); }

bool AdManager::HasInterstitialTimePassed() {
    return UnscaledNow() - S().interstitialTimeLastShown >= S().settings.interstitialTimer;
}

bool AdManager::HasRewardVideoTimePassed() { return UnscaledNow() - S().rvTimeLastShown >= S().settings.rvInterstitialTimer; }

bool AdManager::HasPassedMinLevel(int64_t level) { return level >= S().settings.interstitialStartLevel; }

int64_t AdManager::UTCTimestamp() { return S().utcNow ? S().utcNow() : Ticks::UtcNow(); }

// Gives UTC ticks, with 0 standing for never. Reading can also write, as the future-time case
// below shows.
int64_t AdManager::LastShownInterOpenAd() {
    if (!SecurePrefs::IsInitialized()) return 0;
    // A negative time is damage, read as never.
    const int64_t stored = SecurePrefs::ReadLong(PrefsInterOpenAdLastShown, 0, 0);
    const int64_t now = UTCTimestamp();
    // Happens when the device clock was set back. Storing the present time lets the interval run
    // from now; otherwise it would not begin until the clock caught up with the old value.
    if (stored > now) {
        SecurePrefs::SetLong(PrefsInterOpenAdLastShown, now);
        return now;
    }
    return stored;
}

// Tells whether a show call would go through at this moment, not just whether an ad is loaded. For
// a banner it means only that the SDK is up and a unit is configured. disableAds is not
// considered, so callers test it themselves.
bool AdManager::IsAdReady(AdType type) {
    if (!AdMediation::IsInitialized()) return false;
    const AdManagerSettings& s = S().settings;
    switch (type) {
        case AdType::Banner: return !s.BannerAdId().empty();
        case AdType::Interstitial: {
            if (s.InterstitialAdId().empty()) return false;
            // Keeps an interstitial from following closely on an app-open ad: with a timer of 60,
            // one shown 40 s ago still blocks it. The next test adds the intervals since the last
            // interstitial and the last rewarded ad.
            if (WholeSecondsSince(LastShownInterOpenAd()) < s.interstitialTimer) return false;
            if (!HasInterstitialTimePassed() || !HasRewardVideoTimePassed()) {
                Engine::Log::Info("Ad is not ready (1).");
                return false;
            }
            return AdMediation::IsInterstitialReady(s.InterstitialAdId());
        }
        case AdType::InterOpen: return !s.InterOpenAdId().empty() && AdMediation::IsInterstitialReady(s.InterOpenAdId());
        case AdType::Rewarded: return !s.RewardedAdId().empty() && AdMediation::IsRewardedAdReady(s.RewardedAdId());
        case AdType::All: return false;
    }
    return false;
}

bool AdManager::IsBannerAdVisible() { return S().isBannerAdVisible; }

float AdManager::BannerCoverHeight() { return Platform::AdMediation::VisibleBannerTop(); }
bool AdManager::IsWatchingAd() { return S().isWatchingAd; }

// Asks the SDK which unit is on screen, independently of the `isWatchingAd` flag. A banner or an
// unknown unit gives no value.
std::optional<AdType> AdManager::ShowingAd() {
    const auto showing = AdMediation::ShowingAd();
    if (!showing) return std::nullopt;
    switch (KindOf(showing->unit)) {
        case UnitKind::Interstitial: return AdType::Interstitial;
        case UnitKind::InterOpen: return AdType::InterOpen;
        case UnitKind::Rewarded: return AdType::Rewarded;
        default: return std::nullopt;
    }
}

// Requests made before the SDK is up are dropped, not queued, so whoever needs the ad must ask
// again. A kind without an identifier is passed over.
void AdManager::LoadAds(AdType type) {
    if (!AdMediation::IsInitialized()) return;
    AdState& s = S();
    const AdManagerSettings& settings = s.settings;
    switch (type) {
        case AdType::Interstitial:
            if (!settings.InterstitialAdId().empty()) AdMediation::LoadInterstitial(settings.InterstitialAdId());
            break;
        case AdType::InterOpen:
            if (!settings.InterOpenAdId().empty()) AdMediation::LoadInterstitial(settings.InterOpenAdId());
            break;
        case AdType::Rewarded:
            if (!settings.RewardedAdId().empty()) AdMediation::LoadRewardedAd(settings.RewardedAdId());
            break;
        case AdType::Banner:
            if (!settings.BannerAdId().empty()) {
                if (!s.hasLoadAPSBanner && settings.BannerAPSAdId().empty()) {
                    Engine::Log::Info("Amazon Banner Ad ID is null, skipping...");
                    CreateBannerAd();
                }
                // Set at the first banner request, so later requests do not create the banner
                // again.
                s.hasLoadAPSBanner = true;
            }
            break;
        case AdType::All:
            LoadAds(AdType::Interstitial);
            LoadAds(AdType::InterOpen);
            LoadAds(AdType::Rewarded);
            LoadAds(AdType::Banner);
            break;
    }
    Engine::Log::Info(std::string("LoadAds: ") + ToString(type));
}

// With ads disabled the close callback runs at once, so a game flow waiting for the ad goes on.
// The minimum level is checked only when the caller passes one.
void AdManager::ShowInterstitialAd(const std::string& placement, std::optional<int64_t> level) {
    AdState& s = S();
    if (s.settings.disableAds) {
        RunAndClear(s.interstitialAdCallback);
        return;
    }
    if (!IsAdReady(AdType::Interstitial)) return;
    if (level && !HasPassedMinLevel(*level)) {
        Engine::Log::Info("Ad is not ready (2).");
        return;
    }
    Engine::Log::Info("ShowAd: Interstitial");
    // Set at the request, before the SDK reports anything, so an app-open ad cannot start in
    // between.
    s.isWatchingAd = true;
    AdMediation::ShowInterstitial(s.settings.InterstitialAdId(), placement);
    s.interstitialTimeLastShown = UnscaledNow();
}

void AdManager::ShowRewardedAd(const std::string& placement) {
    if (!IsAdReady(AdType::Rewarded)) return;
    S().isWatchingAd = true;
    AdMediation::ShowRewardedAd(RewardedAdId(), placement);
}

// Refuses while another attempt or ad is running. A warm start must also respect `interOpenTimer`,
// counted from the stored time of the last one; a cold start skips that check.
void AdManager::ShowInterOpenAd(bool coldStart) {
    AdState& s = S();
    if (s.isShowingInterOpen || s.isWatchingAd || s.interOpenSuppressed) return;
    s.interOpenSuppressed = true;
    if (!coldStart && WholeSecondsSince(LastShownInterOpenAd()) < s.settings.interOpenTimer) return;
    // Written at the attempt, then again at display and at close, so the interval counts from the
    // latest of these. IsAdReady reads the same time to hold back interstitials.
    StoreInterOpenShown();
    InterOpenCallbacks cb;
    // The lambdas copy `coldStart` because they run after this method has returned. Only a warm
    // start raises the preloader event: true here, and false from `shown` or `failure`.
    cb.preload = [coldStart] {
        S().isShowingInterOpen = true;
        if (!coldStart) OnInterOpenPreloaderVisibilityChange().Invoke(true);
    };
    cb.shown = [coldStart] {
        StoreInterOpenShown();
        S().isShowingInterOpen = false;
        if (!coldStart) OnInterOpenPreloaderVisibilityChange().Invoke(false);
    };
    cb.failure = [coldStart] {
        S().isShowingInterOpen = false;
        if (!coldStart) OnInterOpenPreloaderVisibilityChange().Invoke(false);
    };
    cb.closed = [] { StoreInterOpenShown(); };
    // A warm start keeps its preloader up for at least 2 s; a cold start shows the ad as soon as
    // it is loaded.
    StartTask(InterOpenShowTask(coldStart ? 0.0 : 2.0, std::move(cb)));
}

void AdManager::ShowBannerAd() {
    if (!IsAdReady(AdType::Banner)) return;
    AdMediation::ShowBanner(BannerAdId());
    AdMediation::StartBannerAutoRefresh(BannerAdId());
    // The focus handler relies on this flag to decide whether to restart the refresh.
    S().isBannerAdVisible = true;
}

// Clearing the visible flag also keeps the next return to the app from restarting the banner's
// refresh.
void AdManager::HideBanner() {
    if (!AdMediation::IsInitialized() || BannerAdId().empty()) return;
    AdMediation::HideBanner(BannerAdId());
    S().isBannerAdVisible = false;
}

void AdManager::CreateBannerAd() {
    AdMediation::CreateBanner(BannerAdId());
    AdMediation::SetBannerPlacement(BannerAdId(), "default");
}

// Stores the purchase so that Initialize finds it at the next launch, then applies it to the
// running session. While the preferences are not initialised, only the session is affected.
void AdManager::ApplyPermanentRemoveAds() {
    if (SecurePrefs::IsInitialized()) SecurePrefs::SetBool(PrefsRemoveAds, true);
    ApplyRemoveAdsEffect();
}

void AdManager::ApplyRemoveAdsEffect() {
    S().settings.disableAds = true;
    HideBanner();
}

void AdManager::SetRewardedAdCallback(RewardCallback callback) { S().rewardedAdCallback = std::move(callback); }
void AdManager::SetInterstitialAdCallback(std::function<void()> callback) { S().interstitialAdCallback = std::move(callback); }
void AdManager::SetInterstitialAdDisplayedCallback(std::function<void()> callback) {
    S().interstitialAdDisplayedCallback = std::move(callback);
}
void AdManager::SetInterstitialAdDisplayFailedCallback(std::function<void()> callback) {
    S().interstitialAdDisplayFailedCallback = std::move(callback);
}
void AdManager::SetAnalyticsAdditionalData(const nlohmann::json& data) { S().additionalData = data; }
void AdManager::SetAnalyticsLevel(int32_t level) { S().levelNum = level; }

// Listeners receive true when a preloader should appear and false when it should go.
Engine::Event<bool>& AdManager::OnInterOpenPreloaderVisibilityChange() {
    static Engine::Event<bool> e;
    return e;
}

// Adds an "ads" entry to `out`. Asking for interstitial readiness can write a log line or correct
// a stored future time, so this is not a pure read.
void AdManager::WriteState(nlohmann::json& out) {
    const auto showing = ShowingAd();
    out["ads"] = {{"sdkInitialized", AdMediation::IsInitialized()},
                  {"ready",
                   {{"banner", IsAdReady(AdType::Banner)},
                    {"interstitial", IsAdReady(AdType::Interstitial)},
                    {"interOpen", IsAdReady(AdType::InterOpen)},
                    {"rewarded", IsAdReady(AdType::Rewarded)}}},
                  {"isWatchingAd", IsWatchingAd()},
                  {"isBannerVisible", IsBannerAdVisible()},
                  {"removeAds", HasRemoveAds()},
                  {"showing", showing ? nlohmann::json(ToString(*showing)) : nlohmann::json(nullptr)}};
}

// Set both before Initialize, since times already recorded on the old clock would be compared with
// the new one. Passing null brings the normal clock back.
void AdManager::SetClock(std::function<double()> unscaledNow, std::function<int64_t()> utcNow) {
    S().unscaledNow = std::move(unscaledNow);
    S().utcNow = std::move(utcNow);
}

void AdManager::Reset() {
    AdState& s = S();
    // Only its own provider is withdrawn; one installed by someone else stays.
    if (RewardedAdProvider::Current() == &s.provider) RewardedAdProvider::SetCurrent(nullptr);
    // The runner's object must be destroyed while the reference still leads to it, hence before
    // `runner.reset()`.
    if (Engine::Runtime::HasInstance())
        if (TaskRunner* runner = s.runner.get()) Engine::Runtime::Instance().DestroyImmediate(&runner->gameObject());
    s.subscriptions.clear();
    s.runner.reset();
    s.settings = AdManagerSettings{};
    s.rewardedAdCallback = nullptr;
    s.interstitialAdCallback = nullptr;
    s.interstitialAdDisplayedCallback = nullptr;
    s.interstitialAdDisplayFailedCallback = nullptr;
    s.interOpenShowCallback = nullptr;
    s.interOpenCloseCallback = nullptr;
    s.interOpenSuppressed = false;
    s.isShowingInterOpen = false;
    s.interstitialTimeLastShown = -1000;
    s.rvTimeLastShown = -1000;
    s.lastAppPaused = 0;
    s.interstitialRetryAttempt = 0;
    s.rvRetryAttempt = 0;
    s.hasLoadAPSBanner = false;
    s.hasCheckAppOpenColdStart = false;
    s.hasShownInterOpenAdAtLaunch = false;
    s.additionalData = nullptr;
    s.levelNum = 0;
    s.isBannerAdVisible = false;
    s.isWatchingAd = false;
    s.unscaledNow = nullptr;
    s.utcNow = nullptr;
    // The event lives outside the state object, so its listeners have to be dropped separately.
    OnInterOpenPreloaderVisibilityChange().Clear();
}

namespace {
// Registers Reset together with a snapshot of the state it restores. A field added to AdState
// belongs in both places. Callbacks and clocks appear only as set or not set, because a
// std::function has no value that could be written out.
const Engine::ProcessState::Registration adManagerRegistration{
    "AdManager", Engine::ProcessState::Stage::Services, &AdManager::Reset, [] {
        const AdState& s = S();
        return nlohmann::json{
            {"units", {s.settings.BannerAdId(), s.settings.InterstitialAdId(), s.settings.RewardedAdId(),
                       s.settings.InterOpenAdId()}},
            {"runner", s.runner.get() != nullptr},
            {"callbacks",
             {static_cast<bool>(s.rewardedAdCallback), static_cast<bool>(s.interstitialAdCallback),
              static_cast<bool>(s.interstitialAdDisplayedCallback),
              static_cast<bool>(s.interstitialAdDisplayFailedCallback), static_cast<bool>(s.interOpenShowCallback),
              static_cast<bool>(s.interOpenCloseCallback)}},
            {"interOpenSuppressed", s.interOpenSuppressed},
            {"isShowingInterOpen", s.isShowingInterOpen},
            {"interstitialTimeLastShown", s.interstitialTimeLastShown},
            {"rvTimeLastShown", s.rvTimeLastShown},
            {"lastAppPaused", s.lastAppPaused},
            {"retryAttempts", {s.interstitialRetryAttempt, s.rvRetryAttempt}},
            {"hasLoadAPSBanner", s.hasLoadAPSBanner},
            {"hasCheckAppOpenColdStart", s.hasCheckAppOpenColdStart},
            {"hasShownInterOpenAdAtLaunch", s.hasShownInterOpenAdAtLaunch},
            {"additionalData", s.additionalData},
            {"levelNum", s.levelNum},
            {"isBannerAdVisible", s.isBannerAdVisible},
            {"isWatchingAd", s.isWatchingAd},
            {"subscriptions", s.subscriptions.size()},
            {"clocks", {static_cast<bool>(s.unscaledNow), static_cast<bool>(s.utcNow)}},
            {"preloaderListeners", AdManager::OnInterOpenPreloaderVisibilityChange().Count()}};
    }};
}  // namespace

}  // namespace Oriel
