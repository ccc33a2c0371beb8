#include "tools/levelcontent/LevelMaker.h"

#include "engine/codec/Png.h"
#include "tools/levelcontent/CairoImage.h"
#include "tools/levelcontent/Files.h"
#include "tools/levelcontent/ImageOps.h"

#include <cmath>

namespace vistrel::content {

namespace {

Result<RgbaImage> ReadPicture(const std::filesystem::path& path)
{
    Result<std::vector<uint8_t>> bytes = Files::Read(path);
    if (!bytes) {
        return Error{bytes.ErrorMessage()};
    }
    Result<RgbaImage> picture = Png::Decode(*bytes);
    if (!picture) {
        return Error{path.string() + ": " + picture.ErrorMessage()};
    }
    return picture;
}

std::string Size(const RgbaImage& image)
{
    return std::to_string(image.width) + " x " + std::to_string(image.height);
}

void Ring(cairo_t* cr, const PixelRect& area, int offsetX, int number)
{
    const double centreX = offsetX + area.CentreX();
    const double centreY = area.CentreY();
    // A little wider than the patch: the change sits inside it, rarely at its corners.
    const double radiusX = area.width / 2.0 * 1.12 + 8;
    const double radiusY = area.height / 2.0 * 1.12 + 8;
    cairo_save(cr);
    cairo_translate(cr, centreX, centreY);
    cairo_scale(cr, radiusX, radiusY);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0.9, 0.1, 0.25);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);

    const std::string label = std::to_string(number);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 22);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, label.c_str(), &extents);
    const double badgeX = centreX + radiusX * 0.72;
    const double badgeY = centreY - radiusY * 0.72;
    cairo_arc(cr, badgeX, badgeY, 15, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.9, 0.1, 0.25);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_move_to(cr, badgeX - extents.width / 2 - extents.x_bearing,
        badgeY - extents.height / 2 - extents.y_bearing);
    cairo_show_text(cr, label.c_str());
}

} // namespace

Result<MadeLevel> LevelMaker::Make(const RgbaImage& original, const RgbaImage& modified,
    const std::string& id, const ChangeFinderOptions& options)
{
    if (original.width != modified.width || original.height != modified.height) {
        return Error{"the pictures have different sizes: the original is " + Size(original)
            + ", the modified one " + Size(modified)};
    }
    const std::vector<ChangedRegion> regions = ChangeFinder::Find(original, modified, options);
    if (regions.empty()) {
        return Error{"no differences found between the pictures (nothing changes by more than "
                     "the colour threshold, or only specks do)"};
    }
    MadeLevel made;
    made.level.id = id;
    made.level.base = original;
    for (const ChangedRegion& region : regions) {
        made.level.patches.push_back(
            {ImageOps::Crop(modified, region.area), region.area.x, region.area.y});
    }
    made.preview = Preview(made.level);
    return made;
}

Result<MadeLevel> LevelMaker::MakeFolder(const std::filesystem::path& original,
    const std::filesystem::path& modified, const std::filesystem::path& folder, std::string id,
    const ChangeFinderOptions& options)
{
    Result<RgbaImage> originalPicture = ReadPicture(original);
    if (!originalPicture) {
        return Error{originalPicture.ErrorMessage()};
    }
    Result<RgbaImage> modifiedPicture = ReadPicture(modified);
    if (!modifiedPicture) {
        return Error{modifiedPicture.ErrorMessage()};
    }
    if (id.find_first_not_of(" \t") == std::string::npos) {
        id = std::filesystem::absolute(folder).lexically_normal().filename().string();
        if (id.empty()) {
            id = std::filesystem::absolute(folder)
                     .lexically_normal()
                     .parent_path()
                     .filename()
                     .string();
        }
    }
    Result<MadeLevel> made = Make(*originalPicture, *modifiedPicture, id, options);
    if (!made) {
        return made;
    }
    if (Result<void> written = LevelFolder::Write(folder, made->level); !written) {
        return Error{written.ErrorMessage()};
    }
    Result<std::vector<uint8_t>> preview = Png::Encode(made->preview);
    if (!preview) {
        return Error{"preview: " + preview.ErrorMessage()};
    }
    if (Result<void> written = Files::Write(folder / PreviewFileName, *preview); !written) {
        return Error{written.ErrorMessage()};
    }
    return made;
}

RgbaImage LevelMaker::Preview(const Level& level)
{
    constexpr int Gap = 24;
    const int width = level.base.width;
    Surface surface = CairoImage::NewSurface(width * 2 + Gap, level.base.height);
    Context context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 0.15, 0.16, 0.2);
    cairo_paint(cr);
    Surface base = CairoImage::FromImage(level.base);
    Surface modified = CairoImage::FromImage(level.Modified());
    cairo_set_source_surface(cr, base.get(), 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, modified.get(), width + Gap, 0);
    cairo_paint(cr);
    for (size_t i = 0; i < level.patches.size(); ++i) {
        for (int offset : {0, width + Gap}) {
            cairo_save(cr);
            cairo_rectangle(cr, offset, 0, width, level.base.height);
            cairo_clip(cr);
            Ring(cr, level.patches[i].Place(), offset, static_cast<int>(i) + 1);
            cairo_restore(cr);
        }
    }
    return CairoImage::ToImage(surface.get());
}

} // namespace vistrel::content
