/*
 * Checks when FramePresenter draws a frame and when it skips one because the screen already shows
 * the same picture. Each test passes Draw a list and a background, calls Present, and looks at
 * whether Draw reported drawing. The order matters, since a drawn frame counts as shown only once
 * it is presented. Everything runs on an offscreen renderer, so the pixels can be read back as
 * well.
 */
#include "engine/render/FramePresenter.h"

#include "support/Quads.h"
#include <SDL2/SDL_events.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace vistrel {
namespace {

using testing::WholeTexture;

// A small frame: a textured square, then an untextured bar under a clip.
struct Look {
    Color tint = Color::White();
    Color bar = Color::FromHex(0x3366CC);
    // The square spans x 4 to 12 and y 2 to 10, so the pixel (6, 4) read by the tests lies inside
    // it.
    float x = 4;
    TextureFilter filter = TextureFilter::Point;
    // The bar covers rows 12 to 19 and this clip ends at 16, so only its top four rows show.
    // Changing the clip's height therefore changes the picture.
    ClipRect clip{0, 0, 32, 16};
    Color background = Color::Black();
};

RgbaImage Solid(uint8_t r, uint8_t g, uint8_t b)
{
    RgbaImage image(2, 2);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = 255;
    }
    return image;
}

// Sets up a 32 by 24 offscreen renderer, a presenter on it and one solid texture anew for each
// test, so the counts of drawn and skipped frames start at zero.
class FramePresenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto created = Renderer::CreateOffscreen(32, 24);
        ASSERT_TRUE(created) << created.ErrorMessage();
        renderer = std::move(*created);
        presenter.emplace(*renderer);
        auto made = renderer->CreateTexture(Solid(200, 40, 40), "square");
        ASSERT_TRUE(made) << made.ErrorMessage();
        texture = *made;
    }

    // Builds a new list on every call. Equal looks on the same texture give equal contents in
    // different objects, so a repeated frame can be recognised only by what its list holds.
    DrawList ListOf(const Look& look, Texture* on) const
    {
        DrawList list;
        float x = look.x;
        list.AddQuad(on, look.filter,
            {Vector2{x, 2}, Vector2{x + 8, 2}, Vector2{x + 8, 10}, Vector2{x, 10}}, WholeTexture,
            look.tint);
        list.PushClip(look.clip);
        list.AddQuad(nullptr, TextureFilter::Linear,
            {Vector2{0, 12}, Vector2{32, 12}, Vector2{32, 20}, Vector2{0, 20}}, WholeTexture,
            look.bar);
        list.PopClip();
        return list;
    }
    // Runs one whole frame and tells whether it was drawn. Present is called even after a skipped
    // Draw, and a null texture stands for the fixture's own.
    bool Show(const Look& look, Texture* on = nullptr, bool always = false)
    {
        bool drawn
            = presenter->Draw(ListOf(look, on ? on : texture.get()), look.background, always);
        presenter->Present();
        return drawn;
    }
    RgbaImage Screen() const
    {
        auto frame = renderer->ReadPixels();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function
        // without a value and this one returns an image.
        EXPECT_TRUE(frame) << frame.ErrorMessage();
        return frame ? *frame : RgbaImage{};
    }

    // Members are destroyed in reverse order, so the texture and the presenter go before the
    // renderer they were made with.
    std::unique_ptr<Renderer> renderer;
    std::optional<FramePresenter> presenter;
    TexturePtr texture;
};

TEST_F(FramePresenterTest, RepeatedFramesAreSkippedAndLeaveThePictureAFreshDrawWouldMake)
{
    Look look;
    EXPECT_TRUE(Show(look));
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_FALSE(Show(look)) << "frame " << frame;
    EXPECT_EQ(presenter->FramesDrawn(), 1);
    EXPECT_EQ(presenter->FramesSkipped(), 5);
    RgbaImage kept = Screen();
    EXPECT_EQ(kept.Pixel(6, 4), (std::array<uint8_t, 4>{200, 40, 40, 255}));

    // A frame that is always drawn (a screenshot) draws the same picture afresh.
    EXPECT_TRUE(Show(look, nullptr, true));
    EXPECT_EQ(Screen(), kept);
}

// Each change alone is visible, so each is drawn; the changed frame repeated is not.
TEST_F(FramePresenterTest, AnyVisibleChangeIsDrawn)
{
    struct Case {
        const char* name;
        std::function<void(Look&, Renderer&, Texture&)> change;
    };
    // Some of these steps are as small as they can be: the bar's blue goes from 204 to 205, and
    // the square moves a quarter of a pixel. A comparison that rounded or allowed a tolerance
    // could miss them.
    const Case cases[] = {
        {"the texture's pixels",
            [](Look&, Renderer& r, Texture& t) {
                ASSERT_TRUE(r.UpdateTexture(t, Solid(9, 9, 9)));
            }},
        {"a colour", [](Look& l, Renderer&, Texture&) { l.bar = Color::FromHex(0x3366CD); }},
        {"an alpha", [](Look& l, Renderer&, Texture&) { l.tint = l.tint.WithAlpha(0.99f); }},
        {"a clip", [](Look& l, Renderer&, Texture&) { l.clip.height = 14; }},
        {"a position", [](Look& l, Renderer&, Texture&) { l.x += 0.25f; }},
        {"the filter", [](Look& l, Renderer&, Texture&) { l.filter = TextureFilter::Linear; }},
        {"the background", [](Look& l, Renderer&, Texture&) { l.background = Color::White(); }},
    };
    for (const Case& c : cases) {
        Look look;
        // Puts back the pixels that the first case replaces, so each case starts from the same
        // picture. The Show after it only sets the baseline, and its result is not checked.
        ASSERT_TRUE(renderer->UpdateTexture(*texture, Solid(200, 40, 40)));
        Show(look);
        ASSERT_FALSE(Show(look)) << c.name;
        c.change(look, *renderer, *texture);
        EXPECT_TRUE(Show(look)) << c.name;
        EXPECT_FALSE(Show(look)) << c.name << ", repeated";
    }
}

// A fading layer changes nothing but its alpha from frame to frame: every step shows.
TEST_F(FramePresenterTest, ALayerWhoseAlphaAloneChangesIsDrawn)
{
    // The layer's contents are the same in each call; only the alpha passed to PopLayer differs,
    // so the comparison has to include it.
    auto faded = [&](float alpha) {
        DrawList list;
        list.PushLayer();
        list.AddQuad(texture.get(), TextureFilter::Point,
            {Vector2{4, 2}, Vector2{12, 2}, Vector2{12, 10}, Vector2{4, 10}}, WholeTexture,
            Color::White());
        list.PopLayer(alpha);
        bool drawn = presenter->Draw(list, Color::Black());
        presenter->Present();
        return drawn;
    };
    EXPECT_TRUE(faded(0.25f));
    EXPECT_FALSE(faded(0.25f));
    for (float alpha : {0.5f, 0.75f, 0.76f}) {
        EXPECT_TRUE(faded(alpha)) << alpha;
        // Red 200 over black scales with the alpha: 100 at 0.5 and 150 at 0.75, but 152 at 0.76,
        // so even the last small step changes the pixel.
        EXPECT_NEAR(Screen().Pixel(6, 4)[0], 200 * alpha, 1) << alpha;
        EXPECT_FALSE(faded(alpha)) << alpha << ", repeated";
    }
}

// A texture made where a freed one was is the same pointer with other pixels.
TEST_F(FramePresenterTest, ANewTextureAtAFreedOnesAddressIsDrawn)
{
    // An optional keeps its value in its own storage, so emplace destroys the old texture and
    // builds the new one at the same address. Both are 2 by 2, so neither pointer nor size can
    // tell them apart.
    std::optional<Texture> slot;
    slot.emplace(2, 2);
    Texture* first = &*slot;
    Look look;
    Show(look, first);
    ASSERT_FALSE(Show(look, first));
    // Frees the first texture and makes the second in its place.
    slot.emplace(2, 2);
    ASSERT_EQ(&*slot, first);
    EXPECT_TRUE(Show(look, &*slot));
}

TEST_F(FramePresenterTest, EventsThatDamageOrResizeTheWindowForceADraw)
{
    struct Case {
        Uint32 type;
        Uint8 window;
        bool draws;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESIZED, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MAXIMIZED, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN, true},
        {SDL_RENDER_TARGETS_RESET, 0, true},
        {SDL_RENDER_DEVICE_RESET, 0, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MOVED, false},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_ENTER, false},
        {SDL_MOUSEMOTION, 0, false},
    };
    Look look;
    Show(look);
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = c.type;
        if (c.type == SDL_WINDOWEVENT)
            event.window.event = c.window;
        // The picture itself never changes in this loop, so a draw can come only from the event.
        // The second Show proves that one event forces one draw, and leaves the next case a frame
        // that would be skipped.
        presenter->Handle(event);
        EXPECT_EQ(Show(look), c.draws) << "event " << c.type << "/" << int(c.window);
        EXPECT_FALSE(Show(look)) << "event " << c.type << "/" << int(c.window) << ", next frame";
    }
}

// What was drawn but never presented is not on the screen, so it is drawn again.
TEST_F(FramePresenterTest, AFrameDrawnButNotPresentedIsNotTakenAsShown)
{
    Look look;
    DrawList list = ListOf(look, texture.get());
    EXPECT_TRUE(presenter->Draw(list, look.background));
    EXPECT_TRUE(presenter->Draw(list, look.background));
    presenter->Present();
    EXPECT_FALSE(Show(look));
    // Draw returned true twice but only one frame was presented, so the count follows presented
    // frames, not calls to Draw. The skipped Show adds nothing to it.
    EXPECT_EQ(presenter->FramesDrawn(), 1);
}

} // namespace
} // namespace vistrel
