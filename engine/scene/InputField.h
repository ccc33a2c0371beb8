#pragma once
// A text entry field. A click focuses it and puts the caret where it landed; typed text
// (the platform's text input, routed through the event system's focus) goes in at the
// caret; backspace, delete, the arrows, home and end edit and move; enter submits (or
// starts a new line in a multi-line field). It keeps to a character limit, shows a
// placeholder while empty, blinks its caret while focused, and scrolls its text so the
// caret stays in view. The text is shown by a Text label the field is given, always as
// plain text: a '<' the player types is shown as typed. Lengths and the caret count
// characters (Unicode code points).
//
//     InputField& field = InputField::Create(node, style, "Tell us what happened");
//     field.SetCharacterLimit(600);
//     Subscription s = field.OnValueChanged().Subscribe([](const std::string& text) { ... });

#include "engine/core/CallbackList.h"
#include "engine/core/Color.h"
#include "engine/render/TextStyle.h"
#include "engine/render/Theme.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

#include <string>

namespace vistrel {

class Text;

enum class InputLineType {
    SingleLine, // one line that scrolls sideways; enter submits
    MultiLineSubmit, // wraps into lines; enter submits
    MultiLineNewline, // wraps into lines; enter starts a new line
};

class InputField : public Component {
public:
    // `text` shows the value (usually on a child node that fills a clipped text area);
    // `placeholder`, if any, shows while the value is empty.
    InputField(Node& node, Text& text, Text* placeholder = nullptr);
    ~InputField() override;

    // The usual field on `node` (whose rectangle is the field; give it an Image for a
    // background): a text area inset by `padding` that clips what it holds, with the
    // placeholder (in the muted text colour) and the text inside.
    static InputField& Create(
        Node& node, const TextStyle& style, std::string placeholder = {}, float padding = 20);

    // --- Value ---
    const std::string& GetText() const { return _text; }
    // Cut to the character limit (and to one line for a single-line field); raises
    // OnValueChanged when the text differs. The caret goes to the end.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    // Characters in the text.
    size_t Length() const;
    // At most this many characters; 0 means no limit. A lower limit cuts the text.
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);
    InputLineType LineType() const { return _lineType; }
    void SetLineType(InputLineType type);

    bool Interactable() const { return _interactable; }
    // A field that stops being interactable loses the focus.
    void SetInteractable(bool interactable);

    // --- Focus and caret ---
    bool IsFocused() const;
    // Takes the keyboard focus (the caret goes to the end) or gives it up.
    void Focus();
    void Unfocus();
    // The caret, in characters from the start.
    size_t CaretPosition() const;
    void SetCaretPosition(size_t characters);
    // Whether the caret shows this frame (focused, and in the visible half of a blink).
    bool CaretVisible() const;

    Text& TextComponent() const { return _textComponent; }
    Text* Placeholder() const { return _placeholder; }

    Color caretColor = Palette::TextDark;
    float caretWidth = 3; // canvas units; never thinner than one pixel
    double caretBlinkSeconds = 0.5; // shown, then hidden, this long each; 0: steady

    // --- Notifications ---
    // Every change of the text, with the new text.
    CallbackList<const std::string&>& OnValueChanged() { return _onValueChanged; }
    // Enter pressed in a field that submits; the field gives up the focus after it.
    CallbackList<const std::string&>& OnSubmit() { return _onSubmit; }
    // The focus went away (submitted, a press elsewhere, deactivated).
    CallbackList<const std::string&>& OnEndEdit() { return _onEndEdit; }

    bool IsRaycastTarget() const override { return true; }
    uint32_t PointerHandlers() const override { return HandlesPointerDown | HandlesPointerClick; }
    void OnPointerDown(PointerEvent&) override { }
    void OnPointerClick(PointerEvent& event) override;
    void OnTextInput(std::string_view text) override;
    void OnEditKey(EditKey key) override;
    void OnFocusChanged(bool focused) override;

protected:
    void OnUpdate() override { Refresh(); }
    void OnDisabled() override;

private:
    friend class InputFieldCaret;
    bool CanEdit() const;
    // The text without what the field does not take (control characters, broken UTF-8,
    // line breaks on one line), cut to `room` characters.
    std::string Clean(std::string_view text, size_t room) const;
    void Replace(std::string text, bool notify);
    void Insert(std::string_view typed);
    void MoveCaret(size_t byteOffset);
    // Shows the text, the placeholder and the caret where they belong now.
    void Refresh();
    void ScrollToCaret(Text& text);
    void NotifyChanged();

    // The labels live on other nodes, usually children, which may be freed first (a
    // node frees its children before its own components): they are used only while
    // their nodes are.
    Text* LiveText() const { return _textNode ? &_textComponent : nullptr; }
    Text* LivePlaceholder() const { return _placeholderNode ? _placeholder : nullptr; }

    Text& _textComponent;
    Text* _placeholder;
    NodeRef _textNode;
    NodeRef _placeholderNode;
    std::string _text;
    size_t _caret = 0; // bytes into _text, at a character boundary
    int _characterLimit = 0;
    InputLineType _lineType = InputLineType::SingleLine;
    bool _interactable = true;
    bool _focused = false;
    double _blinkStart = 0;
    Vector2 _scroll; // how far the text is moved to keep the caret in view

    CallbackList<const std::string&> _onValueChanged;
    CallbackList<const std::string&> _onSubmit;
    CallbackList<const std::string&> _onEndEdit;
};

} // namespace vistrel
