// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CFrameLink: a borrowed pointer to an editor window's frame. It never keeps the frame alive: the
// window's owner alone decides when the frame goes, and the frame clears every link to it as it
// goes. Whatever outlives a window (an effect's kept editor and the menus inside it, a pad's views
// kept over a close, a menu made once) then finds no frame rather than a freed one.
// CFrameLinks: the links that borrow one frame, kept by that frame. Interface thread only.

namespace Tovik {

class CFrame;
class CFrameLinks;

class CFrameLink {
public:
    CFrameLink() = default;
    explicit CFrameLink(CFrame* frame) { reset(frame); }
    CFrameLink(const CFrameLink& other) { reset(other.m_frame); }
    CFrameLink& operator=(const CFrameLink& other) {
        reset(other.m_frame);
        return *this;
    }
    CFrameLink& operator=(CFrame* frame) {
        reset(frame);
        return *this;
    }
    ~CFrameLink() { reset(nullptr); }

    // Borrows frame (null: none), giving back the frame borrowed before.
    void reset(CFrame* frame);
    CFrame* get() const { return m_frame; }
    operator CFrame*() const { return m_frame; }
    CFrame* operator->() const { return m_frame; }

private:
    friend class CFrameLinks;
    CFrame* m_frame = nullptr;
    CFrameLink* m_previous = nullptr;
    CFrameLink* m_next = nullptr;
};

class CFrameLinks {
public:
    CFrameLinks() = default;
    CFrameLinks(const CFrameLinks&) = delete;
    CFrameLinks& operator=(const CFrameLinks&) = delete;
    ~CFrameLinks() { takeBackAll(); }

    // Clears every link that borrows the frame; each then reads null.
    void takeBackAll();
    int count() const;

private:
    friend class CFrameLink;
    void add(CFrameLink& link);
    void remove(CFrameLink& link);
    CFrameLink* m_first = nullptr;
};

} // namespace Tovik
