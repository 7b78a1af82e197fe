// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/midi_keys.h"

#include "editor/main/drum_pad_controller.h"
#include "gui/drawing/bitmap.h"

#include <cmath>

namespace Tovik {

namespace {

// Draws a piano keyboard that shows the notes sounding on the selected pad's channel and plays
// notes with the mouse. Note events write a table of atomic flags and request a redraw; drawing
// and mouse handling first copy the shown channel's flags into each key's down flag. A mouse
// handler then takes a snapshot, changes the down flags, and sends the difference as note-offs and
// note-ons. The down flags are therefore a working copy, reloaded from the table each time. Key
// rectangles come from layoutKeys, while refresh decides which keys look enabled for the pad.
constexpr double kFirstWhiteX = 4.0;
constexpr double kFirstBlackX = 18.0;
constexpr double kWhiteWidth = 22.0;
// The keys stand in the page's well, under the wheels: 85 units tall, a little less than their
// picture's cells of 88.
constexpr double kWhiteHeight = 85.0;
constexpr double kBlackWidth = 15.0;
constexpr double kBlackHeight = 54.0;
constexpr double kWhiteColumn = 0.0;
constexpr double kBlackColumn = 4.0;
constexpr int32_t kClosingCell = 12;
// Per note class: the distance to the next key of the same colour.
constexpr std::array<double, 12> kAdvance = {23, 27, 23, 42, 23, 23, 25, 23, 25, 23, 42, 23};
constexpr int32_t kDrumKitMode = 1;

// All four edges count as inside. White keys are 22 wide and 23 apart, so the first spans 4 to 26
// and the next starts at 27; two white keys never share a point.
bool inside(const CRect& r, const CPoint& p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

void CMidiKeys::CInfo::create() {
    view = new CMidiKeys(*this);
}

bool CMidiKeys::isBlackKey(int32_t note) {
    // The remainder of a negative number is negative in C++, so 12 is added and the remainder
    // taken again: -2 becomes 10, a black key.
    switch (((note % 12) + 12) % 12) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

CMidiKeys::CMidiKeys(const CInfo& info)
    : CControl(info), m_controller(info.controller), m_bitmaps(info.bitmaps), m_keyCount(info.keyCount),
      m_firstNote(info.firstNote) {
    // Takes a reference on each picture, given back by the release in the destructor.
    for (CBitmap* bitmap : m_bitmaps)
        if (bitmap != nullptr)
            bitmap->remember();
    if (m_bitmaps[kNormal] != nullptr)
        m_cellHeight = std::floor(m_bitmaps[kNormal]->getHeight() / kStripCells);
    for (auto& flag : m_sounding)
        flag.store(0, std::memory_order_relaxed);
    // White keys advance 7 x 23 = 161 units per octave, and black keys 27 + 42 + 25 + 25 + 42 =
    // 161 as well. The two runs in layoutKeys therefore stay aligned over any number of octaves; a
    // change to one colour's distances has to keep that sum.
    m_advance = kAdvance;
    layoutKeys();
    if (m_controller != nullptr) {
        m_controller->setMidiKeys(this);
        m_controller->addListener(this);
        // Marks this object as the one the controller knows, so that only its destructor
        // unregisters.
        m_registered = true;
    }
}

// The copy takes its own bitmap references but does not register with the controller, and
// m_registered is left out of the copied members. The original stays the keyboard that the
// controller talks to.
CMidiKeys::CMidiKeys(const CMidiKeys& other)
    : CControl(other), IDrumPadControllerListener(), m_controller(other.m_controller), m_bitmaps(other.m_bitmaps),
      m_keyCount(other.m_keyCount), m_firstNote(other.m_firstNote), m_cellHeight(other.m_cellHeight),
      m_sourceOffset(other.m_sourceOffset), m_advance(other.m_advance), m_keys(other.m_keys),
      m_shownChannel(other.m_shownChannel), m_drumKit(other.m_drumKit), m_dragging(other.m_dragging) {
    for (CBitmap* bitmap : m_bitmaps)
        if (bitmap != nullptr)
            bitmap->remember();
    // Atomics cannot be copied as a whole, so the flags are carried over one at a time.
    for (std::size_t i = 0; i < m_sounding.size(); ++i)
        m_sounding[i].store(other.m_sounding[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
}

CMidiKeys::~CMidiKeys() {
    if (m_registered) {
        m_controller->setMidiKeys(nullptr);
        m_controller->removeListener(this);
    }
    for (CBitmap* bitmap : m_bitmaps)
        if (bitmap != nullptr)
            bitmap->release();
}

bool CMidiKeys::isTypeOf(const char* className) const {
    return nameIs(className, "CMidiKeys") || CControl::isTypeOf(className);
}

// Walks the keys from left to right with a separate x position for each colour; a key moves only
// the position of its own colour.
void CMidiKeys::layoutKeys() {
    double white = kFirstWhiteX;
    double black = kFirstBlackX;
    for (int32_t i = 0; i < m_keyCount; ++i) {
        const int32_t note = m_firstNote + i;
        if (note < 0 || note >= kKeyRecords)
            continue;
        const int32_t k = note % 12;
        KeyRecord& key = m_keys[static_cast<std::size_t>(note)];
        key.imageRow = m_cellHeight * k + m_sourceOffset[static_cast<std::size_t>(k)];
        // A C or F at the right end has no black key after it, so it takes the extra cell behind
        // the twelve note cells. With cells 88 high, that is row 12 x 88 = 1056.
        if (i == m_keyCount - 1 && (k == 0 || k == 5))
            key.imageRow = m_cellHeight * kClosingCell;
        double x = 0.0, width = 0.0, height = 0.0;
        if (isBlackKey(note)) {
            x = std::trunc(black);
            black += m_advance[static_cast<std::size_t>(k)];
            width = kBlackWidth;
            height = kBlackHeight;
            key.imageColumn = kBlackColumn;
        } else {
            x = white;
            white += m_advance[static_cast<std::size_t>(k)];
            width = kWhiteWidth;
            height = kWhiteHeight;
            key.imageColumn = kWhiteColumn;
        }
        // The rectangles include the control's own position, so they hold only while m_size stays
        // as it was at layout.
        key.rect = CRect(m_size.left + x, m_size.top, m_size.left + x + width, m_size.top + height);
    }
}

// --- The sounding-note table ---------------------------------------------------------------

void CMidiKeys::setNoteActive(int32_t channel, int32_t note) {
    // Out-of-range channels and notes are dropped here, since the flat index below would otherwise
    // reach another channel's flags or leave the table.
    if (channel < 0 || channel >= kChannels || note < 0 || note >= kNotes)
        return;
    // Relaxed order is enough: each flag stands alone and no other data is published through it.
    m_sounding[static_cast<std::size_t>(channel * kNotes + note)].store(1, std::memory_order_relaxed);
    m_redraw.request();
}

void CMidiKeys::setNoteInactive(int32_t channel, int32_t note) {
    if (channel < 0 || channel >= kChannels || note < 0 || note >= kNotes)
        return;
    m_sounding[static_cast<std::size_t>(channel * kNotes + note)].store(0, std::memory_order_relaxed);
    m_redraw.request();
}

void CMidiKeys::clearAllNotes() {
    for (auto& flag : m_sounding)
        flag.store(0, std::memory_order_relaxed);
    // A state load may clear the keys off the interface thread.
    m_redraw.request();
}

bool CMidiKeys::isSounding(int32_t channel, int32_t note) const {
    if (channel < 0 || channel >= kChannels || note < 0 || note >= kNotes)
        return false;
    return m_sounding[static_cast<std::size_t>(channel * kNotes + note)].load(std::memory_order_relaxed) != 0;
}

// --- The selected pad ----------------------------------------------------------------------

void CMidiKeys::padChanged(int) {
    refresh();
}

void CMidiKeys::refresh() {
    if (m_controller == nullptr)
        return;
    const int32_t current = m_controller->getCurrentPad();
    m_drumKit = m_controller->getPadMidiMode(current) == kDrumKitMode;
    m_shownChannel = m_controller->getPadMidiChannel(current);
    // A channel outside the table falls back to channel 0, which keeps m_shownChannel usable as an
    // index.
    if (m_shownChannel < 0 || m_shownChannel >= kChannels)
        m_shownChannel = 0;
    // In drum kit mode all keys are disabled first, and then the notes of the pads in that mode
    // are enabled again. With two such pads on notes 36 and 38, only those two keys keep the
    // normal picture. Outside that mode all keys are enabled.
    for (int32_t note = 0; note < kNotes; ++note)
        m_keys[static_cast<std::size_t>(note)].enabled = !m_drumKit;
    if (m_drumKit) {
        for (int32_t pad = 0; pad < m_controller->getPadCount(); ++pad) {
            if (m_controller->getPadMidiMode(pad) != kDrumKitMode)
                continue;
            const int32_t note = m_controller->getPadDrumKitNote(pad);
            // Note 0 enables no key.
            if (note >= 1 && note < kNotes)
                m_keys[static_cast<std::size_t>(note)].enabled = true;
        }
    }
    setDirty(true);
}

// --- Drawing -------------------------------------------------------------------------------

CBitmap* CMidiKeys::imageFor(int32_t note) const {
    const KeyRecord& key = m_keys[static_cast<std::size_t>(note)];
    // The grey pictures must stand in the same order as the normal ones, kNormalGrey places
    // further on, because this offset is added to all three kinds.
    const int grey = key.enabled ? 0 : kNormalGrey;
    if (!key.down)
        return m_bitmaps[static_cast<std::size_t>(kNormal + grey)];
    // The nearest white key below, when it is down too, joins the pressed key's picture.
    bool neighbourDown = false;
    if (note > 0) {
        int32_t below = note - 1;
        // No two black keys are adjacent, so one more step always reaches a white key: from D (62)
        // past 61 to C (60), while from F (65) the key below, E (64), is already white.
        if (isBlackKey(below))
            --below;
        neighbourDown = below >= 0 && m_keys[static_cast<std::size_t>(below)].down;
    }
    return m_bitmaps[static_cast<std::size_t>((neighbourDown ? kPressedNeighbour : kPressed) + grey)];
}

// Overwrites the down flags of the shown keys with the table's state for the shown channel;
// anything the mouse code set before is gone afterwards.
void CMidiKeys::loadDownFlags() {
    for (int32_t note = m_firstNote; note < m_firstNote + m_keyCount; ++note)
        if (isShown(note) && note >= 0)
            m_keys[static_cast<std::size_t>(note)].down = isSounding(m_shownChannel, note);
}

void CMidiKeys::draw(CDrawContext* context) {
    loadDownFlags();
    // Pressed keys are drawn in the first pass and the others over them in the second, so where
    // rectangles overlap the key that is up lies on top. The first black key, 18 to 33, overlaps
    // the white keys on both sides, 4 to 26 and 27 to 49.
    for (int pass = 0; pass < 2; ++pass) {
        const bool drawDown = pass == 0;
        for (int32_t note = m_firstNote; note < m_firstNote + m_keyCount; ++note) {
            if (!isShown(note) || note < 0)
                continue;
            const KeyRecord& key = m_keys[static_cast<std::size_t>(note)];
            if (key.down != drawDown)
                continue;
            if (CBitmap* image = imageFor(note))
                image->draw(context, key.rect, CPoint(key.imageColumn, key.imageRow));
        }
    }
    setDirty(false);
}

// --- Mouse ---------------------------------------------------------------------------------

std::array<bool, CMidiKeys::kNotes> CMidiKeys::downFlags() const {
    std::array<bool, kNotes> flags{};
    for (int32_t note = 0; note < kNotes; ++note)
        flags[static_cast<std::size_t>(note)] = m_keys[static_cast<std::size_t>(note)].down;
    return flags;
}

// With exclusive false, as for a click, keys that are already down stay down; with true, as for a
// drag, keys not under the point are released.
void CMidiKeys::pressAt(const CPoint& where, bool exclusive) {
    for (int32_t note = m_firstNote; note < m_firstNote + m_keyCount; ++note) {
        if (!isShown(note) || note < 0 || isBlackKey(note))
            continue;
        KeyRecord& key = m_keys[static_cast<std::size_t>(note)];
        if (inside(key.rect, where))
            key.down = true;
        else if (exclusive)
            key.down = false;
    }
    // Black keys lie over the white ones and win where both hold the point.
    for (int32_t note = m_firstNote; note < m_firstNote + m_keyCount; ++note) {
        if (!isShown(note) || note < 0 || !isBlackKey(note))
            continue;
        KeyRecord& key = m_keys[static_cast<std::size_t>(note)];
        if (inside(key.rect, where)) {
            key.down = true;
            // The first pass may have pressed the white key beneath the black one. That can be
            // either neighbour, as a black key covers part of both, so both are cleared.
            if (note > 0)
                m_keys[static_cast<std::size_t>(note - 1)].down = false;
            if (note + 1 < kKeyRecords)
                m_keys[static_cast<std::size_t>(note + 1)].down = false;
        } else if (exclusive) {
            key.down = false;
        }
    }
}

// Compares the snapshot with the present flags and sends only the differences. Note-offs go first,
// so a drag to the next key ends the old note before the new one starts.
void CMidiKeys::sendChanges(const std::array<bool, kNotes>& before) {
    if (m_controller == nullptr)
        return;
    const std::array<bool, kNotes> after = downFlags();
    for (int32_t note = 0; note < kNotes; ++note)
        if (before[static_cast<std::size_t>(note)] && !after[static_cast<std::size_t>(note)])
            m_controller->sendNoteOff(note);
    for (int32_t note = 0; note < kNotes; ++note)
        if (!before[static_cast<std::size_t>(note)] && after[static_cast<std::size_t>(note)])
            m_controller->sendNoteOn(note, kVelocity);
}

int CMidiKeys::onMouseDown(CPoint& where, const int& buttons) {
    if ((buttons & kLButton) == 0)
        return kMouseEventHandled;
    m_dragging = true;
    // The table is read before the snapshot is taken, so the comparison holds only what the mouse
    // changes: a clicked key that already sounds is down in both and gets no second note-on.
    loadDownFlags();
    const std::array<bool, kNotes> before = downFlags();
    pressAt(where, false);
    sendChanges(before);
    setDirty(true);
    return kMouseEventHandled;
}

int CMidiKeys::onMouseMoved(CPoint& where, const int& buttons) {
    // Moves without the left button, or without a press that began on this control, go to the base
    // class.
    if ((buttons & kLButton) == 0 || !m_dragging)
        return CControl::onMouseMoved(where, buttons);
    loadDownFlags();
    const std::array<bool, kNotes> before = downFlags();
    // Exclusive, so sliding off a key releases it; a point on no key releases all shown keys.
    pressAt(where, true);
    sendChanges(before);
    setDirty(true);
    return kMouseEventHandled;
}

int CMidiKeys::onMouseUp(CPoint&, const int&) {
    m_dragging = false;
    loadDownFlags();
    const std::array<bool, kNotes> before = downFlags();
    // Clears all shown keys, not just the one under the mouse, so each shown note still sounding
    // on the shown channel gets a note-off.
    for (int32_t note = m_firstNote; note < m_firstNote + m_keyCount; ++note)
        if (isShown(note) && note >= 0)
            m_keys[static_cast<std::size_t>(note)].down = false;
    sendChanges(before);
    setDirty(true);
    return kMouseEventHandled;
}

} // namespace Tovik
