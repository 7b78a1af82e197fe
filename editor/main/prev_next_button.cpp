// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/prev_next_button.h"

#include "editor/main/prev_next_handler.h"
#include "gui/views/frame.h"

namespace {

// Ties the tags of the global previous, next and random buttons to hint texts; the button looks
// its own tag up on a mouse move and hands the text to the frame.
struct TagHint {
    int32_t tag;
    const char* hint;
};

constexpr TagHint kHints[] = {
    {CGlobalPrevNextHandler::kTagPrevious, "Previous Sample For All Pads"},
    {CGlobalPrevNextHandler::kTagNext, "Next Sample For All Pads"},
    {CGlobalPrevNextHandler::kTagRandom, "Random Sample For All Pads"},
};

} // namespace

CPrevNextHandlerButton::CPrevNextHandlerButton(const Tovik::CRect& size, CControlListener* listener, int32_t tag,
                                               Tovik::CBitmap* bitmap, int32_t stateHeight, bool fade, float fadeSpeed)
    : Tovik_ActionButton(size, listener, tag, bitmap, stateHeight, fade, fadeSpeed) {}

const char* CPrevNextHandlerButton::hintForTag(int32_t tag) {
    for (const TagHint& entry : kHints)
        if (entry.tag == tag)
            return entry.hint;
    return nullptr;
}

int CPrevNextHandlerButton::onMouseMoved(Tovik::CPoint& where, const int& buttons) {
    // The base class handles the move first, and its result goes back to the caller whether or not
    // a hint is shown.
    const int result = Tovik_ActionButton::onMouseMoved(where, buttons);
    // Without a frame, or with a tag missing from kHints, the move passes without a hint.
    if (Tovik::CFrame* frame = getFrame())
        if (const char* hint = hintForTag(getTag()))
            frame->showHintText(hint);
    return result;
}
