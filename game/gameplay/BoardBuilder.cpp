#include "game/gameplay/BoardBuilder.h"

#include "engine/render/Theme.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Image.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Mask.h"
#include "engine/scene/Node.h"
#include "engine/scene/Text.h"
#include "engine/tween/SceneTweens.h"
#include "framework/localization/LocalizedText.h"
#include "framework/localization/LocalizedTextWithKeySelection_Formatted.h"
#include "framework/ui/UIAnimatable.h"
#include "game/gameplay/ApprovalText.h"
#include "game/gameplay/BoardArt.h"
#include "game/gameplay/DifferenceMarker.h"
#include "game/gameplay/ImageGestureDisplay.h"
#include "game/gameplay/ImageGestures.h"
#include "game/gameplay/LevelUI.h"
#include "game/gameplay/MarkerAnimation.h"
#include "game/gameplay/Mistake.h"
#include "game/gameplay/PathFollower.h"
#include "game/gameplay/TickDisplay.h"

#include <memory>

namespace vistrel {

namespace {

// The board's pools and art live on its root node and go with it.
class BoardPools final : public Component {
public:
    using Component::Component;
    // Declared before the pools so that it is destroyed after them: members go in reverse order,
    // and the factories hold references to this art.
    BoardArt art;
    std::unique_ptr<ObjectPool<DifferenceMarker>> markers;
    std::unique_ptr<ObjectPool<Image>> patches;
    std::unique_ptr<ObjectPool<TickDisplay>> ticks;
    std::unique_ptr<ObjectPool<MarkerAnimation>> flights;
};

// Pins the node to its parent's edges, less the inset on each side: an inset of 10 inside the 160
// by 160 spotlight window gives 140 by 140, and it follows when the window is resized.
void Stretch(Node& node, float inset = 0)
{
    node.Transform().SetAnchors({0, 0}, {1, 1});
    node.Transform().SetSizeDelta({-2 * inset, -2 * inset});
    node.Transform().SetAnchoredPosition({});
}

// World units per second of a found difference's spark on its way to the tick row.
constexpr float FlightSpeed = 8;

Image& AddImage(Node& node, const Sprite& sprite, Color color, bool sliced = false)
{
    Image& image = node.AddComponent<Image>(sprite, color);
    // Off for each image made through this helper, so callouts, flights and marks drawn over the
    // gesture area do not take its touches.
    image.SetRaycastTarget(false);
    if (sliced)
        image.SetType(ImageType::Sliced);
    return image;
}

Node& Child(Node& parent, const char* name, Vector2 size, Vector2 position = {})
{
    Node& node = parent.CreateChild(name);
    node.Transform().SetSize(size);
    node.Transform().SetAnchoredPosition(position);
    return node;
}

TextStyle Style(float size, Color color, bool bold)
{
    TextStyle style;
    style.size = size;
    style.color = color;
    style.bold = bold;
    style.horizontal = HorizontalAlignment::Center;
    style.vertical = VerticalAlignment::Middle;
    style.wrap = false;
    return style;
}

// A panel of the callout band with one line of text (two where it is long), hidden
// until it is needed.
struct Callout {
    Node& panel;
    Node& label;
};

Callout CalloutPanel(
    Node& root, const BoardArt& art, const char* name, const char* englishText, float iconRoom = 0)
{
    Node& panel = Child(root, name, BoardLayout::CalloutSize);
    AddImage(panel, art.panel, Palette::Panel, true);
    // The board's fitter gives the panel the band's width; the label takes all of it
    // but the icon's room and a margin.
    Node& label = panel.CreateChild("Label");
    label.Transform().SetAnchors({0, 0}, {1, 1});
    label.Transform().SetSizeDelta({-40 - iconRoom, -12});
    label.Transform().SetAnchoredPosition({iconRoom / 2, 0});
    TextStyle style = Style(TypeScale::Button, Palette::TextDark, true);
    // The longer texts take two lines, and shrink where even that is not enough.
    style.wrap = true;
    style.overflow = TextOverflow::BestFit;
    label.AddComponent<Text>(englishText, style);
    panel.SetActive(false);
    return {panel, label};
}

// A callout saying the text of `key` in the player's language when the board has string
// tables.
Node& CalloutLine(Node& root, const BoardArt& art, const BoardServices& services, const char* name,
    const char* englishText, const char* key, float iconRoom = 0)
{
    Callout callout = CalloutPanel(root, art, name, englishText, iconRoom);
    if (services.localization)
        callout.label.AddComponent<LocalizedText>(*services.localization, key);
    return callout.panel;
}

// The tutorial's zoom prompt, asking for the gesture this device zooms with.
Node& BuildZoomPrompt(Node& root, const BoardArt& art, const BoardServices& services)
{
    bool touch = services.pointing == PointingDevice::Touch;
    constexpr float IconSize = 100;
    constexpr float IconRoom = IconSize + 36;
    // The English text's hyphen (U+2011) keeps "right-drag" on one line.
    Node& zoom = CalloutLine(root, art, services, "PinchPrompt",
        touch ? "Pinch to zoom in" : "Scroll the wheel or right\u2011drag to zoom in",
        touch ? "tutorial_zoom_touch" : "tutorial_zoom_mouse", IconRoom);
    Node& icon = Child(zoom, "Icon", {IconSize, IconSize}, {24 + IconSize / 2, 0});
    icon.Transform().SetAnchor({0, 0.5f});
    AddImage(icon, art.pinchIcon, Color::White());
    services.tweens.On(icon)
        .Scale(1.15f, 0.5f)
        .SetEase(Ease::InOutSine)
        .SetLoops(Tween::Endless, LoopType::Yoyo);
    return zoom;
}

// What a miss costs, with the seconds filled in when it is said.
Node& BuildMissNote(Node& root, const BoardArt& art, const BoardServices& services)
{
    Callout note = CalloutPanel(root, art, "MissNote", "");
    if (services.localization)
        note.label.AddComponent<LocalizedTextWithKeySelection_Formatted>(
            *services.localization, "miss_cost");
    return note.panel;
}

// The tutorial's line of what to do, said for this device's way of pointing.
Node& BuildTutorialLine(Node& root, const BoardArt& art, const BoardServices& services)
{
    bool touch = services.pointing == PointingDevice::Touch;
    return CalloutLine(root, art, services, "TutorialLine",
        touch ? "Find what is different: tap it on either picture"
              : "Find what is different: click it on either picture",
        touch ? "tutorial_find_and_tap" : "tutorial_find_and_click");
}

// Plain pointers into one picture's nodes, which the scene tree owns. The markers hang under the
// picture node and follow its transform; spotlights and tap prompts are attached to the mask and
// do not.
struct Picture {
    Node* frame;
    Node* mask;
    ImageGestureDisplay* display;
    Node* markers;
};

// A white card with a soft shadow, the masked picture inside it.
Picture BuildPicture(Node& root, const char* name, const BoardArt& art)
{
    Vector2 size = BoardLayout::PictureSize;
    Node& frame = Child(root, name, size);

    // The shadow is 28 larger than the picture and sits 8 lower, while the card is 20 larger. It
    // therefore shows 4 units at the card's sides and 12 below, and stays hidden behind the card
    // at the top.
    Node& shadow = Child(frame, "Shadow", size + Vector2{28, 28}, {0, -8});
    AddImage(shadow, art.panel, Palette::Shadow, true);
    // BoardLayout::Place computes the framed size with this same formula; if the two differ, the
    // gap between the cards is no longer the one laid out.
    Node& card = Child(frame, "Card", size + Vector2{2, 2} * BoardLayout::CardBorder);
    AddImage(card, art.panel, Palette::Panel, true);

    Node& mask = Child(frame, "Mask", size);
    mask.AddComponent<Mask>();
    Node& picture = Child(mask, "Picture", size);
    AddImage(picture, {}, Color::White());
    // The lower copy is the base with opaque patches over it: faded element by element
    // (as the screen fades in and out) each patch would show as a darker box over a
    // see-through base and give the differences away. Both copies fade as one picture,
    // so they also look alike while fading.
    picture.AddComponent<CanvasGroup>().SetFlatten(true);
    auto& display = picture.AddComponent<ImageGestureDisplay>();
    Node& markers = picture.CreateChild("Markers");
    Stretch(markers);
    return {&frame, &mask, &display, &markers};
}

// The bands are in the order left, right, top, bottom, and LevelUI receives the array in that
// order.
struct Spotlight {
    Node* cutout;
    Node* window;
    std::array<Node*, 4> bands;
    CanvasGroup* group;
};

// A dark veil with a clear window, large enough to cover the picture wherever the
// window sits and at any zoom.
Spotlight BuildSpotlight(Node& mask, const BoardArt& art)
{
    // This comes to 2320 by 1800. Centred on a corner of the picture, the veil reaches 1160
    // sideways where the far edge is 1040 away, leaving 120 to spare.
    Vector2 size = BoardLayout::PictureSize * 2 + Vector2{240, 240};
    Node& cutout = Child(mask, "HintCutout", size);
    auto& group = cutout.AddComponent<CanvasGroup>();
    // Starts invisible through the group's alpha; LevelUI gets this group as one of its
    // hintAnimators.
    group.SetAlpha(0);
    group.SetBlocksRaycasts(false);

    Node& window = Child(cutout, "Window", {160, 160});
    AddImage(window, art.hintWindow, Color::White(), true);
    Node& outline = window.CreateChild("Outline");
    Stretch(outline, 10);
    AddImage(outline, art.hintWindowOutline, Palette::AccentYellow, true);

    std::array<Node*, 4> bands{};
    const char* names[4] = {"BandLeft", "BandRight", "BandTop", "BandBottom"};
    for (int b = 0; b < 4; ++b) {
        Node& band = cutout.CreateChild(names[b]);
        RectTransform& rect = band.Transform();
        // Bands 0 and 1 span the veil's full height at its left and right edges; 2 and 3 sit at
        // its top and bottom, as wide as the window's starting 160.
        if (b < 2) {
            float x = b == 0 ? 0.0f : 1.0f;
            rect.SetAnchors({x, 0}, {x, 1});
            // The pivot lies on the veil's outer edge, so widening a band moves only its inner
            // edge towards the window. The top and bottom bands grow in height the same way.
            rect.SetPivot({x, 0.5f});
            rect.SetSizeDelta({100, 0});
        } else {
            float y = b == 2 ? 1.0f : 0.0f;
            rect.SetAnchor({0.5f, y});
            rect.SetPivot({0.5f, y});
            rect.SetSize({160, 100});
        }
        rect.SetAnchoredPosition({});
        AddImage(band, {}, Color::Black());
        bands[size_t(b)] = &band;
    }
    return {&cutout, &window, bands, &group};
}

} // namespace

BoardView BuildBoard(Node& parent, const BoardServices& services)
{
    TweenEngine& tweens = services.tweens;
    Node& root = parent.CreateChild("Board");
    Stretch(root);
    auto& pools = root.AddComponent<BoardPools>();
    pools.art = BoardArt::Make(services.textures, services.shapes, services.pixelScale);
    const BoardArt& art = pools.art;

    Picture upper = BuildPicture(root, "UpperPicture", art);
    Picture lower = BuildPicture(root, "LowerPicture", art);
    Spotlight upperSpot = BuildSpotlight(*upper.mask, art);
    Spotlight lowerSpot = BuildSpotlight(*lower.mask, art);

    // The tutorial's pointer, beside the hinted difference and never over it (the board
    // places it): an arrow that nudges towards the spotlight's window, the same on both
    // copies (started together, so they move in step) so neither picture differs. The
    // board turns it to point from whichever side has room.
    auto pointerFor = [&](Picture& on) -> Node& {
        Vector2 size{LevelUI::PointerSize, LevelUI::PointerSize};
        Node& pointer = Child(*on.mask, "HintTouch", size);
        Node& turn = Child(pointer, "Turn", size);
        Node& arrow = Child(turn, "Arrow", size);
        AddImage(arrow, art.pointerArrow, Color::White());
        // Towards its tip, up and to the left before the board turns it.
        tweens.On(arrow)
            .AnchoredPosition({-LevelUI::PointerNudge, LevelUI::PointerNudge}, 0.45f)
            .SetEase(Ease::InOutSine)
            .SetLoops(Tween::Endless, LoopType::Yoyo);
        pointer.SetActive(false);
        return pointer;
    };
    Node& upperPointer = pointerFor(upper);
    Node& pointer = pointerFor(lower);

    // Takes every touch over both pictures; nothing below it is a raycast target.
    Node& area = root.CreateChild("GestureArea");

    Node& tickRow = Child(root, "Ticks", {1000, BoardLayout::TickRowHeight});
    auto& row = tickRow.AddComponent<HorizontalLayoutGroup>();
    row.spacing = BoardLayout::TickSpacing;
    row.childAlignment = {0.5f, 0.5f};

    // Flights, the praise word and the mistake mark draw above everything else.
    Node& flights = root.CreateChild("Flights");
    Stretch(flights);

    Node& zoom = BuildZoomPrompt(root, art, services);
    Node& line = BuildTutorialLine(root, art, services);
    Node& missNote = BuildMissNote(root, art, services);

    // Outside both pictures, so a word never hides a difference in one copy only.
    Node& praise = Child(root, "Praise", BoardLayout::PraiseSize);
    AddImage(praise, art.panel, Palette::Accent, true);
    Node& word = praise.CreateChild("Word");
    Stretch(word, 8);
    TextStyle wordStyle = Style(TypeScale::Title, Palette::TextLight, true);
    wordStyle.overflow = TextOverflow::BestFit;
    Text& wordText = word.AddComponent<Text>("", wordStyle);
    auto& approval = praise.AddComponent<ApprovalText>(tweens, wordText);
    approval.rise = BoardLayout::PraiseRise;
    praise.SetActive(false);

    Node& cross = Child(root, "Mistake", {130, 130});
    AddImage(cross, art.mistakeCross, Color::White());
    auto& crossPop = cross.AddComponent<UIAnimatable>(tweens);
    auto& mistake = cross.AddComponent<Mistake>(crossPop);
    cross.Transform().SetLocalScale(0);

    Node& seam = root.CreateChild("Seam");
    auto& fitter = root.AddComponent<BoardFitter>();
    fitter.upperFrame = upper.frame;
    fitter.lowerFrame = lower.frame;
    fitter.gestureArea = &area;
    fitter.ticks = &tickRow;
    fitter.callouts = {&zoom, &line, &missNote};
    fitter.praise = &praise;
    fitter.seam = &seam;
    fitter.Fit();

    Node& idle = root.CreateChild("Pool");
    idle.SetActive(false);

    auto& levelUI = root.AddComponent<LevelUI>(
        tweens, services.levelManager, services.pictures, services.gameManager);
    auto& gestures = area.AddComponent<ImageGestures>(
        services.clock, services.gameManager, levelUI, *upper.display, *lower.display);

    pools.markers = std::make_unique<ObjectPool<DifferenceMarker>>(
        [&tweens, &art, findSound = services.findSound](Node& at) -> DifferenceMarker& {
            Node& node = at.CreateChild("Marker");
            node.Transform().SetAnchor({0, 1});
            Image& image = AddImage(node, art.foundRing, Color::ClearWhite());
            image.SetStateTint(Palette::Success);
            auto& pop = node.AddComponent<UIAnimatable>(tweens);
            auto& marker = node.AddComponent<DifferenceMarker>(image, pop);
            marker.clickSound = findSound;
            return marker;
        },
        4);
    pools.patches = std::make_unique<ObjectPool<Image>>(
        [](Node& at) -> Image& {
            Node& node = at.CreateChild("Patch");
            node.Transform().SetAnchor({0, 1});
            return AddImage(node, {}, Color::White());
        },
        4);
    pools.ticks = std::make_unique<ObjectPool<TickDisplay>>(
        [&tweens, &art](Node& at) -> TickDisplay& {
            Vector2 size{BoardLayout::TickSize, BoardLayout::TickSize};
            Node& node = Child(at, "Tick", size);
            Image& socket = AddImage(node, art.tickSocket, Color::White());
            socket.SetStateTint(Palette::PanelShade);
            Node& check = Child(node, "Check", size);
            AddImage(check, art.tickCheck, Color::White());
            auto& pop = node.AddComponent<UIAnimatable>(tweens);
            pop.openAnimation = std::make_unique<UIAnimation_Scale>(tweens, check);
            return node.AddComponent<TickDisplay>(socket, check, pop);
        },
        4);
    BoardPools* owner = &pools;
    pools.flights = std::make_unique<ObjectPool<MarkerAnimation>>(
        [&art, &flights, owner](Node& at) -> MarkerAnimation& {
            Node& node = Child(at, "Flight", {104, 104});
            AddImage(node, art.sparkle, Palette::AccentYellow);
            Node& core = Child(node, "Core", {38, 38});
            AddImage(core, art.pointerDot, Palette::Panel);
            auto& follower = node.AddComponent<PathFollower>();
            // Lands in well under a second from anywhere on the pictures.
            follower.travelSpeed = FlightSpeed;
            auto& trail
                = node.AddComponent<SparkleTrail>(flights, art.sparkle, Palette::AccentYellow);
            auto& flight = node.AddComponent<MarkerAnimation>(follower, trail);
            flight.giveBack
                = [owner](MarkerAnimation& done) { owner->flights->InsertObject(done); };
            return flight;
        },
        2);
    pools.markers->Initialize(8, idle);
    pools.patches->Initialize(4, idle);
    pools.ticks->Initialize(4, idle);
    pools.flights->Initialize(2, flights);

    levelUI.markerPool = pools.markers.get();
    levelUI.imageDifferencePool = pools.patches.get();
    levelUI.tickPool = pools.ticks.get();
    levelUI.markerAnimationPool = pools.flights.get();
    levelUI.primaryMarkerParent = upper.markers;
    levelUI.secondaryMarkerParent = lower.markers;
    levelUI.upperImageGestures = upper.display;
    levelUI.lowerImageGestures = lower.display;
    levelUI.tickCounterTransform = &tickRow;
    levelUI.approvalText = &approval;
    levelUI.hintAnimators = {upperSpot.group, lowerSpot.group};
    levelUI.upperHintCutout = upperSpot.cutout;
    levelUI.lowerHintCutout = lowerSpot.cutout;
    levelUI.upperHintSize = upperSpot.window;
    levelUI.lowerHintSize = lowerSpot.window;
    levelUI.upperHintCutoutBlack = upperSpot.bands;
    levelUI.lowerHintCutoutBlack = lowerSpot.bands;
    levelUI.hintTouchObject = &pointer;
    levelUI.upperHintTouchObject = &upperPointer;
    levelUI.zoomObject = &zoom;
    levelUI.tutorialLine = &line;

    return {root, levelUI, gestures, *upper.display, *lower.display, mistake, approval, tickRow,
        seam, fitter, missNote};
}

} // namespace vistrel
