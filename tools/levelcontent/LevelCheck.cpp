/*
 * Checks a level folder in stages and gathers the results in one report. An unusable folder or
 * data file ends the run at once, because the later stages depend on the parsed data. After that,
 * problems accumulate: the game's canvas rule, each picture and its placement, the game's picture
 * rule, overlaps and finally fairness. The patch loop fills `places` and `patches` by difference
 * index, and the later stages read them; an empty place marks a patch that could not be loaded or
 * placed.
 */
#include "tools/levelcontent/LevelCheck.h"

#include "game/levels/LevelChecks.h"

#include "tools/levelcontent/FairnessRule.h"
#include "tools/levelcontent/Files.h"
#include "tools/levelcontent/ImageOps.h"
#include "tools/levelcontent/LevelFolder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <system_error>

namespace vistrel::content {

namespace {

// The stream's default format prints whole numbers without a decimal part, so 1080.0 reads as 1080
// in messages.
std::string Number(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string Difference(int index)
{
    return "difference " + std::to_string(index) + " (" + LevelFolder::PatchFileName(index) + ")";
}

// A failure is recorded in the report before nullopt is returned, so callers can simply skip the
// picture without adding an error of their own.
std::optional<RgbaImage> ReadPicture(const std::filesystem::path& path, const std::string& what,
    const PngLimits& limits, CheckReport& report)
{
    Result<std::vector<uint8_t>> bytes = Files::Read(path);
    if (!bytes) {
        report.errors.push_back(what + ": " + path.filename().string() + " is missing");
        return std::nullopt;
    }
    Result<RgbaImage> picture = Png::Decode(*bytes, limits);
    if (!picture) {
        report.errors.push_back(
            what + ": " + path.filename().string() + " does not decode: " + picture.ErrorMessage());
        return std::nullopt;
    }
    return std::move(*picture);
}

} // namespace

CheckReport LevelCheck::Run(const std::filesystem::path& folder, const PngLimits& limits)
{
    CheckReport report;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        report.errors.push_back(folder.string() + " is not a folder");
        return report;
    }
    Result<std::string> text = Files::ReadText(folder / LevelFolder::DataFileName);
    if (!text) {
        report.errors.push_back("data.json is missing");
        return report;
    }
    Result<DataFile> parsed = DataFile::Parse(*text);
    if (!parsed) {
        report.errors.push_back(parsed.ErrorMessage());
        return report;
    }
    const DataFile& data = *parsed;

    // What the game itself refuses, by the game's own rules.
    const Vector2 designSize{
        static_cast<float>(data.designSize.x), static_cast<float>(data.designSize.y)};
    // The game's rules take float vectors, so the parsed doubles are narrowed for them; the
    // placement below keeps using the doubles.
    std::vector<Vector2> positions;
    for (const Point& position : data.positions) {
        positions.push_back({static_cast<float>(position.x), static_cast<float>(position.y)});
    }
    // An empty string means the rule found no problem.
    if (std::string problem = LevelChecks::CanvasProblem(designSize, positions); !problem.empty()) {
        report.errors.push_back("the game refuses this level: data.json " + problem);
    }

    const std::optional<RgbaImage> base
        = ReadPicture(folder / LevelFolder::BaseFileName, "base picture", limits, report);
    std::vector<PictureSize> patchSizes;

    // The slots are sized up front so that the index stays that of the difference even when an
    // earlier patch fails. Parse has ensured that diffCount is at least 1 and equals the number of
    // positions.
    std::vector<std::optional<PixelRect>> places(static_cast<size_t>(data.diffCount));
    std::vector<RgbaImage> patches(static_cast<size_t>(data.diffCount));
    for (int i = 0; i < data.diffCount; ++i) {
        const Point position = data.positions[static_cast<size_t>(i)];
        // The edges themselves are allowed: with a design width of 1080, both x = 0 and x = 1080
        // pass.
        if (position.x < 0 || position.y < 0 || position.x > data.designSize.x
            || position.y > data.designSize.y) {
            report.errors.push_back(Difference(i) + ": position (" + Number(position.x) + ", "
                + Number(position.y) + ") is outside the " + Number(data.designSize.x) + " x "
                + Number(data.designSize.y) + " design area");
        }
        const std::optional<RgbaImage> patch
            = ReadPicture(folder / LevelFolder::PatchFileName(i), Difference(i), limits, report);
        if (patch) {
            patchSizes.push_back({patch->width, patch->height});
        }
        // Without the base picture there is nothing to place the patch on, but the loop goes on so
        // that the remaining patch files are still read and their errors reported.
        if (!patch || !base) {
            continue;
        }
        // Converts the centre from design units to picture pixels; Parse has ensured positive
        // divisors. With design width 540, a base 1080 wide and x = 100.5, the centre is 201, and
        // a patch 51 wide starts at lround(175.5) = 176.
        const double centreX = position.x * base->width / data.designSize.x;
        const double centreY = position.y * base->height / data.designSize.y;
        const PixelRect place{static_cast<int>(std::lround(centreX - patch->width / 2.0)),
            static_cast<int>(std::lround(centreY - patch->height / 2.0)), patch->width,
            patch->height};
        // One pixel of slack: a centre at a half pixel rounds either way.
        const PixelRect picture = PixelRect{0, 0, base->width, base->height}.Expanded(1);
        // Clipping leaves a rectangle unchanged only if it already lies inside, so any difference
        // means the patch sticks out.
        if (place.Intersected(picture) != place) {
            report.errors.push_back(Difference(i) + ": the " + std::to_string(patch->width) + " x "
                + std::to_string(patch->height) + " patch centred at (" + Number(position.x) + ", "
                + Number(position.y) + ") reaches outside the picture");
            continue;
        }
        // Set only after the bounds test, so a patch outside the picture takes no part in the
        // overlap and fairness checks.
        places[static_cast<size_t>(i)] = place;
        patches[static_cast<size_t>(i)] = *patch;
        const Visibility visibility = ImageOps::Measure(*base, *patch, place.x, place.y);
        if (visibility.changedPixels == 0) {
            // An identical patch is an error because the level cannot be finished by looking; a
            // merely faint one is a warning, and the fairness stage can still fail it.
            report.errors.push_back(Difference(i)
                + ": the patch is the same as the base picture under it, so there is nothing "
                  "to find");
        } else if (!VisibilityFloor{}.Passes(visibility)) {
            report.warnings.push_back(Difference(i) + ": the change is faint ("
                + std::to_string(visibility.strongPixels) + " clearly changed pixels)");
        }
    }

    // patchSizes holds only decoded patches, so equal counts mean that none is absent and that
    // sizes and positions line up by index.
    if (base && patchSizes.size() == positions.size()) {
        const std::string problem = LevelChecks::PictureProblem(
            designSize, positions, {base->width, base->height}, patchSizes);
        if (!problem.empty()) {
            report.errors.push_back("the game refuses this level: " + problem);
        }
    }

    for (size_t i = 0; i < places.size(); ++i) {
        for (size_t j = i + 1; j < places.size(); ++j) {
            if (places[i] && places[j] && places[i]->Intersects(*places[j])) {
                report.errors.push_back("the patches of " + Difference(static_cast<int>(i))
                    + " and " + Difference(static_cast<int>(j)) + " overlap");
            }
        }
    }
    // Fairness is judged on the pictures as the player sees them, once every patch is
    // in place: a difference spoilt by another would not show otherwise.
    if (base
        && std::all_of(places.begin(), places.end(), [](const auto& p) { return p.has_value(); })) {
        // Fairness needs every patch in place. If one has no place, an error was already recorded
        // for it or for the base picture, so the report fails without this stage.
        RgbaImage modified = *base;
        std::vector<PixelRect> areas;
        for (int i = 0; i < data.diffCount; ++i) {
            const PixelRect& place = *places[static_cast<size_t>(i)];
            ImageOps::Paste(modified, patches[static_cast<size_t>(i)], place.x, place.y);
            areas.push_back(place);
        }
        // Judge takes only the design width and derives a single scale from it, used in both
        // directions. Its findings go to `unfair`, which fails the report as errors do.
        for (const FairnessFinding& finding :
            FairnessRule::Judge(*base, modified, areas, data.designSize.x)) {
            report.unfair.push_back(
                Difference(finding.difference) + " is unfair: " + finding.problem);
        }
    }
    // File names count from 1, so index diffCount names the first file beyond the level: with
    // DiffCount 5 this looks for mix_6.png.
    if (std::filesystem::exists(folder / LevelFolder::PatchFileName(data.diffCount), error)) {
        report.warnings.push_back(LevelFolder::PatchFileName(data.diffCount)
            + " is present but DiffCount is " + std::to_string(data.diffCount)
            + "; the game ignores it");
    }
    return report;
}

} // namespace vistrel::content
