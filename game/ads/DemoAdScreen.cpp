/*
 * Builds the node trees for a full-screen ad and a banner once, hidden, and then only shows, hides
 * and updates them from what the ad network reports each frame. Control runs one way round a loop:
 * a tap on a close control calls the network, the network changes its own state, and the next
 * Refresh draws the result. While an ad is up the game's time scale is held at 0 and scene input
 * is forced on; the earlier values wait in two optionals, which also mark whether the takeover has
 * happened. Both trees must exist before the first Refresh, which uses their nodes unchecked.
 */
#include "game/ads/DemoAdScreen.h"

#include "engine/render/Shapes.h"
#include "engine/render/Theme.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "framework/ads/DemoAdNetwork.h"
#include "framework/localization/LocalizationSystem.h"
#include "game/presentation/ScreenKit.h"

#include <cmath>
#include <string>

namespace vistrel {

namespace {

using ScreenKit::Label;
using ScreenKit::Rounded;
using ScreenKit::Stretch;

// Over every screen and popup of the game (the generic popup draws at 100).
constexpr int AdSortingOrder = 300;
// Below AdSortingOrder, so a full-screen ad covers the banner, yet above the generic popup's 100.
constexpr int BannerSortingOrder = 250;
constexpr float BannerHeight = 150;
constexpr float CardWidth = 900;
constexpr float CardHeight = 1100;
constexpr float ProgressWidth = 800;
constexpr float IconSize = 320;
constexpr int OrbitDots = 3;
constexpr Color AdBackdrop = Color::FromHex(0x1E1A24);

// Each feature's card colour, in the network's feature order.
constexpr Color FeatureColors[DemoAdNetwork::FeatureCount]
    = {Palette::AccentYellow, Palette::Accent, Palette::Secondary, Palette::Success};

// Builds a localization key: feature 2 with part "title" gives "ad_feature_2_title".
std::string FeatureKey(int feature, const char* part)
{
    return "ad_feature_" + std::to_string(feature) + "_" + part;
}

// The corner radius is half the height, so a 640 x 120 control gets fully round ends of radius 60
// and a 110 x 110 one becomes a circle. The label is inset by 30 and 20 units in all, here to 610
// x 100. The anchor is left at its default, so a control that belongs in a corner must be moved by
// the caller.
Button& Control(Node& parent, Shapes& shapes, const char* name, Vector2 centre, Vector2 size,
    Color color, float fontSize, const std::string& text)
{
    Node& node = parent.CreateChild(name);
    node.Transform().SetAnchoredPosition(centre);
    node.Transform().SetSize(size);
    Image& face = Rounded(node, shapes, size.y / 2, color);
    Button& button = node.AddComponent<Button>(&face);
    Label(node, "Label", {0, 0}, size - Vector2{30, 20}, fontSize, true, Palette::TextLight)
        .SetText(text);
    return button;
}

} // namespace

DemoAdScreen::DemoAdScreen(Scene& scene, Shapes& shapes, Scheduler& scheduler,
    LocalizationSystem& localization, DemoAdNetwork& network)
    : _scene(scene)
    , _scheduler(scheduler)
    , _localization(localization)
    , _network(network)
{
    BuildAd(shapes);
    BuildBanner(shapes);
    // Registered last, because Refresh dereferences the nodes the two build calls create.
    _frames = _scheduler.EveryFrame([this] { Refresh(); });
}

DemoAdScreen::~DemoAdScreen()
{
    // If the screen goes away while an ad is up, no later Refresh can restart the game's clock, so
    // it is done here. With no ad up the optional is empty and the clock is left alone.
    if (_pausedScale)
        _scheduler.GetClock().SetTimeScale(*_pausedScale);
}

void DemoAdScreen::BuildAd(Shapes& shapes)
{
    Node& root = _scene.CreateRoot("DemoAd");
    root.AddComponent<Canvas>().SetSortingOrder(AdSortingOrder);
    // The whole screen is the ad's: nothing under it takes a tap.
    Node& backdrop = root.CreateChild("Backdrop");
    Stretch(backdrop);
    backdrop.AddComponent<Image>(Sprite{}, AdBackdrop);

    Node& badge = root.CreateChild("Badge");
    badge.Transform().SetAnchor({0, 1});
    badge.Transform().SetAnchoredPosition({140, -90});
    badge.Transform().SetSize({200, 70});
    Rounded(badge, shapes, 35, Palette::AccentYellow).SetRaycastTarget(false);
    // The label stays empty here; Refresh fills it, the title and the description when an ad comes
    // up.
    _badge = &Label(badge, "Label", {0, 0}, {180, 60}, TypeScale::Caption, true, Palette::TextDark);

    // The seconds left in a ring at the top right; the close control takes its place.
    Node& countdown = root.CreateChild("Countdown");
    countdown.Transform().SetAnchor({1, 1});
    countdown.Transform().SetAnchoredPosition({-110, -90});
    countdown.Transform().SetSize({110, 110});
    Rounded(countdown, shapes, 55, Palette::TextMuted).SetRaycastTarget(false);
    _seconds
        = &Label(countdown, "Seconds", {0, 0}, {90, 80}, TypeScale::Body, true, Palette::TextLight);
    _countdown = &countdown;

    Node& card = root.CreateChild("Card");
    card.Transform().SetAnchoredPosition({0, 60});
    card.Transform().SetSize({CardWidth, CardHeight});
    Rounded(card, shapes, 60, Palette::Panel).SetRaycastTarget(false);
    _card = &card;
    Node& icon = card.CreateChild("Icon");
    icon.Transform().SetAnchoredPosition({0, 230});
    icon.Transform().SetSize({IconSize, IconSize});
    Rounded(icon, shapes, IconSize / 2, Palette::Accent).SetRaycastTarget(false);
    Node& core = icon.CreateChild("Core");
    // 0.45 of 320 is 144 and the radius 0.225 of 320 is 72, exactly half, so the core stays a
    // circle if IconSize changes.
    core.Transform().SetSize({IconSize * 0.45f, IconSize * 0.45f});
    Rounded(core, shapes, IconSize * 0.225f, Palette::Panel).SetRaycastTarget(false);
    // The dots get no position here; Refresh places them around the icon on each frame of an ad.
    for (int dot = 0; dot < OrbitDots; ++dot) {
        Node& node = icon.CreateChild("Dot");
        node.Transform().SetSize({56, 56});
        Rounded(node, shapes, 28, Palette::Primary).SetRaycastTarget(false);
        _orbit.push_back(&node);
    }
    _icon = &icon;
    _title = &Label(card, "Title", {0, -40}, {800, 120}, TypeScale::Title, true);
    _description = &Label(card, "Description", {0, -210}, {780, 200}, TypeScale::Body, false);
    _rewardLine = &Label(
        card, "Reward", {0, -420}, {800, 140}, TypeScale::Body, true, Palette::PrimaryDark);

    // How far the ad has run.
    Node& track = root.CreateChild("Progress");
    track.Transform().SetAnchoredPosition({0, -560});
    track.Transform().SetSize({ProgressWidth, 20});
    Rounded(track, shapes, 10, Palette::TextMuted).SetRaycastTarget(false);
    Node& fill = track.CreateChild("Fill");
    // Anchor and pivot both sit on the track's left edge, so setting the width alone makes the bar
    // grow to the right.
    fill.Transform().SetAnchor({0, 0.5f});
    fill.Transform().SetPivot({0, 0.5f});
    fill.Transform().SetSize({0, 20});
    Rounded(fill, shapes, 10, Palette::AccentYellow).SetRaycastTarget(false);
    _progress = &fill;

    Button& close = Control(
        root, shapes, "Close", {0, 0}, {110, 110}, Palette::Primary, TypeScale::Title, "\u00D7");
    // Moved to the countdown's exact spot. Refresh shows one of the two at a time, so they never
    // overlap.
    close.GetNode().Transform().SetAnchor({1, 1});
    close.GetNode().Transform().SetAnchoredPosition({-110, -90});
    // Nothing is hidden here: the ad leaves the screen once the network stops reporting it. Both
    // close controls make this same call, so whether a reward is due is settled by the network,
    // not by which one was tapped.
    _clicks.push_back(close.OnClick().Subscribe([this] { _network.Close(); }));
    _close = &close.GetNode();
    Button& early = Control(
        root, shapes, "CloseEarly", {0, -720}, {640, 120}, Palette::TextMuted, TypeScale::Body, "");
    _clicks.push_back(early.OnClick().Subscribe([this] { _network.Close(); }));
    _closeEarly = &early.GetNode();
    // Relies on the child name "Label" that Control gives its text; change both together.
    _closeEarlyText = early.GetNode().Find("Label")->GetComponent<Text>();

    _ad = &root;
    root.SetActive(false);
}

void DemoAdScreen::BuildBanner(Shapes& shapes)
{
    Node& root = _scene.CreateRoot("DemoBanner");
    root.AddComponent<Canvas>().SetSortingOrder(BannerSortingOrder);
    Node& strip = root.CreateChild("Strip");
    // Anchored to both bottom corners with a width delta of 0, the strip spans the full canvas
    // width, and the bottom pivot makes it rise BannerHeight units from the edge.
    strip.Transform().SetAnchors({0, 0}, {1, 0});
    strip.Transform().SetPivot({0.5f, 0});
    strip.Transform().SetSizeDelta({0, BannerHeight});
    strip.AddComponent<Image>(Sprite{}, AdBackdrop);
    // Wide enough for the longest word for "ad" the game's languages have; both follow a
    // change of language while the banner shows.
    Node& badge = strip.CreateChild("Badge");
    badge.Transform().SetAnchor({0, 0.5f});
    badge.Transform().SetAnchoredPosition({110, 0});
    badge.Transform().SetSize({180, 60});
    Rounded(badge, shapes, 30, Palette::AccentYellow).SetRaycastTarget(false);
    ScreenKit::Localized(
        Label(badge, "Label", {0, 0}, {160, 50}, TypeScale::Caption, true, Palette::TextDark),
        _localization, "ad_badge");
    ScreenKit::Localized(
        Label(strip, "Text", {110, 0}, {760, 110}, TypeScale::Body, true, Palette::TextLight),
        _localization, FeatureKey(2, "title").c_str());
    _banner = &root;
    root.SetActive(false);
}

// Tells what the last Refresh drew, so it can trail the network until the next frame.
bool DemoAdScreen::AdShown() const
{
    return _ad->ActiveSelf();
}

bool DemoAdScreen::BannerShown() const
{
    return _banner->ActiveSelf();
}

float DemoAdScreen::ShownBannerHeight() const
{
    return BannerShown() ? BannerHeight : 0.0f;
}

void DemoAdScreen::Refresh()
{
    // Handled before the early return below, so the banner follows the network whether or not an
    // ad is up.
    if (_network.BannerShowing() != _banner->ActiveSelf())
        _banner->SetActive(_network.BannerShowing());
    const DemoAdNetwork::ShownAd* ad = _network.Showing();
    Clock& clock = _scheduler.GetClock();
    if (!ad) {
        _ad->SetActive(false);
        _feature = -1;
        // This branch runs on every frame without an ad. Emptying the optionals makes the restore
        // happen once, so later changes the game makes to its time scale or input are not
        // overwritten.
        if (_pausedScale) {
            clock.SetTimeScale(*_pausedScale);
            _pausedScale.reset();
        }
        if (_inputBefore) {
            _scene.Events().SetEnabled(*_inputBefore);
            _inputBefore.reset();
        }
        return;
    }
    // A full-screen ad takes the phone over and the game behind it stands still (its
    // countdowns, offers and animations); the ad itself runs on real time.
    if (!_pausedScale) {
        // Saved only on the ad's first frame. Without the check, the second frame would save the 0
        // set here and the game would stay stopped after the ad.
        _pausedScale = clock.TimeScale();
        clock.SetTimeScale(0);
    }
    // Its controls answer even when the game had switched its input off (an
    // interstitial right after a level's last find): the ad is not the game's screen.
    if (!_inputBefore) {
        _inputBefore = _scene.Events().Enabled();
        _scene.Events().SetEnabled(true);
    }
    // True for an ad coming up or a change of feature. If another ad with the same feature follows
    // with no idle frame between, the texts and animation carry on, while the countdown, progress
    // and controls are still right because they are read afresh below.
    if (_feature != ad->feature || !_ad->ActiveSelf()) {
        _feature = ad->feature;
        _shownFor = 0;
        _badge->SetText(_localization.Localize("ad_badge"));
        _closeEarlyText->SetText(_localization.Localize("ad_close_early"));
        _title->SetText(_localization.Localize(FeatureKey(_feature, "title")));
        _description->SetText(_localization.Localize(FeatureKey(_feature, "desc")));
        if (Image* face = _icon->GetComponent<Image>())
            face->SetColor(FeatureColors[_feature % DemoAdNetwork::FeatureCount]);
        _ad->SetActive(true);
    }
    _shownFor += _scheduler.GetClock().RealFrameDelta();

    bool rewarded = ad->format == AdFormat::Rewarded;
    // A rewarded ad opens its close control on the network's word that the reward is earned, not
    // on the seconds left; other formats wait for the time to run out.
    bool closable = rewarded ? ad->rewardEarned : ad->secondsLeft <= 0;
    _rewardLine->GetNode().SetActive(rewarded);
    if (rewarded)
        _rewardLine->SetText(
            _localization.Localize(ad->rewardEarned ? "ad_reward_earned" : "ad_reward_hint"));
    // Rounded up, so 4.2 seconds left shows 5 and 0 appears only when the time is really over.
    _seconds->SetText(std::to_string(int(std::ceil(ad->secondsLeft))));
    _countdown->SetActive(!closable);
    _close->SetActive(closable);
    _closeEarly->SetActive(rewarded && !closable);
    // With a length of 30 and 12 seconds left, 0.6 is done and the bar is 480 of 800 wide. A
    // length of 0 counts as finished, which avoids dividing by zero. The floor of 20 equals the
    // bar's height, so its rounded ends keep their shape at the start.
    double done = ad->length > 0 ? 1 - ad->secondsLeft / ad->length : 1;
    _progress->Transform().SetWidth(float(std::max(20.0, ProgressWidth * done)));

    // The card breathes and the dots circle its icon while the ad runs.
    float t = float(_shownFor);
    _icon->Transform().SetLocalScale(1.0f + 0.06f * std::sin(t * 3.0f));
    _card->Transform().SetLocalRotation(1.2f * std::sin(t * 1.3f));
    for (int dot = 0; dot < int(_orbit.size()); ++dot) {
        // Dividing the full circle by the dot count spaces them evenly, 120 degrees apart for
        // three. The angle grows by 2 radians a second, a turn in about 3.1 seconds, at a reach of
        // 198.4 units, outside the icon's radius of 160.
        float angle = t * 2.0f + float(dot) * 2.0f * float(M_PI) / float(_orbit.size());
        float reach = IconSize * 0.62f;
        _orbit[size_t(dot)]->Transform().SetAnchoredPosition(
            {reach * std::cos(angle), reach * std::sin(angle)});
    }
}

} // namespace vistrel
