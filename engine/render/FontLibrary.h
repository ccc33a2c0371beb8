#pragma once
// The game's fonts by family name, opened from the assets' font folder with SDL_ttf
// (FreeType, HarfBuzz shaping) and kept open per pixel size. It knows which face is the
// bold one of a family and which face covers characters the others lack (CJK); it does
// not lay text out (TextLayout does).

#include "engine/core/Result.h"

#include <map>
#include <string>
#include <string_view>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace vistrel {

class FontLibrary {
public:
    // Knows NotoSans, NotoSans-Bold and NotoSansCJK in `directory` (the assets' fonts
    // folder), with NotoSansCJK as the fallback face.
    explicit FontLibrary(std::string directory = DefaultDirectory());
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The build's own copy of the fonts, for tools and tests that are handed no folder.
    static std::string DefaultDirectory();

    // A face in `fileName` (inside the directory); `faceIndex` picks one of a collection.
    void AddFamily(const std::string& family, const std::string& fileName, int faceIndex = 0);
    // `bold` is drawn for bold text in `family`; a family without one is emboldened.
    void SetBoldFamily(const std::string& family, const std::string& bold);
    void SetFallbackFamily(const std::string& family) { _fallback = family; }
    // Another name for a family, as texts and tags written for other fonts name them
    // (<font="Jost/Jost Bold"> drawn in NotoSans-Bold).
    void AddAlias(const std::string& alias, const std::string& family);

    bool HasFamily(std::string_view family) const;
    // The family's bold face, or empty when bold text is made by emboldening.
    std::string BoldFamilyOf(std::string_view family) const;
    const std::string& FallbackFamily() const { return _fallback; }

    // The face at `pixelSize` pixels per em, opened on first use and kept.
    Result<TTF_Font*> Font(std::string_view family, int pixelSize, bool embolden = false);
    size_t OpenFontCount() const { return _open.size(); }

private:
    struct Face {
        std::string fileName;
        int index = 0;
        std::string bold;
    };

    std::string _directory;
    std::string _fallback;
    std::string _initError;
    const Face* Find(std::string_view family) const;

    std::map<std::string, Face, std::less<>> _families;
    std::map<std::string, std::string, std::less<>> _aliases;
    std::map<std::tuple<std::string, int, bool>, TTF_Font*> _open;
};

} // namespace vistrel
