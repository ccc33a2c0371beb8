/*
 * Turns an original picture and a repainted copy into a level, and draws a numbered preview of it
 * with cairo. MakeFolder decodes both files and passes them to Make, which takes the changed
 * regions from ChangeFinder and crops a patch from the copy for each. Preview then draws from the
 * finished level, not from the two inputs, so it shows the patches as stored. Failures travel back
 * as Result errors, and the folder is written only once the level has been made.
 */
#include "tools/levelcontent/LevelMaker.h"

#include "engine/codec/Png.h"
#include "tools/levelcontent/CairoImage.h"
#include "tools/levelcontent/Files.h"
#include "tools/levelcontent/ImageOps.h"

#include <cmath>

namespace vistrel::content {

namespace {

// Decode sees only bytes, so its error gets the path put in front here; a read error is passed on
// as it came.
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

// Digits drawn as seven rounded strokes: the preview needs no font (and so no font
// configuration) to number its rings.
void Digits(cairo_t* cr, const std::string& text, double centreX, double centreY, double height)
{
    // Segments a to g as bits, for 0 ... 9.
    constexpr int Segments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    // The text is centred on centreX: at height 13 a digit is 6.5 wide and a gap 3.9, so two
    // digits span 16.9 and start 8.45 left of the centre. The text must not be empty, because
    // size() - 1 is unsigned.
    const double width = height * 0.5, gap = height * 0.3;
    double x = centreX - (text.size() * width + (text.size() - 1) * gap) / 2;
    const double top = centreY - height / 2, middle = centreY, bottom = centreY + height / 2;
    cairo_set_line_width(cr, height * 0.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (char digit : text) {
        // The character indexes the table directly, so the text may hold decimal digits only.
        const int bits = Segments[digit - '0'];
        const double left = x, right = x + width;
        // The order of these strokes must match the bits: row n is drawn when bit n is set.
        const double lines[7][4] = {{left, top, right, top}, {right, top, right, middle},
            {right, middle, right, bottom}, {left, bottom, right, bottom},
            {left, middle, left, bottom}, {left, top, left, middle}, {left, middle, right, middle}};
        for (int segment = 0; segment < 7; ++segment) {
            if (bits & (1 << segment)) {
                cairo_move_to(cr, lines[segment][0], lines[segment][1]);
                cairo_line_to(cr, lines[segment][2], lines[segment][3]);
            }
        }
        x += width + gap;
    }
    // The move_to calls keep the strokes as separate pieces of one path, so a single stroke draws
    // the whole number, in the colour the caller has set.
    cairo_stroke(cr);
}

// The area is in base picture pixels; offsetX moves the ring onto the left or right copy in the
// preview.
void Ring(cairo_t* cr, const PixelRect& area, int offsetX, int number)
{
    const double centreX = offsetX + area.CentreX();
    const double centreY = area.CentreY();
    // A little wider than the patch: the change sits inside it, rarely at its corners.
    const double radiusX = area.width / 2.0 * 1.12 + 8;
    // A side of 100 pixels gives a radius of 50 * 1.12 + 8 = 64.
    const double radiusY = area.height / 2.0 * 1.12 + 8;
    // The scale turns a unit circle into an ellipse. It is undone before stroking, or the pen
    // would be stretched too; the path itself survives the restore.
    cairo_save(cr);
    cairo_translate(cr, centreX, centreY);
    cairo_scale(cr, radiusX, radiusY);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    // The white line is 7 wide and the red one over it 4, which leaves a white edge of 1.5 on both
    // sides, so the ring shows on red pictures as well.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0.9, 0.1, 0.25);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);

    const std::string label = std::to_string(number);
    // 0.72 is close to the cosine of 45 degrees, which puts the badge on the ring at its upper
    // right.
    const double badgeX = centreX + radiusX * 0.72;
    const double badgeY = centreY - radiusY * 0.72;
    cairo_new_path(cr);
    // The badge grows with the number: radius 14 for one digit, 20 for two.
    cairo_arc(cr, badgeX, badgeY, 8 + 6 * label.size(), 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.9, 0.1, 0.25);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    Digits(cr, label, badgeX, badgeY, 13);
}

} // namespace

Result<MadeLevel> LevelMaker::Make(const RgbaImage& original, const RgbaImage& modified,
    const std::string& id, const ChangeFinderOptions& options)
{
    // One rectangle serves both as the crop from the modified picture and as the place in the
    // original, so the two must share their pixel coordinates.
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
    // The order of the regions becomes the numbering: patch 0 gets ring 1 and the file mix_1.png.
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
        // "levels/42" gives "42". With a trailing slash, or for ".", the normalized path has an
        // empty file name, and the parent's name is the folder's own.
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
    // The level goes first because this call creates the folder the preview is saved in. If the
    // preview then fails, the level files stay on disk.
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
    // Two pictures 800 wide make a surface of 1624, with the right copy starting at 824.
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
        // Both copies get the ring. The clip stops a ring near an edge from running into the gap
        // or the other copy, and since clips only ever shrink, the restore is needed before the
        // next one.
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
