// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/midi_style_control.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/pages/page_messages.h"
#include "framework/nubra/parameter_display.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "gui/views/view_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tovik {

// Shows one row per pad under a header row and lets the mouse edit each pad's MIDI mode, channel,
// drum-kit note and shifter mode. The controller owns these settings; only the modes are cached
// here, and the rest is read again at every draw. A click changes the controller and the cached
// mode, while messages from other senders reload the cache through refresh. Incoming notes set
// atomic activity levels, which draw shows and then lowers. Draw also moves the button brightness
// towards its target, and asks for another redraw while anything is still fading.
const char* const kPadShifterModeChanged = "kPadShifterModeChanged";

namespace {

// The values matter beyond naming: a mode times kFullLevel is the drum-kit button's target
// brightness, so they have to stay 0 and 1.
constexpr int32_t kChannelMode = 0;
constexpr int32_t kDrumKitMode = 1;
constexpr double kRowBody = 12.0;
// x ranges from the view's left edge.
constexpr double kShifterLeft = 0, kShifterRight = 34;
constexpr double kChannelLeft = 38, kChannelRight = 91;
// The two mode buttons have one fixed edge each, and the width comes from the off bitmap. At a
// width of 12 they span 96 to 108 and 186 to 198, and the pad name takes the room between them.
constexpr double kChannelButtonLeft = 96;
constexpr double kDrumKitButtonRight = 198;
constexpr double kNoteLeft = 204, kNoteRight = 245;
constexpr double kFontSize = 10.0;
constexpr int32_t kMenuStyle = 0x400;
constexpr int32_t kFillMenuColumns = 3;
// Share of the remaining gap covered by each redraw: a gap of 100 shrinks to 70, then 49, then
// 34.3.
constexpr float kFade = 0.3f;
// Added at each fade step so that a brightness running towards 0 does not sink into denormal
// floats, which can be slow to compute with.
constexpr float kDenormalOffset = 1e-19f;
constexpr float kActivityDecayPerStep = 1000.0f;
constexpr float kDecayFactor = 10.0f;
// The column a row's mode does not use: dimmer than the value colour, still readable.
constexpr CColor kUnusedColumn = EditorPalette::kDimAccent;
const CColor kHoverColour{54, 58, 88, 90};
const CColor kCrossColour{255, 90, 90, 180};
// Indexed by shifter mode. The shifter menu lists the names in this order too, so a menu position
// is the mode itself.
constexpr std::array<const char*, 4> kShifterNames = {"Off", "A", "B", "Both"};

// Scales the accent colour's alpha only. The percentage should stay within 0 to 100, because the
// result is cut to 8 bits.
CColor accent(int percent = 100) {
    return EditorPalette::accent(static_cast<uint8_t>(EditorPalette::kAccent.alpha * percent / 100));
}

// Draws a triangle pointing down at the cell's right end, 6 units wide; in a 12-unit cell it is 7
// high.
void drawMenuMark(CDrawContext* context, const CRect& cell, const CColor& colour) {
    const CPoint points[3] = {CPoint(cell.right - 6, cell.top + 2), CPoint(cell.right, cell.top + 2),
                              CPoint(cell.right - 3, cell.bottom - 3)};
    context->setFillColor(colour);
    context->drawPolygon(points, 3, CDrawContext::kDrawFilled, true, false);
}

// A missing bitmap or an alpha of 0 or less draws nothing. The clamp keeps the conversion to
// unsigned within range.
void drawImage(CDrawContext* context, CBitmap* bitmap, const CRect& where, float alpha) {
    if (bitmap == nullptr || alpha <= 0.0f)
        return;
    bitmap->drawAlphaBlend(context, where, CPoint(0, 0), unsigned(std::clamp(alpha, 0.0f, 255.0f)));
}

} // namespace

CMidiStyleControl::CMidiStyleControl(const CRect& size, CDrumPadController* controller, CBitmap* off, CBitmap* on,
                                     CBitmap* activity)
    : CView(size), m_controller(controller), m_off(off), m_on(on), m_activity(activity) {
    for (auto& level : m_channelActivity)
        level.store(0.0f, std::memory_order_relaxed);
    for (auto& level : m_noteActivity)
        level.store(0.0f, std::memory_order_relaxed);
    // Starts the decay clock now, so the first fade step is measured from construction.
    m_activityTime.store(viewTicks(), std::memory_order_relaxed);
    if (m_controller != nullptr) {
        // Set only with a controller present, so the destructor can use the controller without
        // another null check.
        m_registered = true;
        m_controller->addListener(this);
        m_controller->setMidiStyleControl(this);
    }
    readModes();
    // Starts each button at its final brightness; otherwise the first draws would fade the
    // drum-kit pads in.
    for (int32_t pad = 0; pad < kMaxPadCount; ++pad)
        m_brightness[std::size_t(pad)] = m_target[std::size_t(pad)];
    updateHeaderFlags();
    setDirty(true);
    // One menu serves every pop-up. It is not added as a child view, so this object holds its
    // reference and releases it itself.
    m_menu = new COptionMenu(CRect(0, 0, 1, 1), nullptr, 0, nullptr, nullptr, kMenuStyle);
}

// The copy takes over the state but neither listens to the controller nor becomes its style
// control; the original keeps that role.
CMidiStyleControl::CMidiStyleControl(const CMidiStyleControl& other)
    : CView(other), IDrumPadControllerListener(), m_controller(other.m_controller), m_off(other.m_off),
      m_on(other.m_on), m_activity(other.m_activity), m_hoveredRow(other.m_hoveredRow), m_modes(other.m_modes),
      m_brightness(other.m_brightness), m_target(other.m_target), m_noneDrumKit(other.m_noneDrumKit),
      m_allDrumKit(other.m_allDrumKit), m_menu(other.m_menu) {
    // Atomics cannot be copied as a whole array, so each level is loaded and stored singly.
    for (std::size_t i = 0; i < m_channelActivity.size(); ++i)
        m_channelActivity[i].store(other.m_channelActivity[i].load());
    for (std::size_t i = 0; i < m_noteActivity.size(); ++i)
        m_noteActivity[i].store(other.m_noteActivity[i].load());
    m_activityTime.store(other.m_activityTime.load());
    // Both objects share the menu, so the copy takes a reference of its own, which its destructor
    // gives back.
    if (m_menu != nullptr)
        m_menu->remember();
}

CMidiStyleControl::~CMidiStyleControl() {
    if (m_menu != nullptr)
        m_menu->release();
    // Only the registered object may clear the controller's pointer; a dying copy must not detach
    // the original.
    if (m_registered) {
        m_controller->setMidiStyleControl(nullptr);
        m_controller->removeListener(this);
    }
}

bool CMidiStyleControl::isTypeOf(const char* className) const {
    return nameIs(className, "CMidiStyleControl") || CView::isTypeOf(className);
}

// Wraps any number into the table, negative ones included: 5 gives "A", and -1 gives "Both".
const char* CMidiStyleControl::shifterName(int32_t mode) {
    return kShifterNames[std::size_t(((mode % 4) + 4) % 4)];
}

// --- Modes ---------------------------------------------------------------------------------

void CMidiStyleControl::readModes() {
    // Covers every slot, not just the pads in use, and sets the targets without touching the
    // current brightness. Without a controller all slots read as channel mode.
    for (int32_t pad = 0; pad < kMaxPadCount; ++pad) {
        const int32_t mode = m_controller != nullptr ? m_controller->getPadMidiMode(pad) : kChannelMode;
        // Any value other than drum-kit counts as channel mode, so the target is either 0 or
        // kFullLevel.
        m_modes[std::size_t(pad)] = mode == kDrumKitMode ? kDrumKitMode : kChannelMode;
        m_target[std::size_t(pad)] = m_modes[std::size_t(pad)] * kFullLevel;
    }
}

// With mixed modes both flags are false and neither header button lights. The flag for no drum-kit
// pads also decides whether channel 1 is reserved, so this must run after every change to the
// modes.
void CMidiStyleControl::updateHeaderFlags() {
    m_noneDrumKit = std::none_of(m_modes.begin(), m_modes.end(), [](int32_t m) { return m == kDrumKitMode; });
    m_allDrumKit = std::all_of(m_modes.begin(), m_modes.end(), [](int32_t m) { return m == kDrumKitMode; });
}

void CMidiStyleControl::refresh() {
    readModes();
    // Changes from outside show at once; only clicks in this view fade.
    m_brightness = m_target;
    updateHeaderFlags();
    setDirty(true);
}

int CMidiStyleControl::notify(CBaseObject* sender, const char* message) {
    // Messages sent by this control are skipped: its cache is already up to date, and a refresh
    // would cut the button's fade short.
    if (sender != this &&
        (isMessage(message, kNotifyPadMidiChannelChanged) || isMessage(message, kNotifyPadMidiModeChanged) ||
         isMessage(message, kNotifyPadMidiNoteChanged)))
        refresh();
    return 0;
}

void CMidiStyleControl::padNameChanged(int) {
    setDirty(true);
}

// Changes the target but not the brightness, so the following draws fade between the two buttons.
// The caller updates the header flags and asks for the redraw.
void CMidiStyleControl::setPadMode(int32_t pad, int32_t mode) {
    if (m_controller == nullptr)
        return;
    m_controller->setRecordUndo(true);
    m_controller->setPadMidiMode(pad, mode);
    m_modes[std::size_t(pad)] = mode;
    m_target[std::size_t(pad)] = mode * kFullLevel;
}

void CMidiStyleControl::setAllModes(int32_t mode) {
    if (m_controller == nullptr)
        return;
    m_controller->setRecordUndo(true);
    m_controller->setAllPadsMidiMode(mode);
    // The controller has changed all pads in one call; this loop only brings the cache in line,
    // for the pads that exist.
    for (int32_t pad = 0; pad < kMaxPadCount && pad < m_controller->getPadCount(); ++pad) {
        m_modes[std::size_t(pad)] = mode;
        m_target[std::size_t(pad)] = mode * kFullLevel;
    }
    sendToFrame(kNotifyPadMidiChannelChanged);
}

// Names this control as the sender, which is what lets notify recognise its own messages. Outside
// a frame nothing is sent.
void CMidiStyleControl::sendToFrame(const char* message) {
    if (CFrame* frame = getFrame())
        frame->notify(this, message);
}

// --- Activity ------------------------------------------------------------------------------

void CMidiStyleControl::showActivity(int32_t channel, int32_t note) {
    // A channel out of range drops the whole call, while a note out of range still lights its
    // channel. Only atomics are written here, and the redraw is merely requested.
    if (channel < 0 || channel >= kChannels)
        return;
    // Restarts the decay clock, so the next step is not measured from an older redraw and does not
    // swallow the new note.
    m_activityTime.store(viewTicks(), std::memory_order_relaxed);
    m_channelActivity[std::size_t(channel)].store(kFullLevel, std::memory_order_relaxed);
    // Drum-kit pads answer to channel 0, shown as "Ch 1", so only its notes are kept one by one.
    // Note 60 on channel 3 lights channel 3 and no note.
    if (channel == 0 && note >= 0 && note < kNotes)
        m_noteActivity[std::size_t(note)].store(kFullLevel, std::memory_order_relaxed);
    m_redraw.request();
}

float CMidiStyleControl::getChannelActivity(int32_t channel) const {
    return channel >= 0 && channel < kChannels ? m_channelActivity[std::size_t(channel)].load() : 0.0f;
}

// Gives 0 for a note outside the table, so draw can pass on the pad's note unchecked.
float CMidiStyleControl::getNoteActivity(int32_t note) const {
    return note >= 0 && note < kNotes ? m_noteActivity[std::size_t(note)].load() : 0.0f;
}

// Called once at the end of each draw. One step size is worked out from the time stamp and taken
// off every channel and note level.
void CMidiStyleControl::decayActivity() {
    uint32_t tick = m_activityTime.load(std::memory_order_relaxed);
    const float e = animationStepScaled(tick, kDecayFactor);
    m_activityTime.store(viewTicks(), std::memory_order_relaxed);
    // The minimum of 1 makes each level reach exactly 0, which is what ends the redraws. With e at
    // 0.02 the step is 20, and a level of 30 goes to 10 and then to 0.
    const float step = std::max(1.0f, kActivityDecayPerStep * e);
    const auto fade = [step](std::atomic<float>& level) {
        float value = level.load(std::memory_order_relaxed);
        // A new note between the load and the store wins: it is stored only if still unchanged.
        level.compare_exchange_strong(value, std::max(0.0f, value - step), std::memory_order_relaxed);
    };
    for (auto& level : m_channelActivity)
        fade(level);
    for (auto& level : m_noteActivity)
        fade(level);
}

// --- Geometry ------------------------------------------------------------------------------

double CMidiStyleControl::buttonWidth() const {
    return m_off != nullptr ? m_off->getWidth() : 12.0;
}

double CMidiStyleControl::buttonHeight() const {
    return m_off != nullptr ? m_off->getHeight() : 10.0;
}

// Like the other cell methods, gives a rectangle that already includes the view's position; row -1
// is the header.
CRect CMidiStyleControl::shifterCell(int32_t row) const {
    const double y = rowTop(row);
    return CRect(m_size.left + kShifterLeft, y, m_size.left + kShifterRight, y + kRowBody);
}

CRect CMidiStyleControl::channelCell(int32_t row) const {
    const double y = rowTop(row);
    return CRect(m_size.left + kChannelLeft, y, m_size.left + kChannelRight, y + kRowBody);
}

// Starts one unit below the row's top, so a button 10 high leaves one unit free above and below in
// a 12-unit row.
CRect CMidiStyleControl::channelButton(int32_t row) const {
    const double y = rowTop(row);
    return CRect(m_size.left + kChannelButtonLeft, y + 1, m_size.left + kChannelButtonLeft + buttonWidth(),
                 y + 1 + buttonHeight());
}

CRect CMidiStyleControl::drumKitButton(int32_t row) const {
    const double y = rowTop(row);
    return CRect(m_size.left + kDrumKitButtonRight - buttonWidth(), y + 1, m_size.left + kDrumKitButtonRight,
                 y + 1 + buttonHeight());
}

CRect CMidiStyleControl::noteCell(int32_t row) const {
    const double y = rowTop(row);
    return CRect(m_size.left + kNoteLeft, y, m_size.left + kNoteRight, y + kRowBody);
}

// Fills the space between the two buttons: with buttons 12 wide it runs from 109 to 186, and wider
// bitmaps narrow it from both sides.
CRect CMidiStyleControl::nameCell(int32_t row) const {
    const double y = rowTop(row);
    return CRect(m_size.left + kChannelButtonLeft + 1 + buttonWidth(), y,
                 m_size.left + kDrumKitButtonRight - buttonWidth(), y + kRowBody);
}

// --- Drawing -------------------------------------------------------------------------------

void CMidiStyleControl::draw(CDrawContext* context) {
    double size = kFontSize;
    int style = CFontDesc::kRegular;
    context->setFont(editorFontDesc(), size, style);

    // The off images are the base, and a lit image goes over them.
    drawImage(context, m_off, channelButton(-1), kFullLevel);
    drawImage(context, m_off, drumKitButton(-1), kFullLevel);
    if (m_noneDrumKit)
        drawImage(context, m_on, channelButton(-1), kFullLevel);
    if (m_allDrumKit)
        drawImage(context, m_on, drumKitButton(-1), kFullLevel);

    // Without a controller the count is 0, so the loop below can use the controller unchecked. The
    // upper limit keeps rows inside the cached arrays.
    const int32_t pads = m_controller != nullptr ? std::min(kMaxPadCount, m_controller->getPadCount()) : 0;
    bool animating = false;
    for (int32_t row = 0; row < pads; ++row) {
        const bool drumKit = m_modes[std::size_t(row)] == kDrumKitMode;
        // Drawn first, so that the row's texts and buttons lie over the highlight.
        if (row == m_hoveredRow) {
            context->setFillColor(kHoverColour);
            context->drawRect(CRect(m_size.left, rowTop(row), m_size.right, rowTop(row) + kRowBody),
                              CDrawContext::kDrawFilled);
        }
        const CRect shifter = shifterCell(row);
        context->setFontColor(accent());
        context->drawString(shifterName(m_controller->getPadShifterMode(row)), shifter, true,
                            CDrawContext::kCenterText);
        drawMenuMark(context, shifter, accent());

        const CRect channel = channelCell(row);
        // Wraps into 0 to 15, also for negative numbers: 16 becomes 0 and -1 becomes 15. The text
        // shows the channel counted from 1.
        const int32_t assigned = ((m_controller->getPadAssignedMidiChannel(row) % 16) + 16) % 16;
        char text[32];
        std::snprintf(text, sizeof text, "Ch %i", int(assigned + 1));
        const CColor channelColour = drumKit ? kUnusedColumn : accent();
        context->setFontColor(channelColour);
        context->drawString(text, channel, true, CDrawContext::kCenterText);
        drawMenuMark(context, channel, channelColour);
        if (assigned == 0 && !drumKit && !m_noneDrumKit) {
            // Channel 1 belongs to the drum-kit pads while any pad is in drum-kit mode.
            context->setLineWidth(2.0);
            context->setFrameColor(kCrossColour);
            context->drawLine(channel.left, channel.top, channel.right, channel.bottom);
            context->drawLine(channel.left, channel.bottom, channel.right, channel.top);
            context->setLineWidth(1.0);
        }

        // The two buttons cross-fade: the drum-kit button gets this brightness and the channel
        // button the rest of kFullLevel.
        const float brightness = m_brightness[std::size_t(row)];
        drawImage(context, m_off, channelButton(row), kFullLevel);
        if (brightness < kFullLevel)
            drawImage(context, m_on, channelButton(row), kFullLevel - brightness);
        drawImage(context, m_off, drumKitButton(row), kFullLevel);
        if (brightness > 0.0f)
            drawImage(context, m_on, drumKitButton(row), brightness);

        const int32_t note = m_controller->getPadDrumKitNote(row);
        if (drumKit) {
            const float level = getNoteActivity(note);
            if (level > 0.0f)
                drawImage(context, m_activity, drumKitButton(row), level);
        } else {
            // Notes on channel 1 do not light a crossed-out pad, by the same condition as the
            // cross above.
            const float level = getChannelActivity(assigned);
            if (level > 0.0f && !(assigned == 0 && !m_noneDrumKit))
                drawImage(context, m_activity, channelButton(row), level);
        }

        context->setFontColor(accent());
        // The name leans towards the button of the pad's mode: right for drum-kit, left for
        // channel.
        context->drawString(m_controller->getPadName(row), nameCell(row), true,
                            drumKit ? CDrawContext::kRightText : CDrawContext::kLeftText);
        char noteName[16] = {};
        Nubra::getMidiNoteName(note, noteName, int32_t(sizeof noteName));
        const CColor noteColour = drumKit ? accent() : kUnusedColumn;
        context->setFontColor(noteColour);
        const CRect noteRect = noteCell(row);
        context->drawString(noteName, noteRect, true, CDrawContext::kCenterText);
        drawMenuMark(context, noteRect, noteColour);

        const float target = m_target[std::size_t(row)];
        // The new value counts from the next redraw. From 0 towards a target of 200 it goes to 60,
        // then 102.
        m_brightness[std::size_t(row)] =
            std::clamp(brightness + kDenormalOffset - (brightness - target) * kFade, 0.0f, kFullLevel);
        // A gap of 1 or less counts as arrived; since each step covers only part of the gap,
        // waiting for equality would prolong the redraws.
        animating = animating || std::fabs(m_brightness[std::size_t(row)] - target) > 1.0f;
    }
    // Levels drawn above 0 need one more redraw once they have faded out.
    for (const auto& level : m_channelActivity)
        animating = animating || level.load(std::memory_order_relaxed) > 0.0f;
    for (const auto& level : m_noteActivity)
        animating = animating || level.load(std::memory_order_relaxed) > 0.0f;
    // Comes after the drawing and the check above, so a note that arrived before this draw is
    // shown at its full level.
    decayActivity();
    // The fades run on the frame's redraws.
    setDirty(animating);
}

// --- Mouse ---------------------------------------------------------------------------------

void CMidiStyleControl::popupAt(const CPoint& where, std::function<void(int32_t)> onChosen) {
    CFrame* frame = getFrame();
    if (frame == nullptr || m_menu == nullptr)
        return;
    // localToFrame changes the point in place, so it works on a copy and leaves the caller's point
    // alone.
    CPoint origin = where;
    if (CView* parent = getParentView())
        parent->localToFrame(origin);
    // The menu has no place in the view tree, so it borrows the frame while open and gives it back
    // in the callback.
    m_menu->setFrame(frame);
    m_menu->setViewSize(CRect(origin.x, origin.y, origin.x + 1, origin.y + 1), false);
    // The host's loop runs on while the menu is open; the choice comes when it closes.
    m_menu->showPopup([this, onChosen = std::move(onChosen)](bool chosen) {
        m_menu->setFrame(nullptr);
        int32_t position = -1;
        // A cancelled menu or a missing result leaves the pad as it was; the redraw below happens
        // either way.
        if (chosen && m_menu->getLastResult(position) != nullptr && position >= 0)
            onChosen(position);
        setDirty(true);
    });
}

int CMidiStyleControl::onMouseDown(CPoint& where, const int& buttons) {
    if (m_controller == nullptr)
        return kMouseEventHandled;
    const double x = where.x - m_size.left;
    const double y = where.y - m_size.top;
    const bool left = (buttons & kLButton) != 0;
    // The button tests look at x only, so a click counts over the full height of the row.
    const bool inChannelButton = x >= kChannelButtonLeft && x < kChannelButtonLeft + buttonWidth();
    const bool inDrumKitButton = x >= kDrumKitButtonRight - buttonWidth() && x < kDrumKitButtonRight;
    if (left && y < kRowHeight) {
        if (inChannelButton)
            setAllModes(kChannelMode);
        else if (inDrumKitButton)
            setAllModes(kDrumKitMode);
        // The flags depend on the modes just set, so they are worked out again before the redraw.
        updateHeaderFlags();
        setDirty(true);
        return kMouseEventHandled;
    }
    // The header takes the first row height: a click 2.5 row heights down gives 1.5, cut to row 1,
    // the second pad.
    const int32_t row = int32_t(std::trunc((y - kRowHeight) / kRowHeight));
    // Clicks below the last pad end here, so the row is a valid index from this point on.
    if (row < 0 || row >= std::min(kMaxPadCount, m_controller->getPadCount()))
        return kMouseEventHandled;
    const bool drumKit = m_modes[std::size_t(row)] == kDrumKitMode;
    const bool inShifter = x >= kShifterLeft && x < kShifterRight;
    const bool inChannel = x >= kChannelLeft && x < kChannelRight;
    const bool inNote = x >= kNoteLeft && x < kNoteRight;
    if (left) {
        if (inChannelButton || inDrumKitButton) {
            setPadMode(row, inChannelButton ? kChannelMode : kDrumKitMode);
            sendToFrame(kNotifyPadMidiChannelChanged);
        } else if (inShifter) {
            // The shared menu still holds the entries of its last use, so each pop-up empties it
            // first.
            m_menu->removeAllItems();
            m_menu->setItemsPerColumn(16);
            for (const char* name : kShifterNames)
                m_menu->addEntry(name);
            const int32_t current = ((m_controller->getPadShifterMode(row) % 4) + 4) % 4;
            m_menu->checkOnly(current);
            m_menu->selectItem(current);
            // The row is captured by value, because the choice arrives after this call may have
            // returned.
            popupAt(where, [this, row](int32_t chosen) {
                m_controller->setPadShifterMode(row, chosen);
                sendToFrame(kPadShifterModeChanged);
            });
            setDirty(true);
            return kMouseEventHandledNoTracking;
        } else if (inChannel) {
            // In drum-kit mode the channel has no effect, so its cell opens no menu.
            if (drumKit)
                return kMouseEventHandledNoTracking;
            m_menu->removeAllItems();
            m_menu->setItemsPerColumn(16);
            char text[32];
            for (int32_t channel = 0; channel < kChannels; ++channel) {
                // Channel 1 stays in the list but cannot be chosen while any pad is in drum-kit
                // mode. Leaving it out would shift the positions, which are used directly as
                // channel numbers.
                const bool reserved = channel == 0 && !m_noneDrumKit;
                std::snprintf(text, sizeof text, reserved ? "Ch %i (DrumKit)" : "Ch %i", int(channel + 1));
                CMenuItem* item = m_menu->addEntry(text);
                if (reserved && item != nullptr)
                    item->setEnabled(false);
            }
            // Checks the pad's own channel setting, not the assigned channel that draw prints, and
            // limits it to a position the menu has.
            const int32_t current = std::clamp(m_controller->getPadMidiChannel(row), 0, kChannels - 1);
            m_menu->checkOnly(current);
            m_menu->selectItem(current);
            popupAt(where, [this, row](int32_t chosen) {
                m_controller->setRecordUndo(true);
                m_controller->setPadMidiChannel(row, chosen);
                m_controller->notifyPadChanged();
                sendToFrame(kNotifyPadMidiChannelChanged);
            });
            setDirty(true);
            return kMouseEventHandledNoTracking;
        } else if (inNote) {
            if (!drumKit)
                return kMouseEventHandledNoTracking;
            m_menu->removeAllItems();
            m_menu->setItemsPerColumn(12);
            char name[16];
            for (int32_t note = kLowestMenuNote; note <= kHighestMenuNote; ++note) {
                Nubra::getMidiNoteName(note, name, int32_t(sizeof name));
                m_menu->addEntry(name);
            }
            // Menu positions count from the lowest note offered; the callback adds that note back.
            // A pad note outside the menu leaves nothing checked.
            const int32_t current = m_controller->getPadDrumKitNote(row) - kLowestMenuNote;
            if (current >= 0 && current <= kHighestMenuNote - kLowestMenuNote) {
                m_menu->checkOnly(current);
                m_menu->selectItem(current);
            }
            popupAt(where, [this, row](int32_t chosen) {
                m_controller->setRecordUndo(true);
                m_controller->setPadDrumKitNote(row, kLowestMenuNote + chosen);
            });
            setDirty(true);
            return kMouseEventHandledNoTracking;
        }
        updateHeaderFlags();
        setDirty(true);
        return kMouseEventHandled;
    }
    // The right button on the note cell of a drum-kit pad offers the two fill modes; the chosen
    // position, 0 or 1, is passed on as the mode.
    if ((buttons & kRButton) != 0 && inNote && drumKit) {
        m_menu->removeAllItems();
        m_menu->setItemsPerColumn(kFillMenuColumns);
        m_menu->addEntry("fill each note");
        m_menu->addEntry("fill each white");
        popupAt(where, [this, row](int32_t chosen) {
            m_controller->setRecordUndo(true);
            m_controller->fillDrumKitNotes(row, chosen);
        });
        setDirty(true);
        return kMouseEventHandledNoTracking;
    }
    return kMouseEventHandled;
}

int CMidiStyleControl::onMouseMoved(CPoint& where, const int&) {
    const double y = where.y - m_size.top;
    if (y < kRowHeight) {
        if (m_hoveredRow != -1)
            setDirty(true);
        m_hoveredRow = -1;
        return kMouseEventNotHandled;
    }
    const int32_t row = int32_t(std::trunc((y - kRowHeight) / kRowHeight));
    // The row may lie below the last pad; draw then finds no match and highlights nothing. The
    // comparison avoids a redraw for moves within one row.
    if (row != m_hoveredRow && m_size.pointInside(where)) {
        m_hoveredRow = row;
        setDirty(true);
    }
    return kMouseEventNotHandled;
}

int CMidiStyleControl::onMouseUp(CPoint&, const int&) {
    return kMouseEventHandled;
}

int CMidiStyleControl::onMouseExited(CPoint&, const int&) {
    m_hoveredRow = -1;
    setDirty(true);
    return kMouseEventHandled;
}

} // namespace Tovik
