#include "engine/render/TextLayout.h"

#include "engine/render/RichTextParser.h"

#include <SDL2/SDL_ttf.h>
#include <unicode/ubrk.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

// The work runs in whole pixels at the window's scale, so glyphs land on pixel edges and
// stay crisp; results are handed out in canvas units.
//
//   1. Source:  tags read into spans; the plain text they make, with U+FFFC for sprites.
//   2. Pieces:  spans split where the face changes (fallback for characters the face
//               lacks), each with its font and metrics, at one best-fit factor.
//   3. Units:   the text between line-break opportunities (ICU's UAX #14 rules) that are
//               also word boundaries in Chinese and Japanese, measured.
//   4. Lines:   units packed greedily into the width; over-long units split at the
//               line-break opportunities inside them, then by character.
//   5. Block:   runs placed on lines, aligned in the box, converted to canvas units.

namespace vistrel {

namespace {

constexpr std::string_view ObjectReplacement = "\xEF\xBF\xBC";
// In pixels. Rasterize checks it before allocating, since a full 8192 by 8192 image already takes
// 256 MiB.
constexpr int MaximumImageSide = 8192;

// ============================================================================ 1. Source

struct Source {
    // UTF-8. The byte offsets of breaks, pieces, units, lines and runs all count from its start.
    std::string plain;
    std::vector<RichTextSpan> spans;
    // One entry for each span, as in sprites below. For "ab", an icon and "c" the entries are 0, 2
    // and 5, because the icon's placeholder takes three bytes.
    std::vector<size_t> spanBegin;
    std::vector<std::optional<Sprite>> sprites;
};

Source ReadSource(
    FontLibrary& fonts, std::string_view text, const TextStyle& style, const SpriteLookup& lookup)
{
    RichTextSpan base;
    base.family = style.family;
    base.size = style.size;
    base.color = style.color;
    base.bold = style.bold;

    Source source;
    if (style.richText) {
        // With no lookup the sprite check fails, so sprite tags stay in the text as written and no
        // span carries a sprite name.
        RichTextParser parser([&](std::string_view family) { return fonts.HasFamily(family); },
            [&](std::string_view name) { return lookup && lookup(name).has_value(); });
        source.spans = parser.Parse(text, base);
    } else if (!text.empty()) {
        // Empty text adds no span, so it leads to no pieces and no lines.
        base.text = std::string(text);
        source.spans.push_back(std::move(base));
    }
    for (const RichTextSpan& span : source.spans) {
        source.spanBegin.push_back(source.plain.size());
        if (span.sprite.empty()) {
            source.plain += span.text;
            source.sprites.emplace_back();
        } else {
            source.plain += ObjectReplacement;
            // This is a second lookup of a name the parser has just had accepted. MakePieces
            // dereferences the result, so the lookup must answer the same way both times.
            source.sprites.push_back(lookup(span.sprite));
        }
    }
    return source;
}

// A place where a line or character may end, as the byte offset just after it. A hard one must end
// the line, as after a newline.
struct Break {
    size_t position;
    bool hard;
};

// Closes the ICU handle on each way out of FindBreaks, the early return included.
struct TextCloser {
    void operator()(UText* text) const { utext_close(text); }
};
struct IteratorCloser {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

// Where ICU allows a break of the given kind (lines, words or characters) by the rules
// of `locale` (empty: the root rules), ending at the text's end. Should ICU fail, the
// whole text is one unbreakable piece.
std::vector<Break> FindBreaks(
    const std::string& plain, UBreakIteratorType type, const std::string& locale = {})
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, TextCloser> text(
        utext_openUTF8(nullptr, plain.data(), static_cast<int64_t>(plain.size()), &status));
    std::unique_ptr<UBreakIterator, IteratorCloser> iterator(
        ubrk_open(type, locale.c_str(), nullptr, 0, &status));
    if (U_SUCCESS(status))
        ubrk_setUText(iterator.get(), text.get(), &status);
    std::vector<Break> breaks;
    if (U_FAILURE(status))
        return {{plain.size(), false}};
    for (int32_t at = ubrk_next(iterator.get()); at != UBRK_DONE; at = ubrk_next(iterator.get())) {
        bool hard = type == UBRK_LINE && ubrk_getRuleStatus(iterator.get()) >= UBRK_LINE_HARD;
        breaks.push_back({static_cast<size_t>(at), hard});
    }
    if (breaks.empty() || breaks.back().position != plain.size())
        breaks.push_back({plain.size(), false});
    return breaks;
}

// Chinese and Japanese, written without spaces, whose words only a dictionary knows.
bool WrittenWithoutSpaces(UChar32 c)
{
    return uscript_hasScript(c, USCRIPT_HAN) || uscript_hasScript(c, USCRIPT_HIRAGANA)
        || uscript_hasScript(c, USCRIPT_KATAKANA);
}

UChar32 CharacterBefore(const std::string& plain, size_t position)
{
    auto at = static_cast<int32_t>(position);
    UChar32 c = 0;
    U8_PREV(plain.data(), 0, at, c);
    return c;
}

UChar32 CharacterAt(const std::string& plain, size_t position)
{
    auto at = static_cast<int32_t>(position);
    UChar32 c = 0;
    U8_NEXT(plain.data(), at, static_cast<int32_t>(plain.size()), c);
    return c;
}

// Where lines may end, and where they may end when a word is wider than the line.
struct LineBreaks {
    // The places lines end at: ICU's line-break opportunities, less those inside a
    // Chinese or Japanese word. ICU allows a break between almost any two of their
    // characters, which splits words a reader takes in at a glance ("デイリーチャレ /
    // ンジ"); its dictionary-based word breaker knows where their words end.
    std::vector<Break> words;
    // Every line-break opportunity ICU allows, for a word wider than the line.
    std::vector<Break> opportunities;
    // Character boundaries, for a piece wider than the line even so; found when first
    // needed.
    std::vector<Break> characters;
};

// The root rules keep to the strict line-breaking rules of Japanese (no line starts with
// a small kana, a prolonged sound mark or a closing mark); Japanese's own line rules are
// looser. The word breaker takes the text's own language.
LineBreaks FindLineBreaks(const std::string& plain, const std::string& language)
{
    LineBreaks found;
    found.opportunities = FindBreaks(plain, UBRK_LINE);
    found.words = found.opportunities;
    bool dictionary = false;
    for (int32_t at = 0, length = static_cast<int32_t>(plain.size()); at < length && !dictionary;) {
        UChar32 c;
        U8_NEXT(plain.data(), at, length, c);
        dictionary = c >= 0 && WrittenWithoutSpaces(c);
    }
    if (!dictionary)
        return found;
    std::vector<Break> words = FindBreaks(plain, UBRK_WORD, language);
    std::erase_if(found.words, [&](const Break& at) {
        if (at.hard || at.position >= plain.size())
            return false;
        bool boundary = std::binary_search(words.begin(), words.end(), at,
            [](const Break& a, const Break& b) { return a.position < b.position; });
        if (boundary)
            return false;
        return WrittenWithoutSpaces(CharacterBefore(plain, at.position))
            || WrittenWithoutSpaces(CharacterAt(plain, at.position));
    });
    return found;
}

// ============================================================================ 2. Pieces

struct Piece {
    // Byte range in the plain text. Pieces are in order and touch without overlapping, which the
    // binary search in Measurer relies on.
    size_t begin = 0;
    size_t end = 0;
    TTF_Font* font = nullptr;
    std::string family;
    int pixelSize = 0;
    bool embolden = false;
    // In canvas units with the fit factor applied. pixelSize is this at the window's scale,
    // rounded to a whole number.
    float fontSize = 0;
    Color color;
    bool colorTagged = false;
    // Points into Source::sprites, so the source must outlive the pieces. Null for text.
    const Sprite* sprite = nullptr;
    int spriteWidth = 0;
    int ascent = 0;
    // Counted downwards from the baseline as a positive number, so ascent plus descent is the
    // height.
    int descent = 0;
    int lineSkip = 0;
};

// Spaces and controls stay in the span's own face even where it has no glyph, so they
// never switch faces in the middle of a sentence.
bool StaysInOwnFace(UChar32 c)
{
    // Takes in controls, the no-break space, typographic spaces, joiners, direction marks, the
    // byte order mark and the sprite placeholder.
    return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || (c >= 0x2000 && c <= 0x200F)
        || (c >= 0x2028 && c <= 0x202F) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF
        || c == 0xFFFC;
}

struct FaceChoice {
    std::string family;
    bool embolden = false;
};

// Prefers a real bold family. Where the library names none, the regular face is kept and thickened
// instead.
FaceChoice ChooseFace(FontLibrary& fonts, const std::string& family, bool bold)
{
    if (!bold)
        return {family, false};
    std::string boldFamily = fonts.BoldFamilyOf(family);
    if (boldFamily.empty())
        return {family, true};
    return {boldFamily, false};
}

// Fills in the face and its metrics. The range, colour and canvas size are left to the caller.
Result<Piece> MakePiece(FontLibrary& fonts, const FaceChoice& face, int pixelSize)
{
    Result<TTF_Font*> font = fonts.Font(face.family, pixelSize, face.embolden);
    if (!font)
        return Error{font.ErrorMessage()};
    Piece piece;
    piece.font = *font;
    piece.family = face.family;
    piece.pixelSize = pixelSize;
    piece.embolden = face.embolden;
    piece.ascent = TTF_FontAscent(*font);
    // SDL_ttf gives the descent as a negative number below the baseline.
    piece.descent = -TTF_FontDescent(*font);
    piece.lineSkip = TTF_FontLineSkip(*font);
    return piece;
}

// Builds the pieces for one trial size. The fit factor scales each span alike, so tagged sizes
// keep their proportion to the base.
Result<std::vector<Piece>> MakePieces(
    FontLibrary& fonts, const Source& source, float pixelScale, float fit)
{
    std::vector<Piece> pieces;
    for (size_t i = 0; i < source.spans.size(); ++i) {
        const RichTextSpan& span = source.spans[i];
        float fontSize = span.size * fit;
        // Never below one pixel, however small the fit. A 16-unit span at scale 1.5 takes a
        // 24-pixel font.
        int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * pixelScale)));
        // A span whose own face cannot be opened fails the whole layout; a missing fallback face
        // further down does not.
        Result<Piece> own = MakePiece(fonts, ChooseFace(fonts, span.family, span.bold), pixelSize);
        if (!own)
            return Error{own.ErrorMessage()};
        own->fontSize = fontSize;
        own->color = span.color;
        own->colorTagged = span.colorTagged;
        size_t begin = source.spanBegin[i];

        if (!span.sprite.empty()) {
            Piece piece = *own;
            piece.begin = begin;
            piece.end = begin + ObjectReplacement.size();
            piece.sprite = &*source.sprites[i];
            Vector2 native = piece.sprite->NativeSize();
            int height = piece.ascent + piece.descent;
            // As tall as the text beside it, with its proportions kept: a 32 by 16 sprite in a
            // 20-pixel line is 40 wide. One without a height becomes a square.
            piece.spriteWidth = native.y > 0
                ? static_cast<int>(std::lround(height * native.x / native.y))
                : height;
            pieces.push_back(piece);
            continue;
        }

        std::optional<Piece> fallback;
        bool fallbackTried = false;
        const std::string& text = span.text;
        auto length = static_cast<int32_t>(text.size());
        int32_t at = 0;
        while (at < length) {
            int32_t start = at;
            UChar32 c;
            // Moves past one whole character. Malformed bytes give a negative value and stay in
            // the span's own face.
            U8_NEXT(text.data(), at, length, c);
            const Piece* face = &*own;
            if (c >= 0 && !StaysInOwnFace(c) && !TTF_GlyphIsProvided32(own->font, c)) {
                // The fallback is opened when the first character needs it and tried once per
                // span, even if that fails.
                if (!fallbackTried) {
                    fallbackTried = true;
                    const std::string& family = fonts.FallbackFamily();
                    if (!family.empty() && family != own->family) {
                        Result<Piece> made
                            = MakePiece(fonts, ChooseFace(fonts, family, span.bold), pixelSize);
                        if (made) {
                            fallback = *made;
                            fallback->fontSize = fontSize;
                            fallback->color = span.color;
                            fallback->colorTagged = span.colorTagged;
                        }
                    }
                }
                // A character missing from both faces stays in the span's own.
                if (fallback && TTF_GlyphIsProvided32(fallback->font, c))
                    face = &*fallback;
            }
            size_t position = begin + static_cast<size_t>(start);
            // The last piece grows only if it ends right here and draws in the same font and
            // colour. A sprite's piece does not take in text, since its width stands for the icon
            // alone.
            if (pieces.empty() || pieces.back().end != position || pieces.back().font != face->font
                || pieces.back().sprite || !(pieces.back().color == face->color)
                || pieces.back().colorTagged != face->colorTagged) {
                pieces.push_back(*face);
                pieces.back().begin = position;
            }
            pieces.back().end = begin + static_cast<size_t>(at);
        }
    }
    return pieces;
}

// ============================================================================ 3. Units

// The visible text of a range: line breaks are layout, not glyphs.
std::string Visible(std::string_view text)
{
    std::string visible;
    visible.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r')
            visible += c;
    return visible;
}

// Measures byte ranges in pixels for one set of pieces. It holds references only, so both the text
// and the pieces must outlive it.
class Measurer {
public:
    Measurer(const std::string& plain, const std::vector<Piece>& pieces)
        : _plain(plain)
        , _pieces(pieces)
    {
    }

    // The range is cut to the piece first, so callers may pass a wider one. A sprite counts in
    // full for any overlap.
    int Width(const Piece& piece, size_t begin, size_t end) const
    {
        begin = std::max(begin, piece.begin);
        end = std::min(end, piece.end);
        if (begin >= end)
            return 0;
        if (piece.sprite)
            return piece.spriteWidth;
        std::string text = Visible(std::string_view(_plain).substr(begin, end - begin));
        int width = 0;
        if (!text.empty())
            TTF_SizeUTF8(piece.font, text.c_str(), &width, nullptr);
        return width;
    }

    int Width(size_t begin, size_t end) const
    {
        int width = 0;
        for (size_t i = FirstPiece(begin); i < _pieces.size() && _pieces[i].begin < end; ++i)
            width += Width(_pieces[i], begin, end);
        return width;
    }

    // The first piece that ends after `position`.
    size_t FirstPiece(size_t position) const
    {
        // An offset equal to a piece's end belongs to the next piece: with ends at 3 and 8, offset
        // 3 finds the second. Past the last piece the result is the piece count.
        auto found = std::upper_bound(_pieces.begin(), _pieces.end(), position,
            [](size_t at, const Piece& piece) { return at < piece.end; });
        return static_cast<size_t>(found - _pieces.begin());
    }

    const std::vector<Piece>& Pieces() const { return _pieces; }
    const std::string& Plain() const { return _plain; }

private:
    const std::string& _plain;
    const std::vector<Piece>& _pieces;
};

// The smallest stretch that line breaking moves as a whole: usually a word with the spaces after
// it.
struct Unit {
    size_t begin = 0;
    size_t contentEnd = 0; // before the trailing spaces and line break
    size_t end = 0;
    // Width in pixels up to contentEnd. The one below adds the trailing spaces, which matter only
    // if more text follows on the line.
    int content = 0;
    int full = 0;
    bool hard = false;
};

bool IsTrailingSpace(char c)
{
    // Only these ASCII characters may hang past a line's end. Others, such as a no-break space,
    // count as content.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::vector<Unit> MakeUnits(const Measurer& measurer, const std::vector<Break>& breaks)
{
    std::vector<Unit> units;
    const std::string& plain = measurer.Plain();
    size_t begin = 0;
    for (const Break& at : breaks) {
        // Skips a break that would make an empty unit, such as the one at 0 for empty text.
        if (at.position <= begin)
            continue;
        Unit unit;
        unit.begin = begin;
        unit.end = at.position;
        unit.hard = at.hard;
        unit.contentEnd = unit.end;
        while (unit.contentEnd > unit.begin && IsTrailingSpace(plain[unit.contentEnd - 1]))
            --unit.contentEnd;
        unit.content = measurer.Width(unit.begin, unit.contentEnd);
        // The spaces are measured apart from the word, and a line break adds nothing because
        // Visible drops it.
        unit.full = unit.content + measurer.Width(unit.contentEnd, unit.end);
        units.push_back(unit);
        begin = at.position;
    }
    return units;
}

// The widest line when only the text's own line breaks end lines.
int UnwrappedWidth(const std::vector<Unit>& units)
{
    int widest = 0;
    int line = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        line += units[i].full;
        if (units[i].hard || i + 1 == units.size()) {
            // The spaces after a line's last word are taken off again, as they show nothing.
            widest = std::max(widest, line - (units[i].full - units[i].content));
            line = 0;
        }
    }
    return widest;
}

// ============================================================================ 4. Lines

struct LineRange {
    // Byte offsets. The range up to contentEnd is drawn; from there to end come the spaces and the
    // line break, which the caret still needs.
    size_t begin = 0;
    size_t contentEnd = 0;
    size_t end = 0;
};

// Where a word wider than the line is split, by width: at the line-break opportunities
// inside it, and a piece between two that is wider still between its characters.
std::vector<size_t> SplitPlaces(
    const Measurer& measurer, const Unit& unit, int limit, LineBreaks& breaks)
{
    auto after = [](std::vector<Break>& list, size_t position) {
        return std::upper_bound(list.begin(), list.end(), position,
            [](size_t at, const Break& b) { return at < b.position; });
    };
    std::vector<size_t> places;
    size_t previous = unit.begin;
    for (auto next = after(breaks.opportunities, unit.begin);; ++next) {
        size_t place = next != breaks.opportunities.end() && next->position < unit.contentEnd
            ? next->position
            : unit.contentEnd;
        if (measurer.Width(previous, place) > limit) {
            if (breaks.characters.empty())
                breaks.characters = FindBreaks(measurer.Plain(), UBRK_CHARACTER);
            for (auto character = after(breaks.characters, previous);
                 character != breaks.characters.end() && character->position < place; ++character)
                places.push_back(character->position);
        }
        places.push_back(place);
        if (place == unit.contentEnd)
            return places;
        previous = place;
    }
}

// Packs units into lines no wider than `limit` pixels (0: no limit); `brokenWord` says
// whether a unit had to be split inside.
std::vector<LineRange> BreakLines(const Measurer& measurer, const std::vector<Unit>& units,
    int limit, LineBreaks& breaks, bool& brokenWord)
{
    std::vector<LineRange> lines;
    LineRange open;
    int advance = 0;
    bool empty = true;
    auto finish = [&](size_t next) {
        lines.push_back(open);
        open = LineRange{next, next, next};
        advance = 0;
        empty = true;
    };

    for (const Unit& unit : units) {
        // Near the limit the line is measured whole as well: kerning across the words can
        // make it a few pixels wider than its words measured one by one, and it is placed
        // and judged whole.
        if (!empty && limit > 0
            && (advance + unit.content > limit
                || (advance + unit.content > limit - limit / 16
                    && measurer.Width(open.begin, unit.contentEnd) > limit)))
            finish(unit.begin);
        if (empty && limit > 0 && unit.content > limit) {
            // A word wider than the line: split where that does least harm.
            size_t previous = unit.begin;
            int width = 0;
            for (size_t place : SplitPlaces(measurer, unit, limit, breaks)) {
                int piece = measurer.Width(previous, place);
                if (width > 0 && width + piece > limit) {
                    open.contentEnd = open.end = previous;
                    finish(previous);
                    width = 0;
                    brokenWord = true;
                }
                width += piece;
                previous = place;
            }
            advance = width + (unit.full - unit.content);
        } else {
            advance += unit.full;
        }
        if (unit.contentEnd > unit.begin || empty)
            open.contentEnd = std::max(open.contentEnd, unit.contentEnd);
        open.end = unit.end;
        empty = false;
        if (unit.hard)
            finish(unit.end);
    }
    // A text ending in a line break has an empty last line, as an editor shows it.
    if (!empty || (!units.empty() && units.back().hard))
        lines.push_back(open);
    return lines;
}

// ============================================================================ 5. Block

struct Laid {
    TextBlock block;
    // Both extents stay in whole pixels, since alignment and the fit test are done before the
    // change to canvas units.
    int widest = 0;
    int total = 0;
};

// Works in two passes: lines are stacked from the top left in pixels, then shifted into the box
// and divided by the scale. The shifts need the total height, which is known only after the first
// pass.
Laid PlaceLines(const Measurer& measurer, const std::vector<LineRange>& ranges,
    const TextStyle& style, Vector2 boxPixels, float pixelScale)
{
    const std::vector<Piece>& pieces = measurer.Pieces();
    const std::string& plain = measurer.Plain();
    Laid laid;
    int top = 0;
    int lastSkip = 0;
    for (const LineRange& range : ranges) {
        TextLine line;
        // Held until the line's tallest ascent is known. Entry r belongs to run r, so both lists
        // must grow together.
        std::vector<int> runAscents;
        int x = 0;
        int ascent = 0;
        int descent = 0;
        int skip = 0;
        auto measureFace = [&](const Piece& piece) {
            ascent = std::max(ascent, piece.ascent);
            descent = std::max(descent, piece.descent);
            skip = std::max(skip, piece.lineSkip);
        };
        // Visits the pieces that overlap the drawn part of the line. A piece wrapped over two
        // lines gives a run to each.
        for (size_t i = measurer.FirstPiece(range.begin);
             i < pieces.size() && pieces[i].begin < range.contentEnd; ++i) {
            const Piece& piece = pieces[i];
            size_t begin = std::max(piece.begin, range.begin);
            size_t end = std::min(piece.end, range.contentEnd);
            TextRun run;
            if (piece.sprite) {
                run.sprite = *piece.sprite;
            } else {
                run.text = Visible(std::string_view(plain).substr(begin, end - begin));
                // A piece holding just line breaks is left out before it can affect the line's
                // height.
                if (run.text.empty())
                    continue;
            }
            int width = measurer.Width(piece, begin, end);
            run.family = piece.family;
            run.fontSize = piece.fontSize;
            run.pixelSize = piece.pixelSize;
            run.embolden = piece.embolden;
            run.color = piece.color;
            run.colorTagged = piece.colorTagged;
            run.begin = begin;
            run.end = end;
            run.position.x = static_cast<float>(x);
            run.size
                = {static_cast<float>(width), static_cast<float>(piece.ascent + piece.descent)};
            x += width;
            measureFace(piece);
            runAscents.push_back(piece.ascent);
            line.runs.push_back(std::move(run));
        }
        if (line.runs.empty() && !pieces.empty()) {
            // An empty line is as tall as the text around it.
            size_t at = std::min(measurer.FirstPiece(range.begin), pieces.size() - 1);
            // The line after a final line break starts beyond the last piece, which is why the
            // index is held to the last one.
            measureFace(pieces[at]);
        }
        // Runs of different sizes share the line's baseline.
        for (size_t r = 0; r < line.runs.size(); ++r) {
            TextRun& run = line.runs[r];
            run.baseline = static_cast<float>(top + ascent);
            // With ascents of 30 and 12 the baseline lies 30 below the line's top, and the smaller
            // run starts at 18.
            run.position.y = run.baseline - static_cast<float>(runAscents[r]);
        }
        line.begin = range.begin;
        line.contentEnd = range.contentEnd;
        line.end = range.end;
        line.top = static_cast<float>(top);
        line.baseline = static_cast<float>(top + ascent);
        // Rounded so that the next line starts on a whole pixel whatever the spacing factor.
        line.height = std::round(static_cast<float>(skip) * style.lineSpacing);
        line.width = static_cast<float>(x);
        laid.widest = std::max(laid.widest, x);
        lastSkip = skip;
        top += static_cast<int>(line.height);
        laid.block.lines.push_back(std::move(line));
    }
    // The spacing factor applies between lines and not below the last: two lines of 20 at spacing
    // 1.5 make 30 + 20 = 50.
    if (!laid.block.lines.empty())
        laid.total = static_cast<int>(laid.block.lines.back().top) + lastSkip;

    // Alignment in whole pixels, then everything into canvas units.
    float alignWidth = boxPixels.x > 0 ? boxPixels.x : static_cast<float>(laid.widest);
    // Without a box side to align in, the block's own extent serves, so the vertical shift is 0
    // and lines align against the widest one.
    float alignHeight = boxPixels.y > 0 ? boxPixels.y : static_cast<float>(laid.total);
    float across = style.horizontal == HorizontalAlignment::Left ? 0
        : style.horizontal == HorizontalAlignment::Center        ? 0.5f
                                                                 : 1;
    float down = style.vertical == VerticalAlignment::Top ? 0
        : style.vertical == VerticalAlignment::Middle     ? 0.5f
                                                          : 1;
    // Negative when the text is taller than the box: 120 pixels centred in 100 start at -10 and
    // stick out equally above and below.
    float shiftY = std::round((alignHeight - static_cast<float>(laid.total)) * down);
    for (TextLine& line : laid.block.lines) {
        // Each line has its own shift, rounded to keep glyphs on pixel edges: a 41-pixel line
        // centred in 100 moves by 30, not 29.5.
        float shiftX = std::round((alignWidth - line.width) * across);
        line.left = shiftX / pixelScale;
        line.top = (line.top + shiftY) / pixelScale;
        line.baseline = (line.baseline + shiftY) / pixelScale;
        line.height /= pixelScale;
        line.width /= pixelScale;
        for (TextRun& run : line.runs) {
            run.position = Vector2{run.position.x + shiftX, run.position.y + shiftY} / pixelScale;
            run.size = run.size / pixelScale;
            run.baseline = (run.baseline + shiftY) / pixelScale;
        }
    }
    laid.block.size
        = Vector2{static_cast<float>(laid.widest), static_cast<float>(laid.total)} / pixelScale;
    laid.block.pixelScale = pixelScale;
    // A box side of 0 or less sets no limit. The half pixel absorbs the rounding of a box that is
    // not whole pixels wide.
    laid.block.fits = (boxPixels.x <= 0 || laid.widest <= boxPixels.x + 0.5f)
        && (boxPixels.y <= 0 || laid.total <= boxPixels.y + 0.5f);
    return laid;
}

} // namespace

// ============================================================================ TextLayout

TextLayout::TextLayout(FontLibrary& fonts, SpriteLookup sprites)
    : _fonts(fonts)
    , _sprites(std::move(sprites))
{
}

Result<TextBlock> TextLayout::Layout(FontLibrary& fonts, std::string_view text,
    const TextStyle& style, Vector2 box, float pixelScale, const SpriteLookup& sprites)
{
    if (!(pixelScale > 0))
        return Error{"text needs a positive pixel scale"};
    if (!(style.size > 0))
        return Error{"text needs a positive size"};
    Source source = ReadSource(fonts, text, style, sprites);
    LineBreaks breaks = FindLineBreaks(source.plain, style.language);
    Vector2 boxPixels = box * pixelScale;
    int limit = style.wrap && box.x > 0 ? static_cast<int>(std::floor(boxPixels.x + 0.01f)) : 0;

    struct Attempt {
        Laid laid;
        int unwrapped = 0;
    };
    auto attempt = [&](float fit) -> Result<Attempt> {
        Result<std::vector<Piece>> pieces = MakePieces(fonts, source, pixelScale, fit);
        if (!pieces)
            return Error{pieces.ErrorMessage()};
        Measurer measurer(source.plain, *pieces);
        std::vector<Unit> units = MakeUnits(measurer, breaks.words);
        bool brokenWord = false;
        std::vector<LineRange> lines = BreakLines(measurer, units, limit, breaks, brokenWord);
        Attempt result{PlaceLines(measurer, lines, style, boxPixels, pixelScale), 0};
        result.laid.block.brokenWord = brokenWord;
        result.unwrapped = UnwrappedWidth(units);
        return result;
    };

    Result<Attempt> full = attempt(1);
    if (!full)
        return Error{full.ErrorMessage()};
    Vector2 preferred{static_cast<float>(full->unwrapped) / pixelScale, full->laid.block.size.y};
    TextBlock block = std::move(full->laid.block);
    block.fontSize = style.size;

    // Wrapped at the box's width, whole words on each line, at the largest size that
    // lets them: only a word that does not fit at the floor is broken inside. Sizes are
    // whole pixels, between the floor and the style's own size.
    auto fitted = [](const TextBlock& laid) { return laid.fits && !laid.brokenWord; };
    const float fullPixels = style.size * pixelScale;
    const int floorPixels
        = std::max(1, static_cast<int>(std::ceil(FittingFloor(style) * pixelScale - 0.01f)));
    struct Fitted {
        TextBlock block;
        int pixels = 0;
    };
    // The largest size up to `high` pixels that fits, or the floor when none does.
    auto largestFitting = [&](int high) -> Result<Fitted> {
        int low = floorPixels;
        std::optional<Fitted> best;
        while (low <= high) {
            int middle = (low + high) / 2;
            Result<Attempt> trial = attempt(static_cast<float>(middle) / fullPixels);
            if (!trial)
                return Error{trial.ErrorMessage()};
            if (fitted(trial->laid.block)) {
                best = Fitted{std::move(trial->laid.block), middle};
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        if (best)
            return std::move(*best);
        int smallest
            = std::min(floorPixels, std::max(1, static_cast<int>(std::lround(fullPixels))));
        Result<Attempt> trial = attempt(static_cast<float>(smallest) / fullPixels);
        if (!trial)
            return Error{trial.ErrorMessage()};
        return Fitted{std::move(trial->laid.block), smallest};
    };
    auto take = [&](Fitted& chosen) {
        block = std::move(chosen.block);
        block.fontSize = style.size * static_cast<float>(chosen.pixels) / fullPixels;
    };

    block.fittedSize = style.size;
    if (style.overflow == TextOverflow::BestFit) {
        int ownPixels = static_cast<int>(std::lround(fullPixels));
        if (!fitted(block)) {
            Result<Fitted> own = largestFitting(ownPixels - 1);
            if (!own)
                return Error{own.ErrorMessage()};
            ownPixels = own->pixels;
            take(*own);
        }
        block.fittedSize = block.fontSize;
        // A label that looks like others takes the size the tightest of them needs: its
        // ceiling, when that is below its own fit, and smaller still only should the
        // text not fit there.
        int ceiling = style.largestSize > 0
            ? std::max(floorPixels, static_cast<int>(std::lround(style.largestSize * pixelScale)))
            : ownPixels;
        if (ceiling < ownPixels) {
            Result<Attempt> trial = attempt(static_cast<float>(ceiling) / fullPixels);
            if (!trial)
                return Error{trial.ErrorMessage()};
            Result<Fitted> shared = fitted(trial->laid.block)
                ? Result<Fitted>(Fitted{std::move(trial->laid.block), ceiling})
                : largestFitting(ceiling - 1);
            if (!shared)
                return Error{shared.ErrorMessage()};
            float own = block.fittedSize;
            take(*shared);
            block.fittedSize = own;
        }
    }
    block.preferredSize = preferred;
    block.plain = std::move(source.plain);
    block.color = style.color;
    for (const TextLine& line : block.lines)
        for (const TextRun& run : line.runs)
            if (!run.sprite.Valid() && run.colorTagged)
                block.singleColor = false;
    return block;
}

Result<std::vector<TextQuad>> TextLayout::Rasterize(
    FontLibrary& fonts, const TextBlock& block, TextureFactory& factory)
{
    struct Glyphs {
        SDL_Surface* surface;
        int x;
        int y;
        Color color;
    };
    std::vector<Glyphs> pending;
    std::vector<TextQuad> quads;
    auto release = [&] {
        for (Glyphs& glyphs : pending)
            SDL_FreeSurface(glyphs.surface);
    };
    float scale = block.pixelScale;
    // Over white glyphs the style's colour is the tint; glyphs in their own colours
    // take only its alpha, so the style's part of them is drawn opaque.
    const Color tint = block.singleColor ? block.color : Color::White().WithAlpha(block.color.a);
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    for (const TextLine& line : block.lines) {
        for (const TextRun& run : line.runs) {
            if (run.sprite.Valid()) {
                quads.push_back({run.sprite, run.position, run.size,
                    Color::White().WithAlpha(block.color.a), false});
                continue;
            }
            Result<TTF_Font*> font = fonts.Font(run.family, run.pixelSize, run.embolden);
            if (!font) {
                release();
                return Error{font.ErrorMessage()};
            }
            SDL_Surface* rendered
                = TTF_RenderUTF8_Blended(*font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!rendered)
                continue; // only spaces: nothing to show
            // SDL_ttf's blended output is ARGB8888 already; anything else is converted.
            SDL_Surface* surface = rendered;
            if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
                surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(rendered);
                if (!surface)
                    continue;
            }
            int x = static_cast<int>(std::lround(run.position.x * scale));
            int y = static_cast<int>(std::lround(run.baseline * scale)) - TTF_FontAscent(*font);
            if (pending.empty()) {
                left = x;
                top = y;
                right = x + surface->w;
                bottom = y + surface->h;
            } else {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + surface->w);
                bottom = std::max(bottom, y + surface->h);
            }
            Color color = block.singleColor ? Color::White()
                : run.colorTagged           ? run.color
                                            : run.color.WithAlpha(1);
            pending.push_back({surface, x, y, color});
        }
    }
    if (pending.empty())
        return quads;
    if (right - left > MaximumImageSide || bottom - top > MaximumImageSide) {
        release();
        return Error{"the text is too large to rasterize"};
    }

    // Glyph coverage in the run's colour, laid over what is there with straight alpha.
    // Glyphs rarely overlap, so most pixels land on clear ones and take the colour as is.
    // Clear pixels around the glyphs take it too: filtering a scaled or turned text
    // mixes in their colour as well, which left black would darken the glyphs' edges.
    RgbaImage image(right - left, bottom - top);
    auto byte = [](float channel) {
        return static_cast<uint32_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    for (const Glyphs& glyphs : pending) {
        const uint32_t colour[4] = {
            byte(glyphs.color.r), byte(glyphs.color.g), byte(glyphs.color.b), byte(glyphs.color.a)};
        const uint8_t clear[4] = {uint8_t(colour[0]), uint8_t(colour[1]), uint8_t(colour[2]), 0};
        SDL_Surface* surface = glyphs.surface;
        SDL_LockSurface(surface);
        for (int row = 0; row < surface->h; ++row) {
            const auto* source = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(surface->pixels) + row * surface->pitch);
            uint8_t* out = image.At(glyphs.x - left, glyphs.y - top + row);
            for (int column = 0; column < surface->w; ++column, out += 4) {
                uint32_t alpha = ((source[column] >> 24) * colour[3] + 127) / 255;
                if (out[3] == 0) {
                    std::memcpy(out, clear, 4);
                    out[3] = static_cast<uint8_t>(alpha);
                    continue;
                }
                if (alpha == 0)
                    continue;
                uint32_t below = (out[3] * (255 - alpha) + 127) / 255;
                uint32_t total = alpha + below;
                for (int i = 0; i < 3; ++i)
                    out[i] = static_cast<uint8_t>(
                        (colour[i] * alpha + out[i] * below + total / 2) / total);
                out[3] = static_cast<uint8_t>(total);
            }
        }
        SDL_UnlockSurface(surface);
    }
    release();

    Result<TexturePtr> texture = factory.CreateTexture(image, "text");
    if (!texture)
        return Error{texture.ErrorMessage()};
    Sprite sprite;
    sprite.texture = *texture;
    sprite.pixelsPerUnit = scale;
    Vector2 position = Vector2{static_cast<float>(left), static_cast<float>(top)} / scale;
    Vector2 size
        = Vector2{static_cast<float>(image.width), static_cast<float>(image.height)} / scale;
    quads.insert(quads.begin(), TextQuad{sprite, position, size, tint, true});
    return quads;
}

// Returns true after a new layout and false when the kept one still serves, possibly recoloured.
Result<bool> TextLayout::Update(
    std::string_view text, const TextStyle& style, Vector2 box, float pixelScale)
{
    if (_valid && text == _text && box == _box && pixelScale == _pixelScale) {
        // Copies the old style with the new colour, so the comparison is false only if something
        // that affects the layout differs.
        TextStyle recoloured = _style;
        recoloured.color = style.color;
        if (recoloured == style) {
            Recolor(style.color);
            return false;
        }
    }
    Result<TextBlock> block = Layout(_fonts, text, style, box, pixelScale, _sprites);
    // The quads show the old block, so they go even when the new layout failed.
    _quads.reset();
    if (!block) {
        // Marks the result unusable so that the same arguments are laid out again next time rather
        // than taken as unchanged.
        _valid = false;
        _block = {};
        return Error{block.ErrorMessage()};
    }
    _text = std::string(text);
    _style = style;
    _box = box;
    _pixelScale = pixelScale;
    _block = std::move(*block);
    _valid = true;
    return true;
}

// Changes the colour without a new layout. Runs under a colour tag keep theirs.
void TextLayout::Recolor(Color color)
{
    if (color == _style.color)
        return;
    // Kept to tell below whether the colour itself changed or just its alpha.
    Color was = _style.color;
    _style.color = color;
    _block.color = color;
    for (TextLine& line : _block.lines)
        for (TextRun& run : line.runs)
            if (!run.colorTagged)
                run.color = color;
    // Glyphs drawn in their own colours hold the style's colour too; only its alpha
    // can change without drawing them again.
    if (_quads && !_block.singleColor && !(was.WithAlpha(1) == color.WithAlpha(1))) {
        _quads.reset();
        return;
    }
    if (_quads) {
        // Uses the same tint rule as Rasterize, so recoloured quads match newly drawn ones.
        for (TextQuad& quad : *_quads)
            quad.color
                = quad.glyphs && _block.singleColor ? color : Color::White().WithAlpha(color.a);
    }
}

// The span points into the kept quads, so it holds until an Update that lays out anew or a Recolor
// that drops them. A failure keeps nothing, and the next call tries again.
Result<std::span<const TextQuad>> TextLayout::Quads(TextureFactory& factory)
{
    if (!_quads) {
        Result<std::vector<TextQuad>> quads = Rasterize(_fonts, _block, factory);
        if (!quads)
            return Error{quads.ErrorMessage()};
        _quads = std::move(*quads);
    }
    return std::span<const TextQuad>(*_quads);
}

} // namespace vistrel

// ============================================================================ Editing

namespace vistrel {

// Width in pixels of a byte range in the run's font. The range is not cut to the run, which lets
// CaretAt measure the spaces after it.
int TextLayout::PixelWidth(const TextRun& run, size_t begin, size_t end)
{
    if (begin >= end || end > _block.plain.size())
        return 0;
    // An icon cannot be split, so a range that is not empty gets its whole width.
    if (run.sprite.Valid())
        return static_cast<int>(std::lround(run.size.x * _block.pixelScale));
    Result<TTF_Font*> font = _fonts.Font(run.family, run.pixelSize, run.embolden);
    std::string text = Visible(std::string_view(_block.plain).substr(begin, end - begin));
    int width = 0;
    if (font && !text.empty())
        TTF_SizeUTF8(*font, text.c_str(), &width, nullptr);
    return width;
}

CaretPlace TextLayout::CaretAt(size_t offset)
{
    const std::vector<TextLine>& lines = _block.lines;
    float scale = _block.pixelScale > 0 ? _block.pixelScale : 1;
    if (lines.empty()) {
        // No text: the caret stands where the first character would, one line tall.
        float height = _style.size * 1.36f;
        // With a valid layout the font's real line height replaces the estimate, which stays if
        // the font cannot be opened.
        if (_valid) {
            int pixelSize = std::max(1, static_cast<int>(std::lround(_block.fontSize * scale)));
            if (Result<TTF_Font*> font = _fonts.Font(_style.family, pixelSize))
                height = static_cast<float>(TTF_FontLineSkip(*font)) / scale;
        }
        float across = _style.horizontal == HorizontalAlignment::Left ? 0
            : _style.horizontal == HorizontalAlignment::Center        ? 0.5f
                                                                      : 1;
        float down = _style.vertical == VerticalAlignment::Top ? 0
            : _style.vertical == VerticalAlignment::Middle     ? 0.5f
                                                               : 1;
        // A caret taller than the box stands at its top rather than above it.
        return {{_box.x * across, std::max(0.0f, _box.y - height) * down}, height};
    }
    offset = std::min(offset, _block.plain.size());
    size_t index = 0;
    // An offset where a wrapped line ends is also where the next begins, and the caret goes to the
    // next line.
    while (index + 1 < lines.size() && lines[index + 1].begin <= offset)
        ++index;
    const TextLine& line = lines[index];
    CaretPlace caret{{line.left, line.top}, line.height};
    int x = 0;
    const TextRun* last = nullptr;
    for (const TextRun& run : line.runs) {
        // At a run's very start the caret keeps the place after the run before it, or the line's
        // left edge if there is none.
        if (offset <= run.begin)
            break;
        last = &run;
        if (offset < run.end) {
            // Added up in pixels and divided by the scale at the end, so the caret lands on a
            // pixel edge like the glyphs.
            x = static_cast<int>(std::lround(run.position.x * scale))
                + PixelWidth(run, run.begin, offset);
            caret.top.x = static_cast<float>(x) / scale;
            return caret;
        }
        x = static_cast<int>(std::lround((run.position.x + run.size.x) * scale));
    }
    if (last) {
        // Past the last run: spaces the line keeps at its end count too.
        size_t end = std::min(offset, line.end);
        // Backs over the line break to leave just the spaces. If none are left, the range is empty
        // and adds no width.
        while (end > last->end && (_block.plain[end - 1] == '\n' || _block.plain[end - 1] == '\r'))
            --end;
        x += PixelWidth(*last, last->end, end);
        caret.top.x = static_cast<float>(x) / scale;
    }
    return caret;
}

// Finds the character boundary whose caret is nearest to the point, by asking CaretAt for each one
// on the line, so clicks and carets agree.
size_t TextLayout::OffsetAt(Vector2 point)
{
    const std::vector<TextLine>& lines = _block.lines;
    if (lines.empty())
        return 0;
    size_t index = 0;
    // Points above the text take the first line and points below it the last.
    while (index + 1 < lines.size() && point.y >= lines[index + 1].top)
        ++index;
    const TextLine& line = lines[index];
    // A line's places run to its line break, or up to where the next line starts.
    const std::string& plain = _block.plain;
    size_t end = line.end;
    while (end > line.begin && (plain[end - 1] == '\n' || plain[end - 1] == '\r'))
        --end;
    // True when the line was wrapped rather than ended by a line break: no break character was
    // backed over, and another line follows.
    bool softBreak = index + 1 < lines.size() && end == line.end;
    size_t best = line.begin;
    float bestDistance = std::abs(CaretAt(line.begin).top.x - point.x);
    for (size_t at = line.begin; at < end;) {
        auto next = static_cast<int32_t>(at);
        UChar32 c;
        // Steps by whole characters, so the result does not fall inside a UTF-8 sequence.
        U8_NEXT(plain.data(), next, static_cast<int32_t>(end), c);
        (void)c;
        at = static_cast<size_t>(next);
        // CaretAt puts this offset at the start of the next line, so it is not offered as a place
        // on this one.
        if (softBreak && at == end)
            break;
        float distance = std::abs(CaretAt(at).top.x - point.x);
        // With carets at 0, 10 and 20, a point at 14 picks the second. On a tie the earlier offset
        // stays.
        if (distance < bestDistance) {
            best = at;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace vistrel
