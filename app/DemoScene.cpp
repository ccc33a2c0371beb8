#include "app/DemoScene.h"

#include "engine/render/Shapes.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Theme.h"
#include "engine/render/VectorArt.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "engine/scene/InputField.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "engine/scene/TextServices.h"
#include "engine/scene/Toggle.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace vistrel {

namespace {

constexpr std::string_view HeartSvg
    = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<path fill="#EE5A55" d="M12 21.35l-1.45-1.32C5.4 15.36 2 12.28 2 8.5 2 5.42 4.42 3 7.5 3c1.74 0 3.41.81 4.5 2.09C13.09 3.81 14.76 3 16.5 3 19.58 3 22 5.42 22 8.5c0 3.78-3.4 6.86-8.55 11.54L12 21.35z"/>
</svg>)";

constexpr std::string_view StarSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<path fill="#FFCD45" stroke="#FF9A3D" stroke-width="1.2" stroke-linejoin="round" d="M12 2.5l2.9 6.1 6.6.8-4.9 4.6 1.3 6.6L12 17.3l-5.9 3.3 1.3-6.6-4.9-4.6 6.6-.8z"/>
</svg>)";

// Canvas units: the centre is (0, 0), y grows upwards.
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
    return Place(parent, name, centre, size).AddComponent<Text>(std::move(text), style);
}

Image& Panel(Node& node, Shapes& shapes, float radius, Color color)
{
    Result<Sprite> sprite = shapes.RoundedRectangle(radius);
    Image& image = node.AddComponent<Image>(sprite ? *sprite : Sprite{}, color);
    image.SetType(ImageType::Sliced);
    return image;
}

// Icons drawn from SVG at the canvas's pixel scale, named for <sprite name=...>.
std::map<std::string, Sprite, std::less<>> Icons(Shapes& shapes, TextureCache& textures)
{
    std::map<std::string, Sprite, std::less<>> icons;
    const float size = 64;
    int pixels = std::max(1, static_cast<int>(std::lround(size * shapes.PixelScale())));
    for (auto [name, svg] : {std::pair{"heart", HeartSvg}, std::pair{"star", StarSvg}}) {
        Result<TexturePtr> texture
            = textures.GetOrCreate("demo-icon:" + std::string(name) + ":" + std::to_string(pixels),
                [&] { return VectorArt::RasterizeText(svg, pixels, pixels); });
        if (!texture)
            continue;
        Sprite sprite;
        sprite.texture = *texture;
        sprite.pixelsPerUnit = static_cast<float>(pixels) / size;
        icons.emplace(name, sprite);
    }
    return icons;
}

} // namespace

void BuildDemoScene(Scene& scene, Shapes& shapes, TextureCache& textures, TextServices& text)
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

    Label(canvas, "Title", {0, 820}, {1000, 140}, "Vistrel", TypeScale::Headline,
        Palette::PrimaryDark, HorizontalAlignment::Center, true);
    Label(canvas, "Subtitle", {0, 720}, {1000, 80},
        "Find all <b><color=#FF9A3D>5</color></b> differences <sprite name=star>",
        TypeScale::Title * 0.75f, Palette::TextDark, HorizontalAlignment::Center);

    Node& card = Place(canvas, "Card", {0, -40}, {980, 1420});
    Panel(card, shapes, 48, Palette::Panel);

    Label(card, "Heading", {0, 620}, {860, 90}, "How to play", TypeScale::Title, Palette::TextDark,
        HorizontalAlignment::Left, true);
    Label(card, "Body", {0, 460}, {860, 230},
        "Tap the places where the two pictures differ. A wrong tap costs 10 seconds; a hint "
        "spotlights one difference you have not found yet.",
        TypeScale::Body, Palette::TextDark);
    Label(card, "Lives", {-230, 290}, {400, 100}, "Lives <size=175%>\xE2\x88\x9E</size>",
        TypeScale::Body, Palette::Danger);
    Label(card, "Timer", {200, 290}, {460, 100},
        "Next life <size=+5><font=\"Jost/Jost Bold\">12:30</font></size> <sprite name=heart>",
        TypeScale::Body, Palette::TextDark, HorizontalAlignment::Right);
    Label(card, "Languages", {0, 180}, {860, 90},
        "\xE9\x81\x95\xE3\x81\x84\xE3\x82\x92\xE8\xA6\x8B\xE3\x81\xA4\xE3\x81\x91\xE3\x82\x88"
        "\xE3\x81\x86 \xC2\xB7 \xE6\x89\xBE\xE4\xB8\x8D\xE5\x90\x8C \xC2\xB7 \xED\x8B\x80"
        "\xEB\xA6\xB0 \xEA\xB7\xB8\xEB\xA6\xBC \xEC\xB0\xBE\xEA\xB8\xB0",
        TypeScale::Body, Palette::Secondary, HorizontalAlignment::Center);

    // Colour dots, a ring and a glow: the shapes the board and markers use.
    Node& shapesRow = Place(card, "Shapes", {0, 60}, {860, 110});
    const Color dots[] = {Palette::Primary, Palette::Secondary, Palette::Accent,
        Palette::AccentYellow, Palette::Success, Palette::Danger};
    for (size_t i = 0; i < std::size(dots); ++i) {
        Node& dot
            = Place(shapesRow, "Dot", {-370.0f + 110.0f * static_cast<float>(i), 0}, {84, 84});
        if (Result<Sprite> circle = shapes.Circle(84))
            dot.AddComponent<Image>(*circle, dots[i]);
    }
    Node& glow = Place(shapesRow, "Glow", {300, 0}, {110, 110});
    if (Result<Sprite> sprite = shapes.Glow(110))
        glow.AddComponent<Image>(*sprite, Palette::AccentYellow);
    Node& ring = Place(shapesRow, "Ring", {390, 0}, {84, 84});
    if (Result<Sprite> sprite = shapes.Ring(84, 10))
        ring.AddComponent<Image>(*sprite, Palette::PrimaryDark);

    // A toggle: a rounded box whose check shows while it is on.
    Node& toggle = Place(card, "Sound", {-330, -80}, {90, 90});
    Panel(toggle, shapes, 22, Palette::PanelShade);
    Node& check = Place(toggle, "Check", {0, 0}, {54, 54});
    Panel(check, shapes, 14, Palette::Success);
    toggle.AddComponent<Toggle>(&check, true);
    Label(card, "Sound label", {60, -80}, {600, 90}, "Sound effects", TypeScale::Body,
        Palette::TextDark);

    Node& fieldNode = Place(card, "Message", {0, -220}, {860, 120});
    Panel(fieldNode, shapes, 28, Palette::PanelShade);
    TextStyle fieldStyle;
    fieldStyle.size = TypeScale::Body;
    fieldStyle.color = Palette::TextDark;
    InputField& field = InputField::Create(fieldNode, fieldStyle, "Tell us what you think", 28);
    field.SetCharacterLimit(600);

    Node& button = Place(card, "Play", {0, -400}, {560, 150});
    Image& face = Panel(button, shapes, 75, Palette::Primary);
    button.AddComponent<Button>(&face);
    Label(button, "Label", {0, 0}, {560, 150}, "PLAY", TypeScale::Button, Palette::TextLight,
        HorizontalAlignment::Center, true);

    Label(card, "Caption", {0, -600}, {860, 80}, "Small print stays sharp at any window size.",
        TypeScale::Caption, Palette::TextMuted, HorizontalAlignment::Right);
}

} // namespace vistrel
