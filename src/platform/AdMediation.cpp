/*
 * Simulates an ad SDK inside the process, with interstitial, rewarded and banner ads whose delays,
 * fill, failures and revenue come from AdMediationSettings. A load request only stores the time
 * its answer is due; Update later resolves it with a random draw and reports the result through
 * events. Show turns a ready unit into the single playing ad, Update advances that ad, and CloseAd
 * ends it. All state sits in one SdkState reached through S(). Nothing is answered until
 * Initialize has been called, its delay has passed and Update is being called regularly.
 */
#include "platform/AdMediation.h"

#include "engine/AppEvents.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "platform/AdScreen.h"
#include "platform/SdkHost.h"

#include <nlohmann/json.hpp>

#include <map>
#include <random>

namespace Platform {

namespace {

// Full-screen units go from None to Loading, then to Ready or back to None. Banners do not use
// Ready: they return to None after each answer and record the ad in hasAd.
enum class LoadState { None, Loading, Ready };

struct Unit {
    LoadState state = LoadState::None;
    // Time on the Now() clock from which the pending load may be answered.
    double answerAt = 0;
    // Set by Load; Show refuses a unit that was loaded as the other format.
    bool interstitial = true;  // else rewarded
};

// One banner by unit name. It counts as showing only when it is both visible and has an ad, and
// these two can come in either order.
struct Banner {
    bool created = false;
    std::string placement = "default";
    bool visible = false;
    bool autoRefresh = true;
    LoadState state = LoadState::None;
    double answerAt = 0;
    double nextRefreshAt = 0;
    // Stays true through later refreshes, even failed ones, because the old ad remains on show.
    bool hasAd = false;
    // Cleared by each fill, so every ad earns revenue at most once however often it is hidden and
    // shown.
    bool impressionCounted = false;
};

struct Playing {
    AdMediation::Showing showing;
    AdInfo info;
    // Seconds of elapsed playing time after which the ad may be closed.
    double closeAfter = 0;
};

struct SdkState {
    bool started = false;
    double startedAt = 0;
    AdMediationSettings settings;
    // Initialize reseeds this from the settings, so the same seed and the same order of calls give
    // the same outcomes.
    std::mt19937_64 random{1};
    std::map<std::string, Unit> units;
    std::map<std::string, Banner> banners;
    std::optional<Playing> playing;
    std::function<double()> clock;
    // Time of the last Update, from which the next step of the playing ad is measured.
    double lastUpdate = 0;
    bool hasFocus = true;
    Engine::Subscription focus;
    Engine::Ref<AdScreen> screen;
    FullScreenAdEvents interstitialEvents;
    RewardedAdEvents rewardedEvents;
    BannerAdEvents bannerEvents;
};

// Built on first use, so it exists for any caller, even one that runs during static
// initialisation.
SdkState& S() {
    static SdkState s;
    return s;
}

// A clock set through SetClock wins. Otherwise unscaled time is used, so slowing or pausing game
// time does not hold up ads; without a runtime the time stays 0.
double Now() {
    SdkState& s = S();
    if (s.clock) return s.clock();
    return Engine::Runtime::HasInstance() ? Engine::Time::unscaledTimeAsDouble() : 0.0;
}

// The range includes 0 but not 1, so a test `Draw() < p` cannot pass for p = 0 and passes for p =
// 1.
double Draw() { return std::uniform_real_distribution<double>(0.0, 1.0)(S().random); }

// An entry for the unit replaces the format's settings as a whole; fields are not merged. The
// reference points into the settings or to `kind`, so it must not be kept across Initialize or
// Reset.
const AdUnitBehaviour& BehaviourOf(const std::string& unit, const AdUnitBehaviour& kind) {
    const auto& units = S().settings.units;
    auto it = units.find(unit);
    return it != units.end() ? it->second : kind;
}

const AdUnitBehaviour& FullScreenBehaviour(const std::string& unit, bool interstitial) {
    return BehaviourOf(unit, interstitial ? S().settings.interstitial : S().settings.rewarded);
}

AdInfo InfoFor(const std::string& unit, const char* format, const std::string& placement, double revenue = 0) {
    return AdInfo{unit, format, S().settings.networkName, placement, revenue};
}

// Rewarded ads share these events through their base part; only the reward event is separate.
FullScreenAdEvents& EventsOf(bool interstitial) {
    return interstitial ? S().interstitialEvents : static_cast<FullScreenAdEvents&>(S().rewardedEvents);
}

void EnsureScreen() {
    SdkState& s = S();
    // Does nothing without a runtime. Initialize, CreateBanner and Show all call it, so a screen
    // that could not be made earlier gets another chance.
    if (s.screen || !Engine::Runtime::HasInstance()) return;
    auto* go = Engine::GameObject::Create(Engine::Runtime::Instance().scenes().PersistentScene(), "AdMediation");
    Engine::DontDestroyOnLoad(go);
    s.screen = go->AddComponent<AdScreen>();
    s.lastUpdate = Now();
}

void Load(const std::string& unit, bool interstitial) {
    SdkState& s = S();
    Unit& u = s.units[unit];
    u.interstitial = interstitial;
    // A unit already loading or holding an ad keeps it, as networks do.
    if (u.state != LoadState::None) return;
    u.state = LoadState::Loading;
    // May be called before the SDK is ready. With latency 1, a load at time 0 and readiness at
    // time 3, the answer comes with the first Update from 3 on.
    u.answerAt = Now() + FullScreenBehaviour(unit, interstitial).latency;
}

bool Ready(const std::string& unit) {
    if (!AdMediation::IsInitialized()) return false;
    // Uses find so that asking about an unknown unit does not create an entry for it.
    auto it = S().units.find(unit);
    return it != S().units.end() && it->second.state == LoadState::Ready;
}

void Show(const std::string& unit, const std::string& placement, bool interstitial) {
    SdkState& s = S();
    const char* format = interstitial ? "INTER" : "REWARDED";
    FullScreenAdEvents& events = EventsOf(interstitial);
    const AdInfo info = InfoFor(unit, format, placement);
    // Each refusal goes through here and raises displayFailed at once, inside the Show call. Its
    // info carries no revenue.
    auto fail = [&](int32_t code, const char* message) {
        Engine::Log::Infof("[AdMediation] {} {} not displayed: {}", format, unit, message);
        events.displayFailed.Invoke(unit, AdError{code, message}, info);
    };
    if (!AdMediation::IsInitialized()) return fail(AdErrorCode::NotInitialized, "the SDK has not initialised");
    if (s.playing) return fail(AdErrorCode::AlreadyShowing, "another ad is on screen");
    auto it = s.units.find(unit);
    if (it == s.units.end() || it->second.state != LoadState::Ready || it->second.interstitial != interstitial)
        return fail(AdErrorCode::NotReady, "no ad is loaded for this unit");
    // The ad is used up whether or not it manages to display.
    it->second.state = LoadState::None;
    const AdUnitBehaviour& b = FullScreenBehaviour(unit, interstitial);
    // A displayFail of 0.1 loses about one ad in ten, and the unit then has to be loaded again.
    if (Draw() < b.displayFail) return fail(AdErrorCode::DisplayFailed, "the ad failed to display");

    EnsureScreen();
    Playing p;
    p.info = InfoFor(unit, format, placement, b.revenue);
    p.showing = AdMediation::Showing{unit, interstitial ? "interstitial" : "rewarded", placement, 0, b.length,
                                     b.closeAfter <= 0, false};
    p.closeAfter = b.closeAfter;
    // Set before the events are raised, so a handler sees this ad in ShowingAd and a nested Show
    // is refused as already showing.
    s.playing = p;
    // The next Update measures its step from here, so time before the ad does not count as
    // watched.
    s.lastUpdate = Now();
    Engine::Log::Infof("[AdMediation] Showing {} {} ({})", format, unit, placement);
    // The handlers get the local copy, which stays valid for revenuePaid even if a displayed
    // handler closes the ad.
    events.displayed.Invoke(unit, p.info);
    events.revenuePaid.Invoke(unit, p.info);
}

void ResolveLoads(double now) {
    SdkState& s = S();
    // Handlers may start loads; walk a copy of the names.
    std::vector<std::string> names;
    for (auto& [name, u] : s.units)
        if (u.state == LoadState::Loading && now >= u.answerAt) names.push_back(name);
    for (const std::string& name : names) {
        Unit& u = s.units[name];
        // An earlier handler may have called Reset. The lookup above then makes a fresh entry in
        // state None, which is skipped here.
        if (u.state != LoadState::Loading) continue;
        const bool interstitial = u.interstitial;
        const AdUnitBehaviour& b = FullScreenBehaviour(name, interstitial);
        FullScreenAdEvents& events = EventsOf(interstitial);
        // An empty unit name fails without a random draw, so it does not shift the outcomes of
        // other units.
        if (name.empty()) {
            u.state = LoadState::None;
            events.loadFailed.Invoke(name, AdError{AdErrorCode::InvalidUnit, "no ad unit identifier"});
        } else if (Draw() < b.fill) {
            // The state changes before the event, so a handler may show the ad at once, just as a
            // failed unit can be loaded again from loadFailed.
            u.state = LoadState::Ready;
            events.loaded.Invoke(name, InfoFor(name, interstitial ? "INTER" : "REWARDED", ""));
        } else {
            u.state = LoadState::None;
            events.loadFailed.Invoke(name, AdError{b.noFillCode, "no fill"});
        }
    }
}

// Called both when a banner is shown and when it receives an ad. Whichever comes second completes
// the condition and pays the revenue.
void CountBannerImpression(const std::string& unit, Banner& banner) {
    if (!banner.visible || !banner.hasAd || banner.impressionCounted) return;
    banner.impressionCounted = true;
    const AdUnitBehaviour& b = BehaviourOf(unit, S().settings.banner);
    S().bannerEvents.revenuePaid.Invoke(unit, InfoFor(unit, "BANNER", banner.placement, b.revenue));
}

void StepBanners(double now) {
    SdkState& s = S();
    std::vector<std::string> names;
    // Handlers may create banners or reset the SDK, so the walk uses a copy of the names.
    for (auto& [name, b] : s.banners) names.push_back(name);
    for (const std::string& name : names) {
        Banner& banner = s.banners[name];
        const AdUnitBehaviour& b = BehaviourOf(name, s.settings.banner);
        // Only a visible banner that already has an ad refreshes by itself; a hidden one waits
        // until it is shown again.
        if (banner.state == LoadState::None && banner.autoRefresh && banner.hasAd && banner.visible &&
            now >= banner.nextRefreshAt) {
            banner.state = LoadState::Loading;
            banner.answerAt = now + b.latency;
        }
        // A refresh started just above is tested here in the same pass, so with zero latency it is
        // answered at once.
        if (banner.state != LoadState::Loading || now < banner.answerAt) continue;
        banner.state = LoadState::None;
        // Counted from the answer, whether filled or not: an answer at 100 with a refresh of 30
        // makes the next one due at 130.
        banner.nextRefreshAt = now + b.refresh;
        if (!name.empty() && Draw() < b.fill) {
            banner.hasAd = true;
            banner.impressionCounted = false;
            s.bannerEvents.loaded.Invoke(name, InfoFor(name, "BANNER", banner.placement));
            // Looked up again by name, because the loaded handler may have hidden the banner or
            // cleared the map.
            CountBannerImpression(name, s.banners[name]);
        } else {
            // The ad on show, if any, stays until a refresh brings another.
            s.bannerEvents.loadFailed.Invoke(name, name.empty() ? AdError{AdErrorCode::InvalidUnit, "no ad unit identifier"}
                                                                : AdError{b.noFillCode, "no fill"});
        }
    }
}

void StepPlaying(double dt) {
    SdkState& s = S();
    if (!s.playing) return;
    Playing& p = *s.playing;
    // A video does not play on while the player is away from the window.
    if (s.hasFocus) p.showing.elapsed = std::min(p.showing.length, p.showing.elapsed + dt);
    if (p.showing.elapsed >= p.closeAfter) p.showing.closable = true;
    if (p.showing.format == "rewarded" && !p.showing.rewardGranted && p.showing.elapsed >= p.showing.length) {
        // Marked before the event, so the reward is given once per ad even though the elapsed time
        // stays at the full length.
        p.showing.rewardGranted = true;
        p.showing.closable = true;
        // Copied because a handler may call CloseAd, which clears s.playing and leaves `p`
        // pointing at nothing valid.
        const std::string unit = p.showing.unit;
        const AdInfo info = p.info;
        Engine::Log::Infof("[AdMediation] Reward granted for {}", unit);
        s.rewardedEvents.receivedReward.Invoke(unit, AdReward{"reward", 1}, info);
    }
}

}  // namespace

void AdMediation::Initialize() {
    // Checked here as well, so a repeated call does not load the settings record again.
    if (S().started) return;
    Initialize(AdMediationSettings::Load(SdkHost::Default().SettingsRecordPath("AdMediation")));
}

void AdMediation::Initialize(const AdMediationSettings& settings) {
    SdkState& s = S();
    // The first call wins; later settings are ignored until Reset.
    if (s.started) return;
    s.started = true;
    s.settings = settings;
    s.random.seed(settings.seed);
    s.startedAt = Now();
    // Focus is assumed until an event says otherwise.
    s.hasFocus = true;
    s.focus = Engine::Subscribe(Engine::AppEvents::FocusChanged(), [](bool focused) { S().hasFocus = focused; });
    EnsureScreen();
    Engine::Log::Infof("[AdMediation] Starting (network {}, ready in {} s)", settings.networkName, settings.initDelay);
}

bool AdMediation::IsInitialized() {
    const SdkState& s = S();
    // Started and initialised differ: started at 5 with a delay of 2, this turns true at 7. No
    // event announces it, so callers have to ask.
    return s.started && Now() >= s.startedAt + s.settings.initDelay;
}

const AdMediationSettings& AdMediation::Settings() { return S().settings; }

void AdMediation::LoadInterstitial(const std::string& unit) { Load(unit, true); }
bool AdMediation::IsInterstitialReady(const std::string& unit) { return Ready(unit); }
void AdMediation::ShowInterstitial(const std::string& unit, const std::string& placement) { Show(unit, placement, true); }
void AdMediation::LoadRewardedAd(const std::string& unit) { Load(unit, false); }
bool AdMediation::IsRewardedAdReady(const std::string& unit) { return Ready(unit); }
void AdMediation::ShowRewardedAd(const std::string& unit, const std::string& placement) { Show(unit, placement, false); }

void AdMediation::CreateBanner(const std::string& unit) {
    Banner& b = S().banners[unit];
    // A second call for the same unit changes nothing, so a load under way or an ad already held
    // survives.
    if (b.created) return;
    b.created = true;
    // Loading starts at once, though the banner stays hidden until ShowBanner.
    b.state = LoadState::Loading;
    b.answerAt = Now() + BehaviourOf(unit, S().settings.banner).latency;
    EnsureScreen();
}

void AdMediation::SetBannerPlacement(const std::string& unit, const std::string& placement) {
    auto it = S().banners.find(unit);
    // Ignored for a banner that has not been created. The new placement appears in events raised
    // from now on.
    if (it != S().banners.end()) it->second.placement = placement;
}

void AdMediation::ShowBanner(const std::string& unit) {
    auto it = S().banners.find(unit);
    if (it == S().banners.end()) return;
    it->second.visible = true;
    // Pays at once if an ad is already loaded; otherwise StepBanners does so when one arrives.
    CountBannerImpression(unit, it->second);
}

void AdMediation::HideBanner(const std::string& unit) {
    auto it = S().banners.find(unit);
    // The ad and its impression flag are kept, so showing the same ad again earns nothing more.
    if (it != S().banners.end()) it->second.visible = false;
}

void AdMediation::StartBannerAutoRefresh(const std::string& unit) {
    auto it = S().banners.find(unit);
    // Returning when refresh is already on keeps repeated calls from pushing the next refresh
    // further away.
    if (it == S().banners.end() || it->second.autoRefresh) return;
    it->second.autoRefresh = true;
    it->second.nextRefreshAt = Now() + BehaviourOf(unit, S().settings.banner).refresh;
}

void AdMediation::StopBannerAutoRefresh(const std::string& unit) {
    auto it = S().banners.find(unit);
    // A load already under way is still answered; only new refreshes stop.
    if (it != S().banners.end()) it->second.autoRefresh = false;
}

FullScreenAdEvents& AdMediation::InterstitialEvents() { return S().interstitialEvents; }
RewardedAdEvents& AdMediation::RewardedEvents() { return S().rewardedEvents; }
BannerAdEvents& AdMediation::BannerEvents() { return S().bannerEvents; }

std::optional<AdMediation::Showing> AdMediation::ShowingAd() {
    if (!S().playing) return std::nullopt;
    // Returns a copy, so the caller's value does not follow the ad as it plays on.
    return S().playing->showing;
}

bool AdMediation::IsBannerShowing(const std::string& unit) {
    auto it = S().banners.find(unit);
    return it != S().banners.end() && it->second.visible && it->second.hasAd;
}

std::string AdMediation::VisibleBanner() {
    // The map is sorted by name, so with several banners showing the first by name is chosen. An
    // empty result means none.
    for (auto& [name, b] : S().banners)
        if (b.visible && b.hasAd) return name;
    return {};
}

float AdMediation::VisibleBannerTop() {
    const AdScreen* screen = S().screen.get();
    // Gives 0 when no banner is showing or the screen does not exist.
    return screen && !VisibleBanner().empty() ? screen->BannerTop() : 0;
}

bool AdMediation::CloseAd() {
    SdkState& s = S();
    if (!s.playing || !s.playing->showing.closable) return false;
    // The ad is copied and cleared before the hidden event, so a handler may show the next ad
    // straight away.
    Playing p = *s.playing;
    s.playing.reset();
    if (p.showing.format == "rewarded" && !p.showing.rewardGranted)
        Engine::Log::Infof("[AdMediation] Rewarded ad {} closed early: no reward", p.showing.unit);
    EventsOf(p.showing.format == "interstitial").hidden.Invoke(p.showing.unit, p.info);
    return true;
}

void AdMediation::ClickAd() {
    SdkState& s = S();
    if (!s.playing) return;
    // Copied because a handler may close the ad. The click itself leaves it playing.
    const Playing p = *s.playing;
    EventsOf(p.showing.format == "interstitial").clicked.Invoke(p.showing.unit, p.info);
}

void AdMediation::Update() {
    SdkState& s = S();
    const double now = Now();
    // A clock that steps back counts as no time passed, so an ad does not run backwards.
    const double dt = std::max(0.0, now - s.lastUpdate);
    // Kept up to date before the SDK is ready too, so the waiting time does not arrive later as
    // one large step.
    s.lastUpdate = now;
    if (!s.started || !IsInitialized()) return;
    ResolveLoads(now);
    StepBanners(now);
    StepPlaying(dt);
}

void AdMediation::SetClock(std::function<double()> now) {
    S().clock = std::move(now);
    // Restarts the step in the new clock's terms; otherwise the difference between the two clocks
    // would count as playing time. Times already stored, such as answerAt, are not converted. An
    // empty function returns to engine time.
    S().lastUpdate = Now();
}

// Returns the SDK to its unstarted state and drops every listener, so users must subscribe again
// and call Initialize. The random generator is left as it is, since Initialize reseeds it.
void AdMediation::Reset() {
    SdkState& s = S();
    if (Engine::Runtime::HasInstance())
        if (AdScreen* screen = s.screen.get()) Engine::Runtime::Instance().DestroyImmediate(&screen->gameObject());
    // Without a runtime there is no object to destroy, so only the reference is dropped.
    s.screen.reset();
    s.focus.Reset();
    s.started = false;
    s.startedAt = 0;
    s.settings = AdMediationSettings{};
    s.units.clear();
    s.banners.clear();
    s.playing.reset();
    s.clock = nullptr;
    s.lastUpdate = 0;
    s.hasFocus = true;
    // Both full-screen formats are cleared through their shared base; the reward event exists only
    // on the rewarded side and follows separately.
    for (FullScreenAdEvents* e : {&s.interstitialEvents, static_cast<FullScreenAdEvents*>(&s.rewardedEvents)}) {
        e->loaded.Clear();
        e->loadFailed.Clear();
        e->displayed.Clear();
        e->displayFailed.Clear();
        e->hidden.Clear();
        e->clicked.Clear();
        e->revenuePaid.Clear();
    }
    s.rewardedEvents.receivedReward.Clear();
    s.bannerEvents.loaded.Clear();
    s.bannerEvents.loadFailed.Clear();
    s.bannerEvents.clicked.Clear();
    s.bannerEvents.revenuePaid.Clear();
}

namespace {
// Registers Reset along with a function that reports the current state as JSON. The listener count
// adds up all the event lists that Reset clears, so it reads 0 straight after a reset, as do the
// numbers of units and banners.
const Engine::ProcessState::Registration adMediationRegistration{
    "AdMediation", Engine::ProcessState::Stage::Services, &AdMediation::Reset, [] {
        const SdkState& s = S();
        size_t listeners = s.rewardedEvents.receivedReward.Count() + s.bannerEvents.loaded.Count() +
                           s.bannerEvents.loadFailed.Count() + s.bannerEvents.clicked.Count() +
                           s.bannerEvents.revenuePaid.Count();
        for (const FullScreenAdEvents* e : {&s.interstitialEvents, static_cast<const FullScreenAdEvents*>(&s.rewardedEvents)})
            listeners += e->loaded.Count() + e->loadFailed.Count() + e->displayed.Count() + e->displayFailed.Count() +
                         e->hidden.Count() + e->clicked.Count() + e->revenuePaid.Count();
        return nlohmann::json{{"started", s.started},
                              {"startedAt", s.startedAt},
                              {"units", s.units.size()},
                              {"banners", s.banners.size()},
                              {"playing", s.playing.has_value()},
                              {"clock", static_cast<bool>(s.clock)},
                              {"lastUpdate", s.lastUpdate},
                              {"hasFocus", s.hasFocus},
                              {"screen", s.screen.get() != nullptr},
                              {"listeners", listeners}};
    }};
}  // namespace

}  // namespace Platform
