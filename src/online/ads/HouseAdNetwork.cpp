/*
 * Plays the game's own promotions as ads, built from UI objects on a canvas above the app. A
 * ticker on that canvas calls the network's Tick, which advances each living ad: a timer turns
 * Loading into Loaded, a banner then shows itself, and a full-screen ad waits for Show. Showing a
 * full-screen ad puts it in showing_ and raises the cover count that stops game time; End undoes
 * both. The network holds its ads weakly in ads_, so their owners decide how long they live, and
 * its destructor detaches those that remain. UI objects can vanish with their scene, so life
 * handles are checked before stored pointers are used.
 */
#include "online/ads/HouseAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "online/ads/HouseAdArt.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Painter.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

using tw::Color;
using tw::GameObject;
using tw::Vec2;
namespace hc = house_ads::color;

namespace ads {
const char* StateName(AdState s) {
    switch (s) {
        case AdState::None: return "none";
        case AdState::Loading: return "loading";
        case AdState::Loaded: return "loaded";
        case AdState::Showing: return "showing";
        case AdState::Hidden: return "hidden";
        case AdState::Destroyed: return "destroyed";
    }
    // Reached only by a value outside the enum.
    return "none";
}
const char* FormatName(AdFormat f) {
    return f == AdFormat::Banner ? "banner" : f == AdFormat::Interstitial ? "interstitial" : "rewarded video";
}
}  // namespace ads

namespace {

constexpr Color kWhite{1, 1, 1, 1};

// Calls its network's Tick every frame.
class HouseAdTicker : public tw::Component {
public:
    // The network's destructor clears this, so a ticker that outlives its network does nothing.
    HouseAdNetwork* network = nullptr;
    void Update() override {
        if (network) network->Tick();
    }
};

// Positions are centres, measured from the parent's centre with y pointing up. Text aligned to a
// left edge therefore needs half its width added, as in BuildBanner.
GameObject* Place(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject* o = parent->AddChild(name);
    o->localPosition = {pos.x, pos.y, 0};
    o->size = size;
    return o;
}

GameObject* Img(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, tw::Picture pic, Color c = kWhite,
                bool raycast = false) {
    GameObject* o = Place(parent, name, pos, size);
    auto* im = o->Add<tw::UiImage>();
    im->picture = std::move(pic);
    im->color = c;
    // Off by default, so decorations do not catch presses. The banner, the full-screen backdrops
    // and the close button turn it on.
    im->raycastTarget = raycast;
    return o;
}

// Returns the text component rather than its object, because the countdowns and captions are
// rewritten while the ad runs.
tw::UiText* Txt(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& text, float font,
                Color c, bool bold = false, bool wrap = false) {
    GameObject* o = Place(parent, name, pos, size);
    auto* t = o->Add<tw::UiText>();
    t->text = text;
    t->fontSize = font;
    t->color = c;
    t->bold = bold;
    t->wrap = wrap;
    return t;
}

GameObject* Pill(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color bg, const std::string& text,
                 float font, Color ink) {
    // The picture is made at half the pill's size with a radius of half its own height, which
    // rounds the ends fully: a 110x56 pill uses 55, 28 and 14.
    GameObject* o = Img(parent, name, pos, size, tw::Art::RoundRect(int(size.x / 2), int(size.y / 2), int(size.y / 4)), bg);
    Txt(o, "Text", {0, 0}, {size.x - 16, size.y - 6}, text, font, ink, true);
    return o;
}

// The round close button every full-screen ad has, named "AdClose".
GameObject* CloseButton(GameObject* parent, Vec2 pos, std::function<void()> onClick) {
    // TickInterstitial and TakeBackKey find the button by this name, so renaming it here alone
    // would break both.
    GameObject* o = Img(parent, "AdClose", pos, {112, 112}, tw::Art::Circle(112), Color(1, 1, 1, 0.22f), true);
    Img(o, "Icon", {0, 0}, {64, 64}, house_ads::CloseIcon());
    o->Add<tw::UiButton>()->AddListener(std::move(onClick));
    return o;
}

// Screen geometry of the overlay canvas: its scale and half height in canvas units.
void CanvasExtent(float& k, float& halfH) {
    const auto& d = tw::Engine::Get().device;
    // The smaller ratio fits the whole 1080x1920 layout on the screen. A 720x1600 screen gives k =
    // 0.667 and a half height of 1200 units, so a tall screen has extra room above and below.
    k = std::min(float(d.screenWidth) / 1080.f, float(d.screenHeight) / 1920.f);
    // A screen size of zero would otherwise lead to a division by zero in the next step.
    if (k <= 0) k = 1;
    halfH = float(d.screenHeight) / k * 0.5f;
}

}  // namespace

// ---------------------------------------------------------------- one ad

class HouseAdNetwork::HouseAd : public ads::Ad, public std::enable_shared_from_this<HouseAd> {
public:
    HouseAd(HouseAdNetwork* net, ads::AdFormat format, std::string unitId, ads::AdListener listener)
        : net_(net), format_(format), unitId_(std::move(unitId)), listener_(std::move(listener)) {}
    // An ad may be dropped without Destroy, as the controller does with a used rewarded video; its
    // objects and its strip still have to go.
    ~HouseAd() override { TearDown(); }

    ads::AdFormat Format() const override { return format_; }
    ads::AdState State() const override { return state_; }
    bool IsLoaded() const override { return state_ == ads::AdState::Loaded; }

    void Load(const ads::AdRequest&) override {
        // Destroyed is final, and a running ad must not be reset under the viewer. From any other
        // state, loading starts over with a full timer.
        if (state_ == ads::AdState::Destroyed || state_ == ads::AdState::Showing) return;
        state_ = ads::AdState::Loading;
        loadLeft_ = kLoadSeconds;
        // The strip is reserved as soon as loading starts, so the space is already set aside when
        // the banner appears.
        if (format_ == ads::AdFormat::Banner) ReserveStrip(true);
        tw::Log::Write(std::string("house ads: loading ") + (format_ == ads::AdFormat::Interstitial ? "an " : "a ") + ads::FormatName(format_) +
                       (unitId_.empty() ? std::string(" (no ad unit set)") : " for unit " + unitId_));
    }

    void Show() override {
        if (state_ != ads::AdState::Loaded || !net_) {
            // Showing an ad twice is ignored silently; any other state that is not Loaded reports
            // a failure. A hidden ad also ends up here, since each showing needs its own Load.
            if (state_ != ads::AdState::Showing && listener_.failedToShow) listener_.failedToShow("the ad is not loaded");
            return;
        }
        state_ = ads::AdState::Showing;
        promo_ = &house_ads::NextPromo();
        // One ad object can be loaded and shown again, so the timer and the reward mark start
        // afresh. Without this a second video would begin at its end.
        elapsed_ = 0;
        rewarded_ = false;
        Build();
        if (format_ != ads::AdFormat::Banner) {
            // This strong reference keeps a running ad alive when its owner lets go, for instance
            // when the controller loads the next rewarded video while the finished one is still
            // open.
            net_->showing_.push_back(shared_from_this());
            net_->Cover(true);
        }
        // Raised last, when the state, the objects and the time stop are in place for the listener
        // to see.
        if (listener_.opening) listener_.opening();
    }

    void Hide() override {
        // Also cancels an ad that is loading or ready. No closed event follows: that one is
        // reserved for Close, the viewer's own action.
        if (state_ != ads::AdState::Showing && state_ != ads::AdState::Loaded && state_ != ads::AdState::Loading) return;
        End(ads::AdState::Hidden);
    }

    void Destroy() override {
        if (state_ == ads::AdState::Destroyed) return;
        End(ads::AdState::Destroyed);
    }

    // Per frame, in unscaled seconds.
    void Tick(double dt) {
        if (state_ == ads::AdState::Loading) {
            loadLeft_ -= dt;
            // The small tolerance absorbs rounding in the summed frame times, which could
            // otherwise cost one more frame.
            if (loadLeft_ <= 1e-9) {
                state_ = ads::AdState::Loaded;
                if (listener_.loaded) listener_.loaded();
                if (format_ == ads::AdFormat::Banner) Show();  // a banner shows once loaded
            }
            return;
        }
        // If the objects were destroyed from outside, the text and image pointers used below are
        // dead, so a showing ad without a living root is left untouched.
        if (state_ != ads::AdState::Showing || !Alive()) return;
        elapsed_ += dt;
        if (format_ == ads::AdFormat::Banner) PlaceBanner();
        else if (format_ == ads::AdFormat::Interstitial) TickInterstitial();
        else TickVideo();
    }

    // A press of the back key closes a full-screen ad whose close button shows; the
    // key never reaches the app behind it.
    bool TakeBackKey(bool pressed) {
        // True means the key belongs to this ad, even when nothing closes. During an
        // interstitial's countdown the button is inactive, so the press is swallowed without
        // effect.
        if (state_ != ads::AdState::Showing || format_ == ads::AdFormat::Banner || !Alive()) return false;
        if (GameObject* c = root_->Find("AdClose"); pressed && c && c->activeInHierarchy()) Close();
        return true;
    }

    // Called when the network goes away while someone still holds the ad. With net_ null, a later
    // Show reports a failure and End no longer touches the network.
    void Detach() {
        TearDown();
        net_ = nullptr;
    }

private:
    // rootLife_ expires when the object is destroyed by anyone, for example along with its parent,
    // while root_ would still hold the old address. Both must be checked before root_ is used.
    bool Alive() const { return root_ && !rootLife_.expired(); }

    void ReserveStrip(bool on) {
        auto& d = tw::Engine::Get().device;
        if (on) {
            float k, halfH;
            CanvasExtent(k, halfH);
            // The inset is in screen pixels while kBannerH is in canvas units, hence the factor k.
            d.bottomInsetPixels = int(std::lround(kBannerH * k));
        } else {
            d.bottomInsetPixels = 0;
        }
        // Records that this ad set the inset, so that TearDown does not clear a strip reserved by
        // another banner.
        stripReserved_ = on;
    }

    void Close() {
        if (state_ != ads::AdState::Showing) return;
        // The ad ends first, so a closed listener finds it hidden, its objects gone and the cover
        // already released.
        End(ads::AdState::Hidden);
        if (listener_.closed) listener_.closed();
    }

    void End(ads::AdState to) {
        // Must be read before state_ changes, as it decides whether there is a cover to release.
        // Banners and ads that were merely loading never raised one.
        const bool wasCovering = state_ == ads::AdState::Showing && format_ != ads::AdFormat::Banner;
        state_ = to;
        TearDown();
        if (wasCovering && net_) {
            net_->Cover(false);
            auto& s = net_->showing_;
            auto self = shared_from_this();  // keeps this alive until the function returns
            s.erase(std::remove(s.begin(), s.end(), self), s.end());
        }
    }

    // May run more than once, since End and the destructor both call it. The text and image
    // pointers are not reset; Tick's Alive test keeps them from being used afterwards.
    void TearDown() {
        if (Alive()) root_->Destroy();
        root_ = nullptr;
        // An ad can be released during shutdown, when there is no engine left to hold an inset.
        if (stripReserved_ && tw::Engine::Exists()) ReserveStrip(false);
    }

    void Build() {
        if (!net_ || !net_->canvas_ || net_->canvasLife_.expired()) return;
        switch (format_) {
            case ads::AdFormat::Banner: BuildBanner(); break;
            case ads::AdFormat::Interstitial: BuildInterstitial(); break;
            case ads::AdFormat::Rewarded: BuildVideo(); break;
        }
        // The life handle is taken only now, so Alive is still false inside the Build functions.
        // That is why they call PlaceBanner, TickInterstitial or TickVideo directly for their
        // first update instead of going through Tick.
        if (root_) rootLife_ = tw::ObjectLife(root_);
    }

    // ---- Banner: 320x50 at the very bottom of the screen --------------------------
    void BuildBanner() {
        root_ = Img(net_->canvas_, "AdBanner", {0, 0}, {kBannerW, kBannerH}, tw::Art::RoundRect(240, 38, 9), hc::Card, true);
        Img(root_, "Art", {-kBannerW / 2 + 78, 0}, {124, 124}, house_ads::PromoArt(promo_->art));
        // The left edge of both text lines. Each box is 660 wide and placed by its centre, so its
        // x is this plus 330.
        const float textX = -kBannerW / 2 + 160;
        GameObject* title = Place(root_, "Title", {textX + 330, 30}, {660, 56});
        auto* t = title->Add<tw::UiText>();
        t->text = std::string("Tumblewick \xC2\xB7 ") + promo_->title;
        t->fontSize = 44;
        t->bold = true;
        t->color = hc::Ink;
        t->align = tw::TextAlign::Left;
        GameObject* line = Place(root_, "Headline", {textX + 330, -30}, {660, 48});
        auto* l = line->Add<tw::UiText>();
        l->text = promo_->headline;
        l->fontSize = 36;
        l->color = hc::InkSoft;
        l->align = tw::TextAlign::Left;
        Pill(root_, "AdTag", {kBannerW / 2 - 52, kBannerH / 2 - 30}, {72, 40}, hc::Gold, "Ad", 26, hc::Ink);
        PlaceBanner();
    }

    // Runs each frame while the banner shows, so its position and the reserved strip follow a
    // change of screen size or rotation.
    void PlaceBanner() {
        float k, halfH;
        CanvasExtent(k, halfH);
        root_->localPosition = {0, -halfH + kBannerH / 2, 0};
        ReserveStrip(true);
    }

    // ---- Interstitial: full screen, closable after 3 s ----------------------------
    void BuildInterstitial() {
        root_ = Place(net_->canvas_, "AdInterstitial", {0, 0}, {1080, 1920});
        // Much larger than the 1080x1920 layout, so it also covers the extra room on long or wide
        // screens, and as a raycast target it catches presses meant for the app behind.
        Img(root_, "Backdrop", {0, 0}, {1600, 3400}, house_ads::Backdrop(hc::Backdrop, hc::BackdropLow), kWhite, true);
        Pill(root_, "AdTag", {-440, 860}, {110, 56}, hc::Gold, "Ad", 34, hc::Ink);
        closeIn_ = Txt(root_, "CloseCountdown", {380, 860}, {300, 60}, "", 38, Color(1, 1, 1, 0.7f));
        // Exists from the start but inactive; TickInterstitial switches it on when the countdown
        // ends.
        CloseButton(root_, {452, 860}, [this] { Close(); })->SetActive(false);
        Txt(root_, "Title", {0, 680}, {1000, 130}, "Tumblewick", 112, kWhite, true);
        Txt(root_, "Headline", {0, 560}, {1000, 70}, promo_->headline, 56, Color(1, 1, 1, 0.85f));
        GameObject* card = Img(root_, "Card", {0, 40}, {800, 800}, tw::Art::RoundRect(200, 200, 26), Color(1, 1, 1, 0.1f));
        Img(card, "Art", {0, 0}, {700, 700}, house_ads::PromoArt(promo_->art));
        Txt(root_, "Mode", {0, -450}, {1000, 100}, promo_->title, 84, hc::Gold, true);
        Txt(root_, "Body", {0, -580}, {880, 140}, promo_->body, 44, Color(1, 1, 1, 0.85f), false, true);
        Pill(root_, "Where", {0, -760}, {620, 110}, hc::Primary, std::string("Play it from the menu"), 46, kWhite);
        TickInterstitial();
    }

    void TickInterstitial() {
        const double left = kCloseAfterSeconds - elapsed_;
        GameObject* close = root_->Find("AdClose");
        if (left > 1e-9) {
            // Rounding up keeps the display from showing 0: with half a second left it reads 1.
            // Subtracting the tolerance stops a remainder a hair above 2 from being shown as 3.
            closeIn_->text = "Close in " + std::to_string(int(std::ceil(left - 1e-9)));
        } else if (close && !close->activeSelf()) {
            closeIn_->text = "";
            close->SetActive(true);
        }
    }

    // ---- Rewarded video: a 5 s countdown, the reward only at its end --------------
    static constexpr int kVideoArt = 1;  // the video plays on the small square board

    void BuildVideo() {
        root_ = Place(net_->canvas_, "AdRewarded", {0, 0}, {1080, 1920});
        Img(root_, "Backdrop", {0, 0}, {1600, 3400}, house_ads::Backdrop(Color::Hex(0x2a2170), hc::BackdropLow), kWhite, true);
        Pill(root_, "AdTag", {-380, 860}, {230, 56}, hc::Gold, "Ad \xC2\xB7 Reward", 30, hc::Ink);
        // Active from the first frame, unlike the interstitial's: the viewer may leave at any
        // time, but before the countdown ends no reward has been raised.
        CloseButton(root_, {452, 860}, [this] { Close(); });
        countdown_ = Txt(root_, "Countdown", {0, 700}, {1000, 110}, "", 80, hc::Gold, true);
        GameObject* screen = Img(root_, "Screen", {0, 80}, {920, 920}, tw::Art::RoundRect(230, 230, 24), Color(0, 0, 0, 0.35f));
        Img(screen, "Board", {0, 0}, {760, 760}, house_ads::PromoArt(kVideoArt));
        for (int i = 0; i < 2; ++i) tokens_[i] = Img(screen, "VideoToken" + std::to_string(i + 1), {0, 0}, {96, 96}, house_ads::Token(i * 2));
        Img(root_, "ProgressBack", {0, -470}, {860, 26}, tw::Art::RoundRect(120, 12, 6), Color(1, 1, 1, 0.2f));
        progress_ = Img(root_, "Progress", {0, -470}, {860, 26}, tw::Art::RoundRect(120, 12, 6), hc::Success)->Get<tw::UiImage>();
        progress_->fill = tw::FillMode::Horizontal;
        caption_ = Txt(root_, "Caption", {0, -570}, {940, 120}, "", 46, kWhite, false, true);
        // Named for the board it plays on, whichever promotion is next in turn.
        std::string board = promo_->title;
        // Looked up by art number, so the order of the promo table does not matter. If no row has
        // that art, the title of the current promo stays.
        for (int i = 0; i < house_ads::PromoCount(); ++i)
            if (house_ads::PromoAt(i).art == kVideoArt) board = house_ads::PromoAt(i).title;
        Txt(root_, "Title", {0, -720}, {1000, 80}, std::string("Tumblewick \xC2\xB7 ") + board, 56, Color(1, 1, 1, 0.85f), true);
        TickVideo();
    }

    // Cell centres of the 5x5 board art's outer ring, in the video screen's units.
    static Vec2 RingCell(int step) {
        // Column and row of the 16 edge cells, clockwise from the top left.
        static const int ring[16][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3},
                                        {4, 4}, {3, 4}, {2, 4}, {1, 4}, {0, 4}, {0, 3}, {0, 2}, {0, 1}};
        // The double remainder wraps any step, including a negative one: 16 is the first cell
        // again.
        const int* c = ring[((step % 16) + 16) % 16];
        const float k = 760.f / 320.f, cell = 54.f;  // art: 300 px board at 10 px, 15 px pad, 54 px cells
        // The art's centre, 160, becomes the origin, and y is negated because pictures count
        // downwards. Step 0 gives 25 + 27 - 160 = -108, times 2.375 is -256.5, so the token sits
        // at (-256.5, 256.5).
        return {(25.f + cell * (float(c[0]) + 0.5f) - 160.f) * k, -(25.f + cell * (float(c[1]) + 0.5f) - 160.f) * k};
    }

    void TickVideo() {
        const double left = kVideoSeconds - elapsed_;
        if (left > 1e-9) {
            countdown_->text = "Reward in " + std::to_string(int(std::ceil(left - 1e-9)));
            caption_->text = "Watch to the end to get your reward. Closing now gives nothing.";
        } else {
            countdown_->text = "Reward earned!";
            caption_->text = "Close the video to collect it.";
            // This branch runs each frame until the video is closed, so the mark is what limits
            // the reward to one per showing. It is raised when the countdown ends, not on closing.
            if (!rewarded_) {
                rewarded_ = true;
                if (listener_.earnedReward) listener_.earnedReward();
            }
        }
        // elapsed_ keeps growing after the end while the ad waits to be closed, so the bar is held
        // at full.
        progress_->fillAmount = float(std::clamp(elapsed_ / kVideoSeconds, 0.0, 1.0));
        // Two tokens race round the board, hopping a cell every quarter second.
        const double hops = std::min(elapsed_, kVideoSeconds) * 4.0;
        for (int i = 0; i < 2; ++i) {
            const int base = i == 0 ? 0 : 8;
            const int step = int(hops);
            // The fraction is the progress within the current hop: at 1.1 s there are 4.4 hops, so
            // the first token is 0.4 of the way from cell 4 to cell 5.
            const float f = float(hops - double(step));
            const Vec2 a = RingCell(base + step), b = RingCell(base + step + 1);
            // Zero at both ends of a hop and 24 units at its middle, so the token lands exactly on
            // the cell centres.
            const float lift = std::sin(f * 3.14159265f) * 24.f;
            tokens_[i]->localPosition = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f + lift, 0};
        }
    }

    HouseAdNetwork* net_;
    ads::AdFormat format_;
    std::string unitId_;
    ads::AdListener listener_;
    ads::AdState state_ = ads::AdState::None;
    double loadLeft_ = 0;
    double elapsed_ = 0;
    bool rewarded_ = false;
    bool stripReserved_ = false;
    // Starts at the first promo, so the pointer is valid before Show picks one.
    const house_ads::Promo* promo_ = &house_ads::PromoAt(0);
    GameObject* root_ = nullptr;
    std::weak_ptr<int> rootLife_;
    tw::UiText* closeIn_ = nullptr;
    tw::UiText* countdown_ = nullptr;
    tw::UiText* caption_ = nullptr;
    tw::UiImage* progress_ = nullptr;
    GameObject* tokens_[2] = {nullptr, nullptr};
};

// ---------------------------------------------------------------- the network

HouseAdNetwork::HouseAdNetwork(GameObject* host) {
    // Without a host there is no canvas and no ticker, so ads can be created, but nothing here
    // advances their loading.
    if (!host) return;
    canvas_ = host->AddChild("AdCanvas");
    auto* cv = canvas_->Add<tw::Canvas>();
    cv->sortOrder = 1000;
    cv->fullScreen = true;
    canvas_->size = {1080, 1920};
    // The ticker lives on the canvas, so ads advance as long as the host object does. On the
    // controller's object that includes scene changes.
    canvas_->Add<HouseAdTicker>()->network = this;
    canvasLife_ = tw::ObjectLife(canvas_);
}

HouseAdNetwork::~HouseAdNetwork() {
    // Ads are owned by their users and may outlive the network, so each one still alive has to
    // give up its pointer to it.
    for (auto& w : ads_)
        if (auto a = w.lock()) a->Detach();
    // Detach removes the ads without releasing their cover, so stopped game time has to be
    // restarted here.
    if (covering_ > 0 && tw::Engine::Exists()) tw::Engine::Get().clock.timeScale = 1;
    // A scene tears its children down before its components: the canvas may be gone.
    if (canvas_ && !canvasLife_.expired() && tw::Engine::Exists())
        if (auto* t = canvas_->Get<HouseAdTicker>()) t->network = nullptr;
}

void HouseAdNetwork::Initialize(std::function<void()> done) {
    tw::Log::Write("house ads: ready (" + std::to_string(config_.testDevices.size()) + " test devices)");
    // Called before Initialize returns, so a caller must be ready for its callback at that point.
    if (done) done();
}

std::shared_ptr<ads::Ad> HouseAdNetwork::Create(ads::AdFormat format, const std::string& unitId, ads::AdListener listener) {
    // Show and End call shared_from_this, which needs the ad to be owned by a shared_ptr.
    auto ad = std::make_shared<HouseAd>(this, format, unitId, std::move(listener));
    // Each reload makes a new ad, so entries whose ad is gone are dropped here to keep the list
    // from growing.
    ads_.erase(std::remove_if(ads_.begin(), ads_.end(), [](const std::weak_ptr<HouseAd>& w) { return w.expired(); }),
               ads_.end());
    ads_.push_back(ad);
    return ad;
}

void HouseAdNetwork::Cover(bool on) {
    // A count rather than a flag, since two full-screen ads can overlap: closing one of them takes
    // it from 2 to 1 and game time stays stopped. It is held at zero or above.
    covering_ = std::max(0, covering_ + (on ? 1 : -1));
    if (pauseApp_) tw::Engine::Get().clock.timeScale = covering_ > 0 ? 0.f : 1.f;
}

void HouseAdNetwork::Tick() {
    auto& e = tw::Engine::Get();
    // Unscaled time is essential: Cover sets the time scale to 0, and with scaled time a countdown
    // would stand still under its own ad.
    const double dt = e.clock.unscaledDeltaTime;
    // Listeners called from an ad's Tick may create ads, which changes ads_, or release their last
    // reference to one. The separate list of strong pointers keeps both the loop and the ads
    // valid.
    std::vector<std::shared_ptr<HouseAd>> live;
    for (auto& w : ads_)
        if (auto a = w.lock()) live.push_back(a);
    // A held key counts as well as a fresh press, so the app behind does not see the key while an
    // ad is up. Only the fresh press is passed on as a reason to close.
    const bool back = e.input.GetBackKey() || e.input.GetBackKeyDown();
    bool backTaken = false;
    for (auto& a : live) {
        a->Tick(dt);
        if (back && a->TakeBackKey(e.input.GetBackKeyDown())) backTaken = true;
    }
    // Consumed after the loop, so each ad was asked about the same key state.
    if (backTaken) e.input.ConsumeBackKey();
}
