#include "app/DemoScene.h"

#include "app/DemoArt.h"
#include "engine/core/RandomSource.h"
#include "engine/render/Shapes.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Theme.h"
#include "engine/render/VectorArt.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Image.h"
#include "engine/scene/InputField.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Mask.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "engine/scene/TextServices.h"
#include "engine/scene/Toggle.h"
#include "engine/tween/Easing.h"
#include "engine/tween/SceneTweens.h"
#include "game/gameplay/PinchPanView.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

// The sheet, top to bottom: a title, then four cards stacked by a vertical layout group,
// with particles thrown over it. Sections: helpers, art, one builder per card (text,
// controls, picture, easing), and the particles.

namespace vistrel {

namespace {

// Every card is this wide; rows inside are the inner width, stacked from the top.
constexpr float CardWidth = 1000;
constexpr float CardPadding = 32;
constexpr float InnerWidth = CardWidth - 2 * CardPadding;
constexpr float CardTop = 24;
constexpr float RowGap = 14;
constexpr float CardRadius = 40;

// ============================================================================
// Helpers
// ============================================================================

// Positions are the centre, relative to the parent's centre; y grows upwards.
Node& Place(Node& parent, const char* name, Vector2 centre, Vector2 size)
{
    Node& node = parent.CreateChild(name);
    node.Transform().SetAnchoredPosition(centre);
    node.Transform().SetSize(size);
    return node;
}

Text& Label(Node& parent, const char* name, Vector2 centre, Vector2 size, std::string text,
    float fontSize, Color color, HorizontalAlignment horizontal = HorizontalAlignment::Left,
    bool bold = false)
{
    TextStyle style;
    style.size = fontSize;
    style.color = color;
    style.bold = bold;
    style.horizontal = horizontal;
    style.vertical = VerticalAlignment::Middle;
    style.wrap = false;
    return Place(parent, name, centre, size).AddComponent<Text>(std::move(text), style);
}

Image& Panel(Node& node, Shapes& shapes, float radius, Color color)
{
    Result<Sprite> sprite = shapes.RoundedRectangle(radius);
    Image& image = node.AddComponent<Image>(sprite ? *sprite : Sprite{}, color);
    image.SetType(ImageType::Sliced);
    return image;
}

Image& Disc(Node& node, Shapes& shapes, float diameter, Color color)
{
    Result<Sprite> sprite = shapes.Circle(diameter);
    return node.AddComponent<Image>(sprite ? *sprite : Sprite{}, color);
}

// A white card with a heading and a muted hint on one line; rows are added below it and
// Close() sizes the card to hold them.
class Card {
public:
    Card(Node& page, Shapes& shapes, const char* name, std::string heading, std::string hint)
        : _node(page.CreateChild(name))
    {
        _node.Transform().SetSize({CardWidth, 0});
        Panel(_node, shapes, CardRadius, Palette::Panel);
        Node& row = Row("Heading", 36);
        Label(row, "Title", {0, 0}, {InnerWidth, 36}, std::move(heading), TypeScale::Caption,
            Palette::PrimaryDark, HorizontalAlignment::Left, true);
        Label(row, "Hint", {0, 0}, {InnerWidth, 36}, std::move(hint), TypeScale::Caption,
            Palette::TextMuted, HorizontalAlignment::Right);
    }

    Node& GetNode() const { return _node; }

    Node& Row(const char* name, float height)
    {
        Node& row = _node.CreateChild(name);
        RectTransform& rect = row.Transform();
        rect.SetAnchor({0.5f, 1});
        rect.SetPivot({0.5f, 1});
        rect.SetAnchoredPosition({0, -_cursor});
        rect.SetSize({InnerWidth, height});
        _cursor += height + RowGap;
        return row;
    }

    void Close() { _node.Transform().SetHeight(_cursor - RowGap + CardTop); }

private:
    Node& _node;
    float _cursor = CardTop;
};

// ============================================================================
// Art
// ============================================================================

// SVG art rasterized at `pixelsPerUnit` texture pixels per canvas unit, kept in the cache.
Result<Sprite> Art(TextureCache& textures, const std::string& name, std::string_view svg,
    Vector2 size, float pixelsPerUnit)
{
    int width = std::max(1, static_cast<int>(std::lround(size.x * pixelsPerUnit)));
    int height = std::max(1, static_cast<int>(std::lround(size.y * pixelsPerUnit)));
    Result<TexturePtr> texture = textures.GetOrCreate(
        "demo:" + name + ":" + std::to_string(width) + "x" + std::to_string(height),
        [&] { return VectorArt::RasterizeText(svg, width, height); });
    if (!texture)
        return Error{texture.ErrorMessage()};
    Sprite sprite;
    sprite.texture = *texture;
    sprite.pixelsPerUnit = static_cast<float>(width) / size.x;
    return sprite;
}

// Icons for <sprite name=...>, drawn at the canvas's pixel scale.
std::map<std::string, Sprite, std::less<>> Icons(Shapes& shapes, TextureCache& textures)
{
    std::map<std::string, Sprite, std::less<>> icons;
    for (auto [name, svg] :
        {std::pair{"heart", demo::HeartSvg}, std::pair{"star", demo::StarSvg}}) {
        if (Result<Sprite> sprite = Art(textures, name, svg, {64, 64}, shapes.PixelScale()))
            icons.emplace(name, *sprite);
    }
    return icons;
}

// A pill the exact size of a bar, so a filled image can cut it without stretching
// its rounded ends.
Result<Sprite> Pill(TextureCache& textures, Vector2 size, float pixelsPerUnit)
{
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 "
        + std::to_string(size.x) + " " + std::to_string(size.y) + "\"><rect width=\""
        + std::to_string(size.x) + "\" height=\"" + std::to_string(size.y) + "\" rx=\""
        + std::to_string(size.y / 2) + "\" fill=\"#FFFFFF\"/></svg>";
    return Art(textures, "pill", svg, size, pixelsPerUnit);
}

// ============================================================================
// Text card: the type scale, rich text, inline sprites, CJK
// ============================================================================

void BuildTextCard(Node& page, Shapes& shapes)
{
    Card card(page, shapes, "Text", "TEXT", "type scale \xC2\xB7 rich text \xC2\xB7 sprites");

    Label(card.Row("Title", 76), "Label", {0, 0}, {InnerWidth, 76},
        "Find all <b><color=#FF9A3D>5</color></b> differences <sprite name=star>", TypeScale::Title,
        Palette::TextDark);

    Node& status = card.Row("Status", 56);
    // Both lines top out at the same size, so their baselines line up.
    Label(status, "Lives", {0, 0}, {InnerWidth, 56},
        "Lives <size=112%><b>5</b></size> <sprite name=heart>", TypeScale::Body, Palette::Danger);
    Label(status, "Timer", {0, 0}, {InnerWidth, 56},
        "Next life in <size=+5><font=\"Jost/Jost Bold\">12:30</font></size>", TypeScale::Body,
        Palette::TextDark, HorizontalAlignment::Right);

    Label(card.Row("Languages", 56), "Label", {0, 0}, {InnerWidth, 56},
        "\xE9\x81\x95\xE3\x81\x84\xE3\x82\x92\xE8\xA6\x8B\xE3\x81\xA4\xE3\x81\x91\xE3\x82\x88"
        "\xE3\x81\x86 \xC2\xB7 \xE6\x89\xBE\xE4\xB8\x8D\xE5\x90\x8C \xC2\xB7 \xED\x8B\x80"
        "\xEB\xA6\xB0 \xEA\xB7\xB8\xEB\xA6\xBC \xEC\xB0\xBE\xEA\xB8\xB0",
        TypeScale::Body, Palette::Secondary);

    Label(card.Row("Small print", 40), "Label", {0, 0}, {InnerWidth, 40},
        "Small print stays sharp at any window size.", TypeScale::Caption, Palette::TextMuted);
    card.Close();
}

// ============================================================================
// Controls card: shapes, toggle, fills, text field, buttons, a faded group
// ============================================================================

Node& MakeButton(Node& parent, Shapes& shapes, const char* name, Vector2 centre, Vector2 size,
    const char* label, Color color)
{
    Node& button = Place(parent, name, centre, size);
    Image& face = Panel(button, shapes, size.y / 2, color);
    button.AddComponent<Button>(&face);
    Label(button, "Label", {0, 0}, size, label, TypeScale::Button, Palette::TextLight,
        HorizontalAlignment::Center, true);
    return button;
}

void BuildControlsCard(Node& page, Shapes& shapes, TextureCache& textures, TweenEngine& tweens)
{
    Card card(page, shapes, "Controls", "CONTROLS", "shapes \xC2\xB7 fills \xC2\xB7 widgets");

    // Colour dots, a glow and a ring, lined up by a horizontal layout group.
    Node& swatches = card.Row("Shapes", 64);
    HorizontalLayoutGroup& line = swatches.AddComponent<HorizontalLayoutGroup>();
    // Spread edge to edge, like the rows below.
    line.spacing = (InnerWidth - 7 * 64 - 80) / 7;
    line.childAlignment = {0.5f, 0.5f};
    const Color dots[] = {Palette::Primary, Palette::Secondary, Palette::Accent,
        Palette::AccentYellow, Palette::Success, Palette::Danger};
    for (Color color : dots)
        Disc(Place(swatches, "Dot", {}, {64, 64}), shapes, 64, color);
    Node& glow = Place(swatches, "Glow", {}, {80, 80});
    if (Result<Sprite> sprite = shapes.Glow(80))
        glow.AddComponent<Image>(*sprite, Palette::AccentYellow);
    Node& ring = Place(swatches, "Ring", {}, {64, 64});
    if (Result<Sprite> sprite = shapes.Ring(64, 9))
        ring.AddComponent<Image>(*sprite, Palette::PrimaryDark);

    // A toggle, a countdown ring and a progress bar on one line.
    Node& settings = card.Row("Settings", 96);
    const float left = -InnerWidth / 2;
    Node& toggle = Place(settings, "Sound", {left + 40, 0}, {80, 80});
    Panel(toggle, shapes, 22, Palette::PanelShade);
    Node& check = Place(toggle, "Check", {0, 0}, {48, 48});
    Panel(check, shapes, 14, Palette::Success);
    toggle.AddComponent<Toggle>(&check, true);
    Label(settings, "Sound label", {left + 200, 0}, {200, 80}, "Sound", TypeScale::Body,
        Palette::TextDark);

    // The countdown: a pie sweeping away over a disc, its middle covered so a ring
    // remains. The software renderer draws the sweep's fan of triangles with hard,
    // slightly spilling edges, so the sweep is a little smaller than the disc and a
    // smooth rim covers its outer edge.
    const float ringSize = 92, rimWidth = 6, middle = 60;
    Node& countdown = Place(settings, "Countdown", {-86, 0}, {ringSize, ringSize});
    Disc(countdown, shapes, ringSize, Palette::PanelShade);
    const float sweepSize = ringSize - rimWidth;
    Node& sweepNode = Place(countdown, "Sweep", {0, 0}, {sweepSize, sweepSize});
    Image& sweep = Disc(sweepNode, shapes, sweepSize, Palette::Accent);
    sweep.SetType(ImageType::Filled);
    sweep.SetFillMethod(FillMethod::Radial360);
    sweep.SetFillOrigin(FillOrigin::Top);
    Disc(Place(countdown, "Middle", {0, 0}, {middle, middle}), shapes, middle, Palette::Panel);
    Node& rim = Place(countdown, "Rim", {0, 0}, {ringSize, ringSize});
    if (Result<Sprite> sprite = shapes.Ring(ringSize, rimWidth))
        rim.AddComponent<Image>(*sprite, Palette::PanelShade);
    Text& seconds = Label(countdown, "Seconds", {0, 0}, {middle, middle}, "6", TypeScale::Body,
        Palette::TextDark, HorizontalAlignment::Center, true);
    const float countdownSeconds = 6;
    tweens.On(sweep)
        .FillAmount(0, countdownSeconds)
        .From(1)
        .SetEase(Ease::Linear)
        .SetLoops(Tween::Endless)
        .OnUpdate([&sweep, &seconds, countdownSeconds] {
            int remaining = static_cast<int>(std::ceil(sweep.FillAmount() * countdownSeconds));
            seconds.SetText(std::to_string(std::max(remaining, 1)));
        });

    const Vector2 barSize{400, 28};
    const float barX = InnerWidth / 2 - barSize.x / 2;
    Label(settings, "Chest label", {barX, 24}, {barSize.x, 44}, "Chest", TypeScale::Caption,
        Palette::TextMuted);
    Text& percent = Label(settings, "Chest percent", {barX, 24}, {barSize.x, 44}, "",
        TypeScale::Caption, Palette::TextDark, HorizontalAlignment::Right, true);
    Node& bar = Place(settings, "Chest bar", {barX, -22}, barSize);
    Panel(bar, shapes, barSize.y / 2, Palette::PanelShade);
    Node& fillNode = Place(bar, "Fill", {0, 0}, barSize);
    Result<Sprite> pill = Pill(textures, barSize, shapes.PixelScale());
    Image& fill = fillNode.AddComponent<Image>(pill ? *pill : Sprite{}, Palette::Success);
    fill.SetType(ImageType::Filled);
    fill.SetFillMethod(FillMethod::Horizontal);
    tweens.On(fill)
        .FillAmount(0.92f, 2.4f)
        .From(0.2f)
        .SetEase(Ease::InOutSine)
        .SetLoops(Tween::Endless, LoopType::Yoyo)
        .OnUpdate([&fill, &percent] {
            percent.SetText(std::to_string(std::lround(fill.FillAmount() * 100)) + "%");
        });

    Node& fieldNode = card.Row("Message", 92);
    Panel(fieldNode, shapes, 26, Palette::PanelShade);
    TextStyle fieldStyle;
    fieldStyle.size = TypeScale::Body;
    fieldStyle.color = Palette::TextDark;
    fieldStyle.vertical = VerticalAlignment::Middle;
    InputField& field = InputField::Create(fieldNode, fieldStyle, "Tell us what you think", 18);
    field.SetCharacterLimit(600);

    // PLAY, and a button faded and switched off by a canvas group around it.
    Node& buttons = card.Row("Buttons", 96);
    const Vector2 buttonSize{(InnerWidth - 32) / 2, 96};
    MakeButton(buttons, shapes, "Play", {-(buttonSize.x + 32) / 2, 0}, buttonSize, "PLAY",
        Palette::Primary);
    Node& locked = Place(buttons, "Locked", {(buttonSize.x + 32) / 2, 0}, buttonSize);
    CanvasGroup& faded = locked.AddComponent<CanvasGroup>();
    faded.SetAlpha(0.45f);
    faded.SetInteractable(false);
    MakeButton(locked, shapes, "Shop", {0, 0}, buttonSize, "LOCKED", Palette::TextDark);
    card.Close();
}

// ============================================================================
// Picture card: a masked picture that pinches and pans
// ============================================================================

void BuildPictureCard(Node& page, Shapes& shapes, TextureCache& textures)
{
    Card card(page, shapes, "Picture", "PICTURE", "scroll or pinch to zoom \xC2\xB7 drag to pan");
    const Vector2 size{InnerWidth, 320};
    Node& frame = card.Row("Frame", size.y);
    frame.AddComponent<Mask>();
    frame.AddComponent<Image>(Sprite{}, Palette::PanelShade);
    Node& picture = Place(frame, "Landscape", {0, 0}, size);
    // Drawn at twice the window's scale, so it is still crisp at the largest zoom.
    if (Result<Sprite> art
        = Art(textures, "landscape", demo::LandscapeSvg, size, 2 * shapes.PixelScale()))
        picture.AddComponent<Image>(*art);
    // Rounded corners laid over the frame's square ones, as the card's panels have.
    const float corner = 20;
    if (Result<Sprite> sprite
        = Art(textures, "corner", demo::CornerSvg, {corner, corner}, shapes.PixelScale())) {
        const Vector2 at = (size - Vector2{corner, corner}) / 2;
        const Vector2 places[] = {{-at.x, at.y}, {-at.x, -at.y}, {at.x, -at.y}, {at.x, at.y}};
        for (int i = 0; i < 4; ++i) {
            Node& piece = Place(frame, "Corner", places[i], {corner, corner});
            piece.Transform().SetLocalRotation(90.0f * static_cast<float>(i));
            piece.AddComponent<Image>(*sprite, Palette::Panel).SetRaycastTarget(false);
        }
    }
    // The whole card takes the touches: a mouse-wheel pinch spreads its two fingers
    // well apart, past the frame's edges when the cursor is near one.
    card.GetNode().AddComponent<PinchPanView>(picture);
    card.Close();
}

// ============================================================================
// Easing card: one dot per curve the game uses, back and forth along its track
// ============================================================================

void BuildEasingCard(Node& page, Shapes& shapes, TweenEngine& tweens)
{
    Card card(page, shapes, "Easing", "EASING", "every curve the game uses");
    const Ease curves[]
        = {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::OutQuad, Ease::InCubic,
            Ease::OutQuint, Ease::InExpo, Ease::InCirc, Ease::OutCirc, Ease::InBack, Ease::OutBack};
    const Color colors[] = {Palette::Primary, Palette::Secondary, Palette::Accent, Palette::Success,
        Palette::Danger, Palette::PrimaryDark};
    constexpr size_t perColumn = 6;
    constexpr float rowHeight = 42, columnGap = 40, labelWidth = 172, dot = 28;
    const float columnWidth = (InnerWidth - columnGap) / 2;
    const float trackWidth = columnWidth - labelWidth;
    // The Back curves overshoot by about a tenth; the track leaves room for it.
    const float travel = (trackWidth - dot) / 1.2f;

    Node& grid = card.Row("Curves", rowHeight * perColumn);
    HorizontalLayoutGroup& columns = grid.AddComponent<HorizontalLayoutGroup>();
    columns.spacing = columnGap;
    Node* column = nullptr;
    for (size_t i = 0; i < std::size(curves); ++i) {
        if (i % perColumn == 0) {
            column = &Place(grid, "Column", {}, {columnWidth, rowHeight * perColumn});
            column->AddComponent<VerticalLayoutGroup>();
        }
        Node& row = Place(*column, "Row", {}, {columnWidth, rowHeight});
        std::string name(Easing::Name(curves[i]));
        Label(row, "Name", {-columnWidth / 2 + labelWidth / 2, 0}, {labelWidth, rowHeight}, name,
            TypeScale::Caption, Palette::TextDark);
        Node& track = Place(row, "Track", {columnWidth / 2 - trackWidth / 2, 0}, {trackWidth, 10});
        Panel(track, shapes, 5, Palette::PanelShade);
        Node& runner = Place(track, "Dot", {-travel / 2, 0}, {dot, dot});
        Disc(runner, shapes, dot, colors[i % std::size(colors)]);
        tweens.On(runner)
            .AnchoredX(travel / 2, 1.6f)
            .SetEase(curves[i])
            .SetLoops(Tween::Endless, LoopType::Yoyo);
    }
    card.Close();
}

// ============================================================================
// Particles: confetti over the sheet, a star burst beside the title
// ============================================================================

// Plays its node's emitter at once and again every `interval` seconds of game time, so a
// screenshot at any frame catches a throw on its way.
class Encore final : public Component {
public:
    Encore(Node& node, ParticleEmitter& emitter, double interval)
        : Component(node)
        , _emitter(emitter)
        , _interval(interval)
    {
    }

protected:
    void OnStart() override { _emitter.Play(); }
    void OnUpdate() override
    {
        _waited += GetScene().GetScheduler().GetClock().FrameDelta();
        if (_waited < _interval)
            return;
        _waited -= _interval;
        _emitter.Play();
    }

private:
    ParticleEmitter& _emitter;
    double _interval;
    double _waited = 0;
};

void BuildParticles(
    Node& canvas, Node& header, Shapes& shapes, TextureCache& textures, RandomSource& random)
{
    // Plain paper quads: a software renderer draws them several times faster than sprites.
    ParticleSettings confetti = ParticleSettings::Confetti();
    // A strip across the sheet's upper part, drawn over every card.
    Node& thrower = Place(canvas, "Confetti", {0, 420}, {700, 0});
    thrower.AddComponent<Encore>(
        thrower.AddComponent<ParticleEmitter>(random, std::move(confetti)), 4.0);

    // Deeper golds than the preset's, which are made to shine on a dark popup.
    ParticleSettings sparkle = ParticleSettings::Sparkle();
    sparkle.colors = {Color::FromHex(0xFFD84D), Color::FromHex(0xFFB020)};
    if (Result<Sprite> star
        = Art(textures, "star", demo::StarSvg, sparkle.size, shapes.PixelScale()))
        sparkle.sprite = *star;
    Node& stars = Place(header, "Sparkle", {170, 40}, {0, 0});
    stars.AddComponent<Encore>(
        stars.AddComponent<ParticleEmitter>(random, std::move(sparkle)), 1.2);
}

} // namespace

void BuildDemoScene(Scene& scene, Shapes& shapes, TextureCache& textures, TextServices& text,
    TweenEngine& tweens, RandomSource& random)
{
    auto icons
        = std::make_shared<std::map<std::string, Sprite, std::less<>>>(Icons(shapes, textures));
    text.SetSprites([icons](std::string_view name) -> std::optional<Sprite> {
        auto found = icons->find(name);
        if (found == icons->end())
            return std::nullopt;
        return found->second;
    });

    Node& canvas = scene.CreateRoot("Demo");
    canvas.AddComponent<Canvas>();
    Node& page = canvas.CreateChild("Page");
    page.Transform().SetAnchors({0, 0}, {1, 1});
    page.Transform().SetSizeDelta({0, 0});
    VerticalLayoutGroup& stack = page.AddComponent<VerticalLayoutGroup>();
    stack.padding = {40, 40, 24, 24};
    stack.spacing = 18;
    stack.childAlignment = {0.5f, 0.5f};

    Node& header = Place(page, "Header", {}, {CardWidth, 156});
    Label(header, "Title", {0, 20}, {CardWidth, 116}, "Vistrel", TypeScale::Headline,
        Palette::PrimaryDark, HorizontalAlignment::Center, true);
    Label(header, "Subtitle", {0, -60}, {CardWidth, 36},
        "Engine showcase \xC2\xB7 1080 \xC3\x97 1920", TypeScale::Caption, Palette::TextMuted,
        HorizontalAlignment::Center);

    BuildTextCard(page, shapes);
    BuildControlsCard(page, shapes, textures, tweens);
    BuildPictureCard(page, shapes, textures);
    BuildEasingCard(page, shapes, tweens);
    BuildParticles(canvas, header, shapes, textures, random);
}

} // namespace vistrel
