/*
 * Keeps the edited value as UTF-8 in _text, with the caret as a byte offset into it, and mirrors
 * both onto a Text component that does the layout. Text from outside passes through Clean before
 * it enters _text. After a change, Refresh updates the label and hint and scrolls the caret into
 * view, and only then are listeners told. The focus itself is held by the event system; _focused
 * is the field's own record of it, and losing it ends the edit.
 */
#include "engine/scene/InputField.h"

#include "engine/scene/CanvasGroup.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Mask.h"
#include "engine/scene/Node.h"
#include "engine/scene/PointerEvent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vistrel {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (top bits 10), so "é", stored as two
// bytes, counts as one.
size_t CountCharacters(std::string_view text)
{
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// The byte offset of the `characters`-th character (the end if there are fewer).
size_t ByteOffset(std::string_view text, size_t characters)
{
    size_t at = 0;
    for (; at < text.size() && characters > 0; --characters) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

// Steps back over continuation bytes to the start of the character before the offset: in "aé", 3
// becomes 1. At 0 it stays there.
size_t PreviousCharacter(std::string_view text, size_t at)
{
    if (at == 0)
        return 0;
    auto offset = static_cast<int32_t>(at);
    U8_BACK_1(reinterpret_cast<const uint8_t*>(text.data()), 0, offset);
    return static_cast<size_t>(offset);
}

// Steps over one whole character: in "aé", 1 becomes 3. An offset at or past the end gives the
// end.
size_t NextCharacter(std::string_view text, size_t at)
{
    if (at >= text.size())
        return text.size();
    auto offset = static_cast<int32_t>(at);
    U8_FWD_1(
        reinterpret_cast<const uint8_t*>(text.data()), offset, static_cast<int32_t>(text.size()));
    return static_cast<size_t>(offset);
}

} // namespace

// Draws the field's caret over its text, on the text's node so that it scrolls and is
// clipped with the text.
class InputFieldCaret final : public Component {
public:
    InputFieldCaret(Node& node, InputField& field)
        : Component(node)
        , _field(field)
        , _fieldNode(&field.GetNode())
    {
    }

    void Draw(DrawContext& context) const override
    {
        // The node reference is tested first, because _field is a plain reference and must not be
        // touched once the field's node is gone.
        if (!_fieldNode || !_field.CaretVisible())
            return;
        CaretPlace caret = GetNode().GetComponent<Text>()->CaretAt(_field._caret);
        // The size of one pixel in local units, used as the least caret width: at 2 pixels per
        // unit, a caretWidth of 0.3 is drawn as 0.5. The lower bound on the divisor avoids
        // dividing by zero.
        float pixel = 1 / std::max(context.pixelsPerUnit, 1e-6f);
        float width = std::max(_field.caretWidth, pixel);
        float left = caret.top.x - width / 2;
        float right = left + width;
        float top = caret.top.y;
        float bottom = top - caret.height;
        Color color = _field.caretColor;
        color.a *= context.alpha;
        context.list.AddQuad(nullptr, TextureFilter::Linear,
            {context.ToWindow({left, top}), context.ToWindow({right, top}),
                context.ToWindow({right, bottom}), context.ToWindow({left, bottom})},
            {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}, color);
    }

private:
    InputField& _field;
    NodeRef _fieldNode;
};

InputField::InputField(Node& node, Text& text, Text* placeholder)
    : Component(node)
    , _textComponent(text)
    , _placeholder(placeholder)
    , _textNode(&text.GetNode())
    , _placeholderNode(placeholder ? &placeholder->GetNode() : nullptr)
{
    // Whatever the label showed is the field's first value.
    _textComponent.SetRichText(false);
    // No length limit applies yet. If cleaning drops anything, Refresh below writes the shorter
    // value back to the label.
    _text = Clean(_textComponent.GetText(), std::numeric_limits<size_t>::max());
    _caret = _text.size();
    _textComponent.GetNode().AddComponent<InputFieldCaret>(*this);
    Refresh();
}

InputField::~InputField() = default;

InputField& InputField::Create(
    Node& node, const TextStyle& style, std::string placeholder, float padding)
{
    Node& area = node.CreateChild("Text Area");
    area.Transform().SetAnchors({0, 0}, {1, 1});
    area.Transform().SetSizeDelta({-2 * padding, -2 * padding});
    // Besides clipping, the mask is what lets the text scroll: ScrollToCaret leaves text alone
    // when its parent has none.
    area.AddComponent<Mask>();

    auto fill = [](Node& child) {
        child.Transform().SetAnchors({0, 0}, {1, 1});
        child.Transform().SetSizeDelta({0, 0});
        child.Transform().SetAnchoredPosition({0, 0});
    };
    TextStyle hintStyle = style;
    hintStyle.color = Palette::TextMuted;
    hintStyle.richText = false;
    Node& hintNode = area.CreateChild("Placeholder");
    fill(hintNode);
    Text& hint = hintNode.AddComponent<Text>(std::move(placeholder), hintStyle);

    Node& textNode = area.CreateChild("Text");
    fill(textNode);
    Text& text = textNode.AddComponent<Text>(std::string(), style);
    InputField& field = node.AddComponent<InputField>(text, &hint);
    field.caretColor = style.color;
    // Called for its side effects on both labels, which get their wrapping and vertical alignment
    // here.
    field.SetLineType(InputLineType::SingleLine);
    return field;
}

// ============================================================================
// Value
// ============================================================================

size_t InputField::Length() const
{
    return CountCharacters(_text);
}

// Copies whole characters until the room is used up. Dropped characters take no room: "a", a tab,
// then "bc" with room for 2 gives "ab". Newlines survive only in MultiLineNewline.
std::string InputField::Clean(std::string_view text, size_t room) const
{
    bool newlines = _lineType == InputLineType::MultiLineNewline;
    std::string clean;
    clean.reserve(text.size());
    auto length = static_cast<int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (int32_t at = 0; at < length && room > 0;) {
        int32_t start = at;
        UChar32 c;
        U8_NEXT(bytes, at, length, c);
        // Broken UTF-8 and control characters (a paste may bring them) are left out.
        if (c < 0 || (c < 0x20 && !(c == '\n' && newlines)) || c == 0x7F)
            continue;
        clean.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(at - start)));
        --room;
    }
    return clean;
}

void InputField::SetText(std::string text)
{
    Replace(std::move(text), true);
}

void InputField::SetTextWithoutNotify(std::string text)
{
    Replace(std::move(text), false);
}

// Shared by both setters. The caret goes to the end and its blink restarts even when the value
// stays the same, but listeners hear only of a difference after cleaning: setting "ab" plus a tab
// over "ab" is silent.
void InputField::Replace(std::string text, bool notify)
{
    size_t room = _characterLimit > 0 ? static_cast<size_t>(_characterLimit)
                                      : std::numeric_limits<size_t>::max();
    std::string clean = Clean(text, room);
    bool changed = clean != _text;
    _text = std::move(clean);
    _caret = _text.size();
    _blinkStart = GetScene().GetScheduler().GetClock().FrameRealTime();
    Refresh();
    if (changed && notify)
        NotifyChanged();
}

void InputField::SetCharacterLimit(int limit)
{
    // Zero means no limit, and negative limits become zero.
    _characterLimit = std::max(0, limit);
    // Sending the value through Replace again trims it, so "hello" under a limit of 3 becomes
    // "hel" and listeners are told.
    if (_characterLimit > 0 && Length() > static_cast<size_t>(_characterLimit))
        SetText(_text);
}

void InputField::SetLineType(InputLineType type)
{
    _lineType = type;
    Text* text = LiveText();
    Text* hint = LivePlaceholder();
    if (text)
        text->SetWrap(type != InputLineType::SingleLine);
    if (hint)
        hint->SetWrap(type != InputLineType::SingleLine);
    // One line sits in the middle of the field; many start at its top.
    VerticalAlignment vertical
        = type == InputLineType::SingleLine ? VerticalAlignment::Middle : VerticalAlignment::Top;
    if (text)
        text->SetAlignment(text->Horizontal(), vertical);
    if (hint)
        hint->SetAlignment(hint->Horizontal(), vertical);
    // Clean now rejects newlines, so setting the value again joins its lines: "a", newline, "b"
    // becomes "ab".
    if (type != InputLineType::MultiLineNewline && _text.find('\n') != std::string::npos)
        SetText(_text);
}

void InputField::SetInteractable(bool interactable)
{
    _interactable = interactable;
    if (!interactable)
        Unfocus();
}

void InputField::NotifyChanged()
{
    // A copy: a listener may change the text while the others are still being told.
    std::string value = _text;
    _onValueChanged.Invoke(value);
}

// ============================================================================
// Focus and caret
// ============================================================================

bool InputField::CanEdit() const
{
    return _interactable && ActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetNode());
}

bool InputField::IsFocused() const
{
    // Both sides must agree: the event system already names this field before OnFocusChanged has
    // run, and stops naming it once it is inactive.
    return _focused && GetScene().Events().Focused() == this;
}

void InputField::Focus()
{
    if (CanEdit())
        GetScene().Events().SetFocus(this);
}

void InputField::Unfocus()
{
    // Checked first, so that a field without the focus cannot take it from another component.
    if (GetScene().Events().Focused() == this)
        GetScene().Events().SetFocus(nullptr);
}

void InputField::OnFocusChanged(bool focused)
{
    // After OnDisabled has ended the edit, the event system may still report the loss later; this
    // keeps _onEndEdit from firing a second time.
    if (_focused == focused)
        return;
    _focused = focused;
    if (focused) {
        MoveCaret(_text.size());
        return;
    }
    // With _focused now false, this scrolls the text back to its start.
    Refresh();
    // A copy, since a listener may set a new text during the call.
    std::string value = _text;
    _onEndEdit.Invoke(value);
}

void InputField::OnDisabled()
{
    Unfocus();
    // Gone inactive, the event system no longer reports the focus; it still ends here.
    if (_focused)
        OnFocusChanged(false);
}

// Converts the byte offset to characters: in "aéb", a caret at byte 3 is at position 2.
// SetCaretPosition does the reverse.
size_t InputField::CaretPosition() const
{
    return CountCharacters(std::string_view(_text).substr(0, _caret));
}

void InputField::SetCaretPosition(size_t characters)
{
    MoveCaret(ByteOffset(_text, characters));
}

void InputField::MoveCaret(size_t byteOffset)
{
    // Only the end is checked; callers must pass an offset that falls on a character boundary, or
    // later edits would split a character.
    _caret = std::min(byteOffset, _text.size());
    _blinkStart = GetScene().GetScheduler().GetClock().FrameRealTime();
    Refresh();
}

bool InputField::CaretVisible() const
{
    if (!IsFocused())
        return false;
    // Zero, negative and NaN all give a steady caret.
    if (!(caretBlinkSeconds > 0))
        return true;
    double since = GetScene().GetScheduler().GetClock().FrameRealTime() - _blinkStart;
    // Shown for the first half of each period. With caretBlinkSeconds at 0.5, 0.7 seconds is
    // hidden and 1.2 wraps to 0.2, which is shown.
    return std::fmod(std::max(0.0, since), 2 * caretBlinkSeconds) < caretBlinkSeconds;
}

// ============================================================================
// Input
// ============================================================================

void InputField::OnPointerClick(PointerEvent& event)
{
    if (!CanEdit())
        return;
    // Must come before the caret is placed, because gaining the focus moves the caret to the end
    // of the text.
    Focus();
    Text* text = LiveText();
    if (!IsFocused() || !text)
        return;
    MoveCaret(text->OffsetAt(text->Transform().ScreenToLocal(event.position)));
}

void InputField::Insert(std::string_view typed)
{
    size_t room = std::numeric_limits<size_t>::max();
    if (_characterLimit > 0) {
        size_t length = Length();
        // Compared before subtracting, as size_t would wrap below zero: under a limit of 5, a
        // length of 3 leaves room for 2 and a length of 7 leaves none.
        room = length >= static_cast<size_t>(_characterLimit)
            ? 0
            : static_cast<size_t>(_characterLimit) - length;
    }
    std::string clean = Clean(typed, room);
    // Input that is wholly rejected, or a full field, causes no notification.
    if (clean.empty())
        return;
    _text.insert(_caret, clean);
    MoveCaret(_caret + clean.size());
    NotifyChanged();
}

void InputField::OnTextInput(std::string_view text)
{
    if (CanEdit())
        Insert(text);
}

void InputField::OnEditKey(EditKey key)
{
    if (!CanEdit())
        return;
    switch (key) {
    case EditKey::Backspace:
        if (_caret > 0) {
            // Removes a whole character, not a byte: in "aé" with the caret at 3, from is 1 and
            // two bytes go.
            size_t from = PreviousCharacter(_text, _caret);
            _text.erase(from, _caret - from);
            MoveCaret(from);
            NotifyChanged();
        }
        break;
    case EditKey::Delete:
        if (_caret < _text.size()) {
            _text.erase(_caret, NextCharacter(_text, _caret) - _caret);
            // The offset stays the same, but the call restarts the blink and refreshes the label.
            MoveCaret(_caret);
            NotifyChanged();
        }
        break;
    case EditKey::Left:
        MoveCaret(PreviousCharacter(_text, _caret));
        break;
    case EditKey::Right:
        MoveCaret(NextCharacter(_text, _caret));
        break;
    // A caret at 0 skips the search, since _caret - 1 would wrap and make rfind scan the whole
    // text.
    case EditKey::Home: {
        // To the start of the line the caret is on.
        size_t newline = _caret == 0 ? std::string::npos : _text.rfind('\n', _caret - 1);
        // With "ab", newline, "cd" and the caret at 5, the newline is found at 2 and the caret
        // goes to 3. From 2, just before that newline, the search starts at 1, finds none and
        // gives 0.
        MoveCaret(newline == std::string::npos ? 0 : newline + 1);
        break;
    }
    case EditKey::End:
        // When no newline follows, find returns npos, the largest size_t, so the minimum is the
        // end of the text.
        MoveCaret(std::min(_text.find('\n', _caret), _text.size()));
        break;
    case EditKey::Enter:
        if (_lineType == InputLineType::MultiLineNewline) {
            Insert("\n");
        } else {
            // Submit listeners run before Unfocus, so they hear the value ahead of the end-edit
            // listeners.
            std::string value = _text;
            _onSubmit.Invoke(value);
            Unfocus();
        }
        break;
    }
}

// ============================================================================
// Display
// ============================================================================

void InputField::Refresh()
{
    Text* text = LiveText();
    if (text && text->GetText() != _text)
        text->SetText(_text);
    // The hint depends only on the value being empty, so it stays visible in a focused field until
    // something is typed.
    if (Text* hint = LivePlaceholder(); hint && hint->GetNode().ActiveSelf() != _text.empty())
        hint->GetNode().SetActive(_text.empty());
    // Last, because the caret is measured on the label, which must hold the new text by then.
    if (text)
        ScrollToCaret(*text);
}

void InputField::ScrollToCaret(Text& text)
{
    // Only text in a clipped area of its own scrolls: moving anything else would move
    // what the field's owner laid out.
    Node& textNode = text.GetNode();
    Node* area = textNode.Parent();
    if (!area || &textNode == &GetNode() || !area->GetComponent<Mask>())
        return;
    RectTransform& rect = textNode.Transform();
    Vector2 scroll;
    // Without the focus, scroll stays at zero and the text returns to its resting place.
    if (_focused) {
        Rect box = area->Transform().LocalRect();
        // The caret in the area, as it would stand without scrolling.
        CaretPlace caret = text.CaretAt(_caret);
        // The matrix includes the scroll already applied, so it is taken out again: a caret seen
        // at x 50 with a scroll of 30 rests at 80. Vertical scroll lifts the text, hence the
        // opposite sign.
        Vector2 top = rect.LocalMatrix().Apply(caret.top) + Vector2{_scroll.x, -_scroll.y};
        scroll = _scroll;
        // Leaves room for the caret's width at the right edge. With box.x at 0 and right at 100, a
        // caret resting at 130 needs a scroll of 30; moved to 10, it brings the scroll back to 10.
        float right = box.x + box.width - caretWidth;
        if (top.x - scroll.x > right)
            scroll.x = top.x - right;
        if (top.x - scroll.x < box.x)
            scroll.x = top.x - box.x;
        // No empty space after the text's end (or the caret, past trailing spaces) while
        // it scrolls sideways.
        float textRight
            = rect.LocalMatrix().Apply({rect.LocalRect().x + text.Block().size.x, 0}).x + _scroll.x;
        // After a deletion leaves the text ending at 120 with right at 100, a scroll of 30 is cut
        // to 20.
        scroll.x = std::min(scroll.x, std::max(0.0f, std::max(textRight, top.x) - right));
        float bottom = top.y - caret.height;
        if (bottom + scroll.y < box.y)
            scroll.y = box.y - bottom;
        // Checked after the bottom edge, so when a line is taller than the area its top is what
        // stays in view.
        if (top.y + scroll.y > box.y + box.height)
            scroll.y = box.y + box.height - top.y;
        scroll = {std::max(0.0f, scroll.x), std::max(0.0f, scroll.y)};
    }
    if (scroll == _scroll)
        return;
    // Shifts by the difference instead of setting a position, which keeps any offset the text
    // already had: a scroll going from 10 to 30 moves it 20 to the left.
    rect.SetAnchoredPosition(
        rect.AnchoredPosition() + Vector2{_scroll.x - scroll.x, scroll.y - _scroll.y});
    // Must match what was applied to the rectangle, since the next call subtracts it to find the
    // resting position.
    _scroll = scroll;
}

} // namespace vistrel
