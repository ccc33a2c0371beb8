#include "engine/render/FontLibrary.h"

#include "engine/io/RegularFile.h"

#include <SDL2/SDL_ttf.h>

#include <filesystem>

namespace vistrel {

namespace {

// Sizes beyond this are a mistake, not a headline; FreeType would allocate huge caches.
constexpr int MaximumPixelSize = 1000;
// Well above the CJK collections, the largest font files there are.
constexpr std::uint64_t MaxFontFileBytes = 256ull * 1024 * 1024;

} // namespace

FontLibrary::FontLibrary(std::string directory)
    : _directory(std::move(directory))
{
    // SDL_ttf counts its users, so every library opening it once is fine.
    if (TTF_Init() != 0)
        _initError = std::string("cannot start the font system: ") + TTF_GetError();
    AddFamily("NotoSans", "NotoSans-Regular.ttf");
    AddFamily("NotoSans-Bold", "NotoSans-Bold.ttf");
    // The collection's first face is the Japanese one; all of them cover Chinese,
    // Japanese and Korean.
    AddFamily("NotoSansCJK", "NotoSansCJK-Regular.ttc", 0);
    AddFamily("NotoSansCJK-Bold", "NotoSansCJK-Bold.ttc", 0);
    SetBoldFamily("NotoSansCJK", "NotoSansCJK-Bold");
    SetBoldFamily("NotoSansCJK-Bold", "NotoSansCJK-Bold");
    SetBoldFamily("NotoSans", "NotoSans-Bold");
    SetBoldFamily("NotoSans-Bold", "NotoSans-Bold");
    _fallback = "NotoSansCJK";
}

FontLibrary::~FontLibrary()
{
    for (auto& [key, font] : _open)
        TTF_CloseFont(font);
    if (_initError.empty())
        TTF_Quit();
}

std::string FontLibrary::DefaultDirectory()
{
#ifdef VISTREL_BUILD_ASSETS_DIR
    return std::string(VISTREL_BUILD_ASSETS_DIR) + "/fonts";
#else
    return "assets/fonts";
#endif
}

void FontLibrary::AddFamily(const std::string& family, const std::string& fileName, int faceIndex)
{
    Face& face = _families[family];
    face.fileName = fileName;
    face.index = faceIndex;
}

void FontLibrary::SetBoldFamily(const std::string& family, const std::string& bold)
{
    auto found = _families.find(family);
    if (found != _families.end())
        found->second.bold = bold;
}

void FontLibrary::AddAlias(const std::string& alias, const std::string& family)
{
    _aliases[alias] = family;
}

const FontLibrary::Face* FontLibrary::Find(std::string_view family) const
{
    if (auto alias = _aliases.find(family); alias != _aliases.end())
        family = alias->second;
    auto found = _families.find(family);
    return found == _families.end() ? nullptr : &found->second;
}

bool FontLibrary::HasFamily(std::string_view family) const
{
    return Find(family) != nullptr;
}

std::string FontLibrary::BoldFamilyOf(std::string_view family) const
{
    const Face* face = Find(family);
    return face ? face->bold : std::string();
}

Result<TTF_Font*> FontLibrary::Font(std::string_view family, int pixelSize, bool embolden)
{
    if (!_initError.empty())
        return Error{_initError};
    const Face* face = Find(family);
    if (!face)
        return Error{"no font family " + std::string(family)};
    if (pixelSize < 1 || pixelSize > MaximumPixelSize)
        return Error{"font size " + std::to_string(pixelSize) + " is out of range"};
    // An alias shares the fonts of the family it names.
    auto alias = _aliases.find(family);
    auto key = std::make_tuple(
        alias != _aliases.end() ? alias->second : std::string(family), pixelSize, embolden);
    if (auto open = _open.find(key); open != _open.end())
        return open->second;

    std::string path = (std::filesystem::path(_directory) / face->fileName).string();
    // SDL_ttf opens the path itself: a FIFO there would hold the frame that first draws
    // in this size.
    if (FileBytes checked = RegularFile::Check(path, MaxFontFileBytes); !checked.Ok())
        return Error{"cannot open font: " + checked.error};
    // At SDL_ttf's 72 dots per inch a point is a pixel, so this is the em in pixels.
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), pixelSize, face->index);
    if (!font)
        return Error{"cannot open font " + path + ": " + TTF_GetError()};
    TTF_SetFontKerning(font, 1);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (embolden)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    _open.emplace(std::move(key), font);
    return font;
}

} // namespace vistrel
