// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/x11_xdnd_target.h"

#include "gui/window/uri_list.h"
#include "gui/window/x11_error_trap.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace Tovik {

namespace {
// Drags offer at most this much data; more is left out rather than read whole into memory.
constexpr long kMaxDataLongs = 16 * 1024 * 1024 / 4;
} // namespace

// XInternAtom with False creates names the server does not know yet, so the comparisons in
// handle() never run against None.
CXdndTarget::CXdndTarget(Display* display, Window window, CDropTarget* dropTarget)
    : m_display(display), m_window(window), m_dropTarget(dropTarget) {
    auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    m_aware = atom("XdndAware");
    m_enter = atom("XdndEnter");
    m_position = atom("XdndPosition");
    m_status = atom("XdndStatus");
    m_leave = atom("XdndLeave");
    m_drop = atom("XdndDrop");
    m_finished = atom("XdndFinished");
    m_selection = atom("XdndSelection");
    m_typeList = atom("XdndTypeList");
    m_copy = atom("XdndActionCopy");
    m_move = atom("XdndActionMove");
    m_link = atom("XdndActionLink");
    m_uriList = atom("text/uri-list");
    m_utf8Text = atom("text/plain;charset=utf-8");
    m_plainText = atom("text/plain");
    m_utf8String = atom("UTF8_STRING");
    // The property on our own window into which the source is asked to write the data.
    m_property = atom("CORVANE_DROP");
}

void CXdndTarget::advertise() {
    // Xlib takes format 32 data as an array of long, even where long has 64 bits, so the version
    // must be a long.
    const long version = kVersion;
    XChangeProperty(m_display, m_window, m_aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

bool CXdndTarget::handle(const XEvent& event) {
    // The answer to XConvertSelection comes as a SelectionNotify, apart from the client messages
    // that make up the rest of the protocol.
    if (event.type == SelectionNotify && event.xselection.requestor == m_window &&
        event.xselection.selection == m_selection) {
        dataArrived(event.xselection);
        return true;
    }
    if (event.type != ClientMessage || event.xclient.window != m_window || event.xclient.format != 32)
        return false;
    const XClientMessageEvent& message = event.xclient;
    if (message.message_type == m_enter)
        enter(message);
    else if (message.message_type == m_position)
        position(message);
    else if (message.message_type == m_leave)
        leave();
    else if (message.message_type == m_drop)
        drop(message);
    else
        return false;
    return true;
}

void CXdndTarget::reset() {
    m_source = 0;
    m_types.clear();
    m_offer = Offer::Nothing;
    m_requested = m_entered = m_dropPending = false;
    m_effect = 0;
}

void CXdndTarget::enter(const XClientMessageEvent& message) {
    // A new drag can begin without a leave for the last one; the drop target is told first, so
    // that its enters and leaves stay paired.
    if (m_entered)
        m_dropTarget->dragLeave();
    reset();
    m_source = Window(message.data.l[0]);
    if (message.data.l[1] & 1) {
        // More than three types: the full list is on the source window (which may be gone).
        CX11ErrorTrap trap(m_display);
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, m_source, m_typeList, 0, 1024, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success &&
            data && format == 32) {
            // Format 32 items come back as longs, the size of an Atom, so the block can be read as
            // an array of atoms.
            const Atom* atoms = reinterpret_cast<const Atom*>(data);
            m_types.assign(atoms, atoms + count);
        }
        if (data)
            XFree(data);
    } else {
        // Up to three types travel in the message itself, in slots 2 to 4; an unused slot is 0.
        for (int i = 2; i < 5; ++i)
            if (message.data.l[i])
                m_types.push_back(Atom(message.data.l[i]));
    }
    auto offers = [this](Atom type) { return std::find(m_types.begin(), m_types.end(), type) != m_types.end(); };
    // Files win over text: a source offering both text/uri-list and text/plain is read as files.
    // Among texts the explicitly UTF-8 types come before plain text.
    if (offers(m_uriList)) {
        m_offer = Offer::Files;
        m_offerType = m_uriList;
    } else {
        for (Atom text : {m_utf8Text, m_utf8String, m_plainText})
            if (offers(text)) {
                m_offer = Offer::Text;
                m_offerType = text;
                break;
            }
    }
}

int CXdndTarget::allowedEffect() const {
    if (m_action == m_move)
        return kDropEffectMove;
    if (m_action == m_link)
        return kDropEffectLink;
    // Any other action the source proposes is treated as a copy.
    return kDropEffectCopy;
}

Atom CXdndTarget::actionForEffect(int effect) const {
    switch (effect) {
    case kDropEffectCopy:
        return m_copy;
    case kDropEffectMove:
        return m_move;
    case kDropEffectLink:
        return m_link;
    default:
        return None;
    }
}

void CXdndTarget::position(const XClientMessageEvent& message) {
    // Messages from a window other than the one that entered belong to no drag known here.
    if (Window(message.data.l[0]) != m_source)
        return;
    m_action = Atom(message.data.l[4]);
    // Asked once per drag, at the first position, with that message's timestamp. Until the answer
    // comes m_entered stays false, and the status sent below declines the drop for now.
    if (!m_requested && m_offer != Offer::Nothing) {
        XConvertSelection(m_display, m_selection, m_offerType, m_property, m_window, Time(message.data.l[3]));
        m_requested = true;
    }
    if (m_entered) {
        m_effect = allowedEffect();
        m_dropTarget->dragOver(m_effect);
    }
    sendStatus();
}

void CXdndTarget::leave() {
    if (m_entered)
        m_dropTarget->dragLeave();
    reset();
}

// Three cases: the target has the drag and decides now; the data is still on its way and the drop
// waits; or nothing usable was requested and the source hears of a failure.
void CXdndTarget::drop(const XClientMessageEvent& message) {
    if (Window(message.data.l[0]) != m_source)
        return;
    if (m_entered) {
        const bool taken = m_dropTarget->drop();
        // Must come before reset(), which clears the source window and the effect that the message
        // is made from.
        sendFinished(taken);
        reset();
    } else if (m_requested) {
        m_dropPending = true; // completed when the data arrives
    } else {
        sendFinished(false);
        reset();
    }
}

void CXdndTarget::dataArrived(const XSelectionEvent& selection) {
    // An answer that arrives after the drag has left is dropped, since reset() cleared both.
    if (!m_source || !m_requested)
        return;
    CDropData data;
    // None means that the source could not convert the data; the target then still gets its enter,
    // with neither files nor text set.
    if (selection.property != None) {
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* bytes = nullptr;
        // True deletes the property once it has been read to its end. Only format 8, plain bytes,
        // is accepted, so count is the length in bytes.
        if (XGetWindowProperty(m_display, m_window, m_property, 0, kMaxDataLongs, True, AnyPropertyType, &type, &format,
                               &count, &after, &bytes) == Success &&
            bytes && format == 8) {
            const std::string_view block(reinterpret_cast<const char*>(bytes), count);
            if (m_offer == Offer::Files) {
                data.hasFiles = true;
                data.files = filePathsFromUriList(block);
            } else {
                data.hasText = true;
                // Copied, because the block it is taken from is freed below.
                data.text = std::string(block);
            }
        }
        if (bytes)
            XFree(bytes);
    }
    m_effect = allowedEffect();
    m_dropTarget->dragEnter(&data, m_effect);
    m_entered = true;
    // The drop came first, so enter and drop follow each other here and the source gets the
    // finished message instead of a status.
    if (m_dropPending) {
        const bool taken = m_dropTarget->drop();
        sendFinished(taken);
        reset();
        return;
    }
    sendStatus();
}

void CXdndTarget::sendStatus() {
    const bool accept = m_entered && m_effect != kDropEffectNone;
    // Bit 1: keep sending positions, so that the views under the pointer follow it.
    send(m_source, m_status, (accept ? 1 : 0) | 2, 0, 0, long(accept ? actionForEffect(m_effect) : None));
}

void CXdndTarget::sendFinished(bool accepted) {
    send(m_source, m_finished, accepted ? 1 : 0, long(accepted ? actionForEffect(m_effect) : None), 0, 0);
}

void CXdndTarget::send(Window to, Atom type, long l1, long l2, long l3, long l4) {
    if (!to)
        return;
    // Sending to a window that no longer exists raises an X error, which by default would end the
    // program.
    CX11ErrorTrap trap(m_display); // a source that has gone away
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = m_display;
    event.xclient.window = to;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    // XDND messages to the source name the target window in the first slot.
    event.xclient.data.l[0] = long(m_window);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(m_display, to, False, NoEventMask, &event);
    // Sent at once; the source is waiting for this answer and our next request may be long in
    // coming.
    XFlush(m_display);
}

} // namespace Tovik
