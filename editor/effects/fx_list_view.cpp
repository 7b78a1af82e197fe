// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_list_view.h"

#include "editor/effects/fx_generic_editor.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "engine/effects/fx_equalizer.h"
#include "engine/effects/fx_manager.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "gui/window/frame_input.h"

#include <algorithm>
#include <cmath>

namespace Tovik {
namespace {

// A slot that plays lights its power button in the accent, as the slot's name is lit; a bypassed
// one shows a dark button with a dim symbol.
constexpr CColor kButtonOn = EditorPalette::dim(60);
constexpr CColor kButtonOff = EditorPalette::dim(20);
constexpr CColor kSymbolOn = EditorPalette::kAccent;
constexpr CColor kSymbolOff = EditorPalette::dim(90);
constexpr CColor kEqualizerBox{240, 240, 120, 63};
constexpr CColor kOpenBox{108, 116, 176, 63};
constexpr CColor kPlainBox{44, 48, 78, 63};
constexpr CColor kBypassedText = EditorPalette::dim(200);
constexpr CColor kDropOnto{255, 255, 255, 40};
constexpr CColor kDropBetween = EditorPalette::withAlpha(kColorWhite, 200);
constexpr CColor kMarker = EditorPalette::accent(100);
constexpr CColor kMarkerTarget{255, 255, 255, 100};
constexpr float kRadius = 3.0f;
constexpr double kNameFontSize = 14;
constexpr double kMarkerFontSize = 9;
constexpr double kMarkerWidth = 16;
constexpr double kMarkerHeight = 12;
// The trance-gate marker has a column of its own right of the slots' names.
constexpr double kMarkerGap = 3;
// The drop highlight uses this fixed geometry and not the row rectangles. Its step of 26 equals
// the row step for a list 206 high, so a change of the list's height has to be matched here.
constexpr double kHighlightHeight = 23;
constexpr double kHighlightStep = 26;
constexpr double kHighlightWidth = 302;
// Separators follow these entries of the type menu.
constexpr std::array<int32_t, 5> kSeparatorsAfter = {0, 5, 10, 13, 16};

void selectFont(CDrawContext* context, double size) {
    int style = kBoldFontStyle;
    context->setFont(defaultFontDesc(), size, style);
}

} // namespace

// Shows a pad's effect chain as rows with a power button and a name, and turns clicks and drags
// into calls on the pad's effect manager. The manager holds the chain; the list keeps only the
// state of the current gesture and a copy of the trance-gate position. The row height is what
// remains after seven gaps of 2, divided by eight: a list 206 high gets rows of 24 at a step of
// 26. The editor area is referenced here and released in the destructor, as the link to it lives
// just as long.
CFXListView::CFXListView(const CRect& size, CDrumPadController* controller, CViewContainer* editorArea)
    : CView(size), m_controller(controller), m_menu(new COptionMenu(CRect(), nullptr, 0)), m_editorArea(editorArea),
      m_rowHeight((size.bottom - 14 - size.top) * 0.125) {
    for (int32_t i = 0; i < kSlots; ++i) {
        const double y = size.top + 1 + i * (m_rowHeight + 2);
        m_rows[std::size_t(i)] = {
            CRect(size.left, y, size.left + m_rowHeight, y + m_rowHeight),
            CRect(size.left + m_rowHeight + 2, y, size.right - kMarkerWidth - kMarkerGap, y + m_rowHeight)};
    }
    if (m_editorArea != nullptr) {
        m_editorArea->remember();
        m_areaLink = std::make_unique<CFXEditorContainerLink>(m_editorArea);
    }
    if (m_controller != nullptr)
        m_controller->addListener(this);
}

// Leaves the controller first so that no callback reaches a list half taken down. The link goes
// before the area it was made from.
CFXListView::~CFXListView() {
    if (m_controller != nullptr)
        m_controller->removeListener(this);
    m_menu->removeAllItems();
    m_menu->release();
    m_areaLink.reset();
    if (m_editorArea != nullptr) {
        // An editor still shown holds a reference on the area (the chain's close of every editor
        // leaves the equaliser's in place); it leaves with the list, or the two would keep each
        // other alive once the window has gone.
        std::vector<CFXGenericEditor*> shown;
        // The editors are collected before any is detached, because detaching can change the child
        // list being walked.
        for (int32_t i = 0; i < m_editorArea->getNbViews(); ++i)
            if (auto* editor = dynamic_cast<CFXGenericEditor*>(m_editorArea->getView(i)))
                shown.push_back(editor);
        for (CFXGenericEditor* editor : shown)
            editor->detach();
        m_editorArea->release();
    }
}

bool CFXListView::isTypeOf(const char* className) const {
    return nameIs(className, "CFXListView") || nameIs(className, "CView");
}

// Closes the old pad's editor while m_manager still points to the old manager, and only then
// switches and reopens the new pad's current editor in the same area. A pending chain replacement
// is dropped, since it belonged to the old pad and the reopen shows the current state anyway.
void CFXListView::padChanged(int currentPad) {
    m_tranceGateIndex = 0;
    m_replacedWhileHidden = false;
    if (m_manager != nullptr)
        m_manager->closeEditor(-1);
    m_pad = currentPad;
    m_manager = m_controller != nullptr ? m_controller->getFXManager(currentPad) : nullptr;
    if (m_manager != nullptr && m_areaLink != nullptr)
        m_manager->reopenCurrentEditor(m_areaLink.get());
    if (m_editorArea != nullptr)
        m_editorArea->setDirty(true);
    setDirty(true);
}

// Ignores other pads. For a hidden list it only sets the flag, so several replacements in a row
// cost a single reopen once showReplacedEditor is called.
void CFXListView::fxChainReplaced(int pad) {
    if (pad != m_pad || m_manager == nullptr)
        return;
    m_replacedWhileHidden = true;
    if (isVisibleInParents())
        showReplacedEditor();
}

void CFXListView::showReplacedEditor() {
    if (!m_replacedWhileHidden || m_manager == nullptr)
        return;
    // Cleared before reopening, so a nested call finds nothing left to do.
    m_replacedWhileHidden = false;
    if (m_areaLink != nullptr)
        m_manager->reopenCurrentEditor(m_areaLink.get());
    if (m_editorArea != nullptr)
        m_editorArea->setDirty(true);
    setDirty(true);
}

// Tells a drop onto a slot from a drop between two. The inner part of each name is tested first
// and wins over the wider bands around the gaps: with rows of 24, the first name spans 1 to 25 and
// takes 4 to 22, and the band below it then applies up to the next inner part at 30. A "between"
// row r means behind slot r, and -1 means in front of the first.
CFXListView::DropTarget CFXListView::dropTargetAt(const CPoint& where) const {
    for (int32_t r = 0; r < kSlots; ++r) {
        CRect onto = m_rows[std::size_t(r)].name;
        onto.top += 3;
        onto.bottom -= 3;
        if (onto.pointInside(where))
            return {DropTarget::kOnto, r};
    }
    for (int32_t r = 0; r < kSlots; ++r) {
        const CRect& name = m_rows[std::size_t(r)].name;
        if (CRect(name.left, name.bottom - 5, name.right, name.bottom + 5).pointInside(where))
            return {DropTarget::kBetween, r};
    }
    const CRect& first = m_rows[0].name;
    if (CRect(first.left, first.top - 3, first.right, first.top + 3).pointInside(where))
        return {DropTarget::kBetween, -1};
    return {};
}

// Centres the 12 high box on the row boundary for the position, which may be fractional during a
// drag. With a row step of 26, position 2 is centred 52 below the top. At position 0 the box would
// begin 6 above the list, hence the move inside.
CRect CFXListView::tranceGateBoxAt(double position) const {
    CRect box(m_size.right - kMarkerWidth, m_size.top - 6 + (m_rowHeight + 2) * position, m_size.right,
              m_size.top - 6 + (m_rowHeight + 2) * position + kMarkerHeight);
    box.moveInside(m_size);
    return box;
}

// Serves both the marker at its real position and the one that follows a drag, told apart by
// colour. The short line points from the box towards the names, and at either end it is shifted a
// little, because the box there no longer sits centred on its boundary.
void CFXListView::drawTranceGateMarker(CDrawContext* context, double position, const CColor& colour) {
    const CRect box = tranceGateBoxAt(position);
    double y = box.getCenter().y;
    if (position <= 0)
        y += 1;
    else if (position >= kTranceGatePositions)
        y -= 3;
    context->setFrameColor(colour);
    context->setLineWidth(2);
    context->drawLine(box.left - kMarkerGap, y, box.left - 1, y);
    context->setFillColor(colour);
    context->drawRect(box, 1);
    selectFont(context, kMarkerFontSize);
    context->setFontColor(kColorBlack);
    context->drawString("TG", box, true, 1);
}

void CFXListView::draw(CDrawContext* context) {
    // Worked out anew from the pointer on each draw, so the highlight shows the target that a
    // release at that point would use.
    const DropTarget target = m_dragging ? dropTargetAt(m_pointer) : DropTarget{};
    const int32_t openSlot = m_manager != nullptr ? m_manager->getOpenEditorSlot() : -1;
    for (int32_t i = 0; i < kSlots; ++i) {
        const Row& row = m_rows[std::size_t(i)];
        const char* name = m_manager != nullptr ? m_manager->getSlotName(i) : "---";
        // Differs from powered below: an empty slot that is not bypassed keeps its name in the
        // accent colour while its button is dark. Without a manager every slot counts as bypassed.
        const bool active = m_manager != nullptr && !m_manager->isSlotBypassed(i);
        // An empty slot plays nothing: its power button shows off.
        const bool powered = active && m_manager->hasEffect(i);
        const bool equalizer = m_manager != nullptr && m_manager->isEqualizerSlot(i);
        context->setLineWidth(2);
        context->setFillColor(powered ? kButtonOn : kButtonOff);
        context->drawRoundRect(row.bypass, kRadius, 1);
        drawPowerSymbol(CRect(std::floor(row.bypass.left + 5) + 0.5, std::floor(row.bypass.top + 5) + 0.5,
                              std::floor(row.bypass.right - 5) - 0.5, std::floor(row.bypass.bottom - 5) - 0.5),
                        context, powered ? kSymbolOn : kSymbolOff);
        // The equaliser's colour takes precedence, so its slot looks the same whether or not its
        // editor is open.
        context->setFillColor(equalizer ? kEqualizerBox : (i == openSlot ? kOpenBox : kPlainBox));
        context->drawRoundRect(row.name, kRadius, 1);
        selectFont(context, kNameFontSize);
        context->setFontColor(active ? EditorPalette::kAccent : kBypassedText);
        context->drawString(name != nullptr ? name : "---", row.name, true, 1);
        const CRect highlight(m_size.left, m_size.top + kHighlightStep * i, m_size.left + kHighlightWidth,
                              m_size.top + kHighlightStep * i + kHighlightHeight);
        if (target.row == i && target.kind == DropTarget::kOnto) {
            context->setFillColor(kDropOnto);
            context->drawRect(highlight, 1);
        } else if (target.row == i && target.kind == DropTarget::kBetween) {
            context->setFillColor(kDropBetween);
            context->drawRect(CRect(highlight.left, highlight.bottom - 2, highlight.right, highlight.bottom), 1);
        }
    }
    if (target.kind == DropTarget::kBetween && target.row == -1) {
        context->setFillColor(kDropBetween);
        context->drawRect(CRect(m_size.left, m_size.top, m_size.left + kHighlightWidth, m_size.top + 2), 1);
    }
    // Taken from the manager on each draw, so a position changed elsewhere shows up and the hit
    // box below moves with it.
    if (m_manager != nullptr)
        m_tranceGateIndex = m_manager->getTranceGatePosition();
    drawTranceGateMarker(context, m_tranceGateIndex, kMarker);
    m_tranceGateBox = tranceGateBoxAt(m_tranceGateIndex);
    if (m_tranceGateTarget >= 0)
        drawTranceGateMarker(context, m_tranceGateTarget, kMarkerTarget);
    // Drawn last so that the dragged name lies over the rows. It follows the pointer only
    // vertically and stays in the name column.
    if (m_dragging) {
        const CRect& first = m_rows[0].name;
        const CRect box(first.left, m_pointer.y, first.right, m_pointer.y + m_rowHeight);
        context->setFillColor(kOpenBox);
        context->drawRoundRect(box, kRadius, 1);
        selectFont(context, kNameFontSize);
        context->setFontColor(EditorPalette::kAccent);
        context->drawString(m_draggedName.c_str(), box, true, 1);
    }
    setDirty(false);
}

// Distance from the top in row steps, with the fraction kept: 65 below the top at a step of 26
// gives 2.5. Callers round it and limit it to the valid positions.
float CFXListView::slotPosition(double y) const {
    return float(int(int(y) - m_size.top) / (m_rowHeight + 2));
}

// The marker is tested before the rows. The buttons are compared for equality, so a click with a
// modifier key or a second button held does nothing here.
int CFXListView::onMouseDown(CPoint& where, const int& buttons) {
    m_tranceGateBox = tranceGateBoxAt(m_tranceGateIndex);
    if (buttons == kLButton && m_tranceGateBox.pointInside(where)) {
        // Not rounded yet; onMouseUp does that even if the pointer never moved. A click on the
        // marker at position 2 is at most 6 off its centre, about 0.23 of a step of 26, and so
        // leaves the gate in place.
        m_tranceGateTarget = slotPosition(where.y);
        setDirty(true);
        return kMouseEventHandled;
    }
    for (int32_t i = 0; i < kSlots; ++i) {
        const Row& row = m_rows[std::size_t(i)];
        if (buttons == kLButton && row.bypass.pointInside(where)) {
            // While the whole chain is bypassed, the single switches do not respond. A real change
            // is reported to the frame as an edit of the state.
            if (m_manager != nullptr && !m_manager->isAllBypassed()) {
                m_manager->setSlotBypass(i, !m_manager->isSlotBypassed(i));
                if (m_frame != nullptr)
                    m_frame->noteStateEdited();
            }
            setDirty(true);
            break;
        }
        if (buttons == kRButton && row.name.pointInside(where)) {
            openTypeMenu(i, where);
            return kMouseEventHandledNoTracking;
        }
        if (buttons == kLButton && row.name.pointInside(where) && m_manager != nullptr) {
            // The editor opens on the press itself, so it also appears when the press turns into a
            // drag. The drag is only armed here and begins in onMouseMoved.
            m_manager->openEditor(i, m_areaLink.get());
            m_pressed = true;
            m_pressedSlot = i;
            m_pressPoint = where;
            setDirty(true);
            break;
        }
    }
    return kMouseEventHandled;
}

// Fills the menu afresh on each call, because which entries are enabled depends on the slot and on
// the types available. The equaliser's slot gets no menu. The popup position has to be converted
// to frame coordinates first.
void CFXListView::openTypeMenu(int32_t slot, const CPoint& where) {
    m_menuSlot = slot;
    m_menu->removeAllItems();
    m_menu->setFrame(m_frame);
    CPoint at = where;
    if (m_parent != nullptr)
        m_parent->localToFrame(at);
    m_menu->setViewSize(CRect(at.x, at.y, at.x, at.y), false);
    if (m_manager != nullptr && !m_manager->isEqualizerSlot(slot)) {
        const std::vector<FXTypeListEntry>& types = m_manager->buildEffectTypeList();
        for (std::size_t i = 0; i < types.size(); ++i) {
            const FXTypeListEntry& type = types[i];
            std::string text = type.name != nullptr ? type.name : "";
            int32_t flags = 0;
            if (!type.available) {
                text += kMissingSuffix;
                flags = CMenuItem::kDisabled;
            }
            // The first entry is of no use to a slot without an effect, so it is disabled there.
            if (i == 0 && !m_manager->hasEffect(slot))
                flags = CMenuItem::kDisabled;
            // The tag carries the type id. Menu positions cannot stand in for it, because the
            // separators shift them against the type list.
            m_menu->addEntry(text.c_str(), -1, flags)->setTag(type.id);
            if (std::find(kSeparatorsAfter.begin(), kSeparatorsAfter.end(), int32_t(i)) != kSeparatorsAfter.end())
                m_menu->appendSeparator();
        }
        // The host's loop runs on while the menu is open; the choice comes when it closes.
        m_menu->showPopup([this](bool picked) {
            int32_t position = -1;
            COptionMenu* chosenMenu = picked ? m_menu->getLastResult(position) : nullptr;
            CMenuItem* chosen = chosenMenu != nullptr ? chosenMenu->getItemAt(position) : nullptr;
            // The slot was stored in a member when the menu opened and is checked again, as other
            // mouse handling may have reset it to -1 by the time the choice arrives.
            if (chosen != nullptr && m_menuSlot >= 0 && m_menuSlot < kSlots) {
                // Has to come before the change so that the new effect is recorded as an undo
                // step.
                m_manager->setRecordUndo(true);
                m_manager->setSlotEffect(m_menuSlot, chosen->getTag(), m_areaLink.get());
                if (m_editorArea != nullptr)
                    m_editorArea->setDirty(true);
            }
            setDirty(true);
        });
        return;
    }
    setDirty(true);
}

// Moves either the gate marker or a slot, depending on what the press armed. A slot drag starts
// only after more than kDragStart of vertical travel, so a slightly shaky click still just opens
// the editor.
int CFXListView::onMouseMoved(CPoint& where, const int& buttons) {
    if (buttons == kLButton && m_tranceGateTarget >= 0) {
        const float x = slotPosition(where.y);
        float target = std::trunc(x);
        // Rounds to the nearest position, with an exact half going down: 2.5 stays at 2 and 2.6
        // becomes 3.
        if (x - target > 0.5f)
            target += 1;
        m_tranceGateTarget = std::clamp(target, 0.0f, float(kTranceGatePositions));
        setDirty(true);
    } else if ((buttons & kLButton) != 0 && m_pressed) {
        m_pointer = where;
        if (!m_dragging && std::fabs(where.y - m_pressPoint.y) > kDragStart && m_manager != nullptr) {
            // An empty slot yields no name, so it can never be dragged.
            const char* name = m_manager->hasEffect(m_pressedSlot) ? m_manager->getSlotName(m_pressedSlot) : nullptr;
            if (name != nullptr) {
                m_draggedName = name;
                m_dragging = true;
            }
        }
        setDirty(true);
    }
    return kMouseEventHandled;
}

// Commits whichever gesture was under way and then resets all of its state, so a release outside
// any target simply cancels the drag.
int CFXListView::onMouseUp(CPoint& where, const int&) {
    if (m_tranceGateTarget >= 0) {
        float target = std::trunc(m_tranceGateTarget);
        if (m_tranceGateTarget - target > 0.5f)
            target += 1;
        m_tranceGateIndex = int32_t(std::clamp(target, 0.0f, float(kTranceGatePositions)));
        // Putting the gate back where it was does not mark the state as edited.
        if (m_manager != nullptr && m_manager->getTranceGatePosition() != m_tranceGateIndex) {
            m_manager->setTranceGatePosition(m_tranceGateIndex);
            // The chain saves where the gate sits, and the move records no undo step.
            if (m_frame != nullptr)
                m_frame->noteStateEdited();
        }
    }
    if (m_dragging && m_manager != nullptr) {
        const DropTarget target = dropTargetAt(where);
        if (target.kind != DropTarget::kNone) {
            m_manager->setRecordUndo(true);
            // Dropping onto a slot exchanges the two effects, while dropping into a gap moves the
            // dragged one there; row -1 then stands for the front of the chain.
            if (target.kind == DropTarget::kOnto)
                m_manager->swapSlots(m_pressedSlot, target.row);
            else
                m_manager->moveSlot(m_pressedSlot, target.row);
        }
    }
    m_dragging = false;
    m_tranceGateTarget = -1.0f;
    m_menuSlot = -1;
    m_pressed = false;
    m_pressedSlot = -1;
    setDirty(true);
    return kMouseEventHandled;
}

// A container that shows the large equaliser editor of the current pad. The editor comes from the
// equaliser and is only borrowed: a reference is held while it is shown here.
CFXEQParentView::CFXEQParentView(const CRect& size, CDrumPadController* controller)
    : CViewContainer(size, nullptr), m_controller(controller) {
    setTransparency(true);
    if (m_controller != nullptr)
        m_controller->addListener(this);
}

// Takes the overlay off and gives the reference back, so the editor can be shown again by a later
// panel.
CFXEQParentView::~CFXEQParentView() {
    if (m_controller != nullptr)
        m_controller->removeListener(this);
    if (m_editor != nullptr) {
        m_editor->setCustomisationOverlay(nullptr);
        removeView(m_editor, true);
        m_editor = nullptr;
    }
}

bool CFXEQParentView::isTypeOf(const char* className) const {
    return nameIs(className, "CFXEQParentView") || CViewContainer::isTypeOf(className);
}

// Without a manager, or if the large editor is not a CFXGenericEditor, the pointer is null and
// setEqEditor empties the panel.
void CFXEQParentView::padChanged(int currentPad) {
    m_manager = m_controller != nullptr ? m_controller->getFXManager(currentPad) : nullptr;
    IFXEqEditorView* large = m_manager != nullptr ? m_manager->getEqualizer()->getLargeEditor() : nullptr;
    setEqEditor(dynamic_cast<CFXGenericEditor*>(large));
}

// Swaps the shown editor. The old one leaves first, and m_editor is cleared before its removal so
// that nothing called on the way still finds it here. If the new editor is turned down, the panel
// stays empty and a later call with the same editor tries again.
void CFXEQParentView::setEqEditor(CFXGenericEditor* editor) {
    if (editor == m_editor)
        return;
    if (m_editor != nullptr) {
        CFXGenericEditor* old = m_editor;
        m_editor = nullptr;
        old->setVisible(false);
        old->setCustomisationOverlay(nullptr);
        removeView(old, true);
    }
    // An editor another panel shows stays there: a view has one parent, and taking a reference
    // on one this panel cannot hold would never be given back.
    if (editor == nullptr || editor->isAttached() || editor->getParentView() != nullptr)
        return;
    m_editor = editor;
    // Pairs with removeView(..., true), which gives this reference back; without it, removal could
    // destroy an editor the equaliser still uses.
    m_editor->remember();
    m_editor->setViewSize(CRect(0, 0, m_size.getWidth(), m_size.getHeight()), true);
    m_editor->setFrame(m_frame);
    addView(m_editor);
    // Needed because an editor removed from this panel earlier was hidden at that point.
    m_editor->setVisible(true);
    setDirty(true);
    if (m_controller != nullptr)
        m_editor->setCustomisationOverlay(m_controller->getCustomisationOverlay());
}

} // namespace Tovik
