// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/pad_customs_db.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/parameters/sampler_parameter_classes.h"
#include "framework/core/string_helpers.h"
#include "framework/nubra/parameter_display.h"
#include "framework/nubra/parameter_property.h"
#include "framework/settings/settings_group_store.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/anim_knob.h"
#include "gui/views/data_browser_view.h"
#include "gui/views/frame.h"
#include "gui/views/text_edit.h"
#include "instrument/editor_data/editor_data_interface.h"
#include "instrument/preferences/pad_id_renumbering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace Tovik {
namespace {

// The per-pad rows of the three GUI-modifier names.
constexpr int32_t kFirstGuiModifierRow = PadParam::kGuiMod1;
// Both end rows count, hence the + 1.
constexpr int32_t kGuiModifierRows = PadParam::kGuiMod3 - PadParam::kGuiMod1 + 1;
// A property whose id contains this text never takes its label from a GUI-modifier name.
constexpr const char* kSlotAmountMarker = "MMX";
constexpr float kKnobWheelStep = 0.1f;
constexpr double kOtherRowsAlpha = 0.3;
constexpr CColor kLabelColour = EditorPalette::withAlpha(kColorWhite, 200);
constexpr double kValueBytes = 64;

std::string keyOf(const char* format, int32_t index) {
    return formatString(format, int(index));
}

void drawText(CDrawContext* context, CFontDesc* font, double size, const CColor& colour, const char* text,
              const CRect& where, int align) {
    int style = 0;
    context->setFont(font, size, style);
    context->setFontColor(colour);
    context->drawString(text, where, true, align);
}

} // namespace

// ---- CRowInfo

CPadCustomsDB::CRowInfo::CMiniListener::CMiniListener(CRowInfo& row, Nubra::ParameterProperty* modifier)
    : m_row(row), m_modifier(modifier) {
    m_modifier->addListener(this, false);
}

CPadCustomsDB::CRowInfo::CMiniListener::~CMiniListener() {
    m_modifier->removeListener(this);
}

// Copies the modifier's new name into the row's label. Only the text changes here; no view is
// marked for redrawing.
void CPadCustomsDB::CRowInfo::CMiniListener::parameterChanged(Nubra::ParameterProperty* property) {
    if (property != nullptr)
        m_row.setLabel(property->getName());
}

CPadCustomsDB::CRowInfo::~CRowInfo() {
    // The name listener goes first, so no name change can reach the row while the rest of it is
    // torn down.
    nameListener.reset();
    if (knob != nullptr)
        knob->release();
}

// Copies the text into the row's fixed buffer. Longer text is cut to fit and stays terminated, and
// null becomes an empty label.
void CPadCustomsDB::CRowInfo::setLabel(const char* text) {
    std::snprintf(label, sizeof label, "%s", text != nullptr ? text : "");
}

// ---- CPadCustomsDB

CPadCustomsDB::CPadCustomsDB(int32_t pad, CDrumPadController* controller) : m_pad(pad), m_controller(controller) {
    Core::createCriticalSection(&m_lock);
}

// Rows go first because releasing them unregisters this object from their properties; then the
// view reference is dropped. The lock is deleted last, once nothing here can need it.
CPadCustomsDB::~CPadCustomsDB() {
    removeAllRows();
    setListView(nullptr, false);
    Core::deleteCriticalSection(&m_lock);
}

// Swaps the view and records whether this object holds a reference to it. The new view is
// referenced before the old one is released, so setting the same view again cannot drop its last
// reference in between. m_viewReferenced still describes the old view until the last line.
void CPadCustomsDB::setListView(CDataBrowser* view, bool withReference) {
    if (withReference && view != nullptr)
        view->remember();
    if (CDataBrowser* old = std::exchange(m_view, view); old != nullptr && m_viewReferenced)
        old->release();
    m_viewReferenced = withReference && view != nullptr;
}

const CPadCustomsDB::CRowInfo* CPadCustomsDB::getRow(int32_t row) const {
    return row >= 0 && row < getRowCount() ? m_rows[std::size_t(row)].get() : nullptr;
}

Nubra::ParameterProperty* CPadCustomsDB::getRowProperty(int32_t row) const {
    const CRowInfo* info = getRow(row);
    return info != nullptr ? info->property : nullptr;
}

// Builds a row outside the list: knob, label, optional name listener, and this object's
// registration on the property. The property must not be null. releaseRow undoes the registration,
// so a row made here has to leave through it.
std::unique_ptr<CPadCustomsDB::CRowInfo> CPadCustomsDB::makeRow(Nubra::ParameterProperty* property) {
    auto row = std::make_unique<CRowInfo>();
    row->property = property;
    row->setLabel(property->getName());
    // Without the shared strip the row has no knob, so code that uses row->knob must check it for
    // null.
    if (CBitmap* strip = getSharedBitmap(kKnobBitmap)) {
        Tovik_AnimKnob::CInfo info;
        info.size = CRect(6, 1, 6 + kKnobSize, 1 + kKnobSize);
        info.background = strip;
        info.subPixmaps = kKnobFrames;
        info.heightOfOneImage = kKnobSize;
        info.property = property;
        info.tag = kKnobTag;
        row->knob = new Tovik_AnimKnob(info);
        row->knob->setWheelInc(kKnobWheelStep);
    }
    const char* id = property->getId();
    // A null id counts as not being a slot amount, so such a property still goes through the
    // modifier search below.
    const bool slotAmount = id != nullptr && std::strstr(id, kSlotAmountMarker) != nullptr;
    IEditorDataInterface* data = m_controller != nullptr ? m_controller->getEditorData() : nullptr;
    if (!slotAmount && data != nullptr) {
        for (int32_t modifier = 0; modifier < kGuiModifierRows; ++modifier) {
            const int32_t index = padParameterId(m_pad, kFirstGuiModifierRow + modifier);
            // Finds out whether the property is one of this pad's modifier rows by comparing
            // pointers, not ids. At most one can match, so the loop stops there, even if that
            // modifier has no name property and the row keeps the parameter's own name.
            if (data->getPadParameter(index) != property)
                continue;
            if (Nubra::ParameterProperty* name = data->getPadGuiModifierName(m_pad, modifier)) {
                row->nameListener = std::make_unique<CRowInfo::CMiniListener>(*row, name);
                // The listener reports later changes only, so the current name is copied once
                // here.
                row->setLabel(name->getName());
            }
            break;
        }
    }
    property->addListener(this, false);
    return row;
}

// Detaches one row from everything that points at it, then destroys it. The emptied pointer stays
// in m_rows, and the caller must erase it. The callers that work on a live list hold m_lock, as
// this method does not take it.
void CPadCustomsDB::releaseRow(std::unique_ptr<CRowInfo>& row) {
    if (!row)
        return;
    // The captured knob is a plain pointer, so it has to be cleared before the row gives up its
    // knob, or the next mouse move would use it.
    if (m_capturedKnob != nullptr && m_capturedKnob == row->knob)
        m_capturedKnob = nullptr;
    // A knob that had the focus during its drag must not stay the frame's focus view.
    if (CFrame* frame = row->knob != nullptr ? row->knob->getFrame() : nullptr;
        frame != nullptr && frame->getFocusView() == row->knob)
        frame->setFocusView(nullptr);
    // The property counts its listeners once: another row of the same property keeps it.
    const bool shared = std::any_of(m_rows.begin(), m_rows.end(), [&row](const std::unique_ptr<CRowInfo>& other) {
        return other && other.get() != row.get() && other->property == row->property;
    });
    // With two rows of one property, releasing the first leaves the registration in place for the
    // second; releasing the second removes it.
    if (!shared && row->property != nullptr)
        row->property->removeListener(this);
    row.reset();
}

void CPadCustomsDB::removeAllRows() {
    // Back to front, so that no row checks a shared property against one already gone.
    while (!m_rows.empty()) {
        releaseRow(m_rows.back());
        m_rows.pop_back();
    }
    // Hover and drag state hold row numbers, which mean nothing once the list is empty.
    m_hoveredRow = -1;
    endDrag();
}

// Takes no lock itself: removeRowOf and the delete click call it with m_lock held. An index out of
// range is ignored.
void CPadCustomsDB::removeRow(int32_t row) {
    if (row < 0 || row >= getRowCount())
        return;
    releaseRow(m_rows[std::size_t(row)]);
    m_rows.erase(m_rows.begin() + row);
    // The rows behind the removed one move up by one, so the stored hover number could now name a
    // different row.
    m_hoveredRow = -1;
}

void CPadCustomsDB::clear() {
    Core::CScopedLock guard(&m_lock);
    removeAllRows();
}

// Adds a row at the end; a null property is ignored. With a null view nothing is laid out or
// redrawn, which lets readState add many rows and lay them out once.
void CPadCustomsDB::appendRow(Nubra::ParameterProperty* property, CDataBrowser* view) {
    if (property == nullptr)
        return;
    std::unique_ptr<CRowInfo> row = makeRow(property);
    {
        // A state may be restored on the host's thread while the window draws the rows.
        Core::CScopedLock guard(&m_lock);
        m_rows.push_back(std::move(row));
    }
    if (view != nullptr) {
        view->recalculateLayout(true);
        refresh(view);
    }
}

// Removes the first row that shows the property and returns whether there was one. A second row of
// the same property stays. The view is not laid out again here, so that is left to the caller.
bool CPadCustomsDB::removeRowOf(Nubra::ParameterProperty* property) {
    Core::CScopedLock guard(&m_lock);
    for (int32_t row = 0; row < getRowCount(); ++row) {
        if (m_rows[std::size_t(row)]->property == property) {
            removeRow(row);
            return true;
        }
    }
    return false;
}

// Stores the row count, then one id and one label per row under numbered keys. readState depends
// on the same keys and numbering.
void CPadCustomsDB::writeState(CSettingsGroupStore& group) {
    group.setInt(kRowCountKey, getRowCount());
    for (int32_t row = 0; row < getRowCount(); ++row) {
        const CRowInfo& info = *m_rows[std::size_t(row)];
        group.setString(keyOf(kIdKey, row).c_str(), info.property->getId());
        group.setString(keyOf(kLabelKey, row).c_str(), info.label);
    }
}

// Replaces all rows with the stored ones. A missing count reads as 0 and leaves the list empty.
// Entries without an id, or whose parameter is not found, are skipped, so with entry 1 of 0 to 2
// unusable, entry 2 becomes row 1.
void CPadCustomsDB::readState(CSettingsGroupStore& group) {
    {
        Core::CScopedLock guard(&m_lock);
        removeAllRows();
    }
    const int32_t count = group.hasValue(kRowCountKey) ? group.getInt(kRowCountKey) : 0;
    for (int32_t row = 0; row < count; ++row) {
        const char* stored = group.getString(keyOf(kIdKey, row).c_str());
        if (stored == nullptr)
            continue;
        char id[kPadIdBufferSize];
        // The stored id may carry another pad's number; it is rewritten to this pad before the
        // lookup, so a list saved from one pad can be loaded into another.
        replacePadNumberInId(id, stored, m_pad);
        Nubra::ParameterProperty* property = m_controller != nullptr ? m_controller->findParameter(m_pad, id) : nullptr;
        if (property == nullptr)
            continue;
        appendRow(property, nullptr);
        if (const char* label = group.getString(keyOf(kLabelKey, row).c_str())) {
            Core::CScopedLock guard(&m_lock);
            // The stored label replaces the name makeRow chose. On a row with a name listener, the
            // next change of the modifier's name overwrites it again.
            m_rows.back()->setLabel(label);
        }
    }
    if (m_view != nullptr)
        m_view->recalculateLayout(true);
}

// Switching the mode also drops a row drag, because drags are armed in edit mode only and must not
// carry over.
void CPadCustomsDB::setEditMode(bool on) {
    m_editMode = on;
    endDrag();
    refresh(m_view);
}

bool CPadCustomsDB::getLineWidthAndColor(double& width, CColor& colour, CDataBrowser*) {
    width = 0.5;
    colour = kColorWhite;
    return true;
}

// The knob's hit area, measured from the top of the whole list and not from a cell, like the mouse
// points it is tested against.
CRect CPadCustomsDB::knobArea(int32_t row) const {
    const double top = row * kRowHeight;
    return CRect(2, top, 2 + kKnobSize, top + kKnobSize);
}

int32_t CPadCustomsDB::rowAtPoint(const CPoint& where) {
    // Rounds down rather than towards zero, so a point just above the list gives -1 and not row 0.
    // The result can also lie past the last row; callers check the range.
    return int32_t(std::floor(where.y / kRowHeight));
}

void CPadCustomsDB::drawCell(CDrawContext* context, const CRect& cell, int32_t row, int32_t, int32_t, CDataBrowser*) {
    // Held for the whole cell, and taken before the range check, because the rows could otherwise
    // be replaced between the check and their use.
    Core::CScopedLock guard(&m_lock);
    if (context == nullptr || row < 0 || row >= getRowCount())
        return;
    CRowInfo& info = *m_rows[std::size_t(row)];
    CRect at = cell;
    double alpha = 1.0;
    // During a drag the dragged row follows the mouse by its vertical distance from the press
    // point, at full opacity, while the other rows fade to 0.3.
    if (m_dragActive) {
        if (row == m_dragRow)
            at.offset(0, m_dragPoint.y - m_pressPoint.y);
        else
            alpha = kOtherRowsAlpha;
    }
    if (info.knob != nullptr) {
        const double left = at.left + (m_slim ? 1 : 5);
        info.knob->setViewSize(CRect(left, at.top + 2, left + kKnobSize, at.top + 2 + kKnobSize), false);
        // The knob is drawn at the shifted position, but its mouse area stays with the row's place
        // in the list.
        info.knob->setMouseableArea(knobArea(row));
    }
    // An overlay pass draws the knob alone. It leaves before the canvas alpha is changed, so there
    // is nothing to restore.
    if (m_drawingForOverlay) {
        if (info.knob != nullptr)
            info.knob->draw(context);
        return;
    }
    CVectorCanvas* canvas = context->getCanvas();
    if (canvas != nullptr)
        canvas->setMasterAlpha(alpha);
    if (CBitmap* background = getSharedBitmap(m_slim ? kSlimRowBitmap : kRowBitmap))
        background->drawStretched(context, CRect(0, 0, background->getWidth(), background->getHeight()), at);
    if (info.knob != nullptr)
        info.knob->draw(context);

    char value[int(kValueBytes)] = {};
    Nubra::formatParameterValue(info.property, value, int32_t(sizeof value), true, true, false);
    if (!m_slim) {
        drawText(context, secondFontDesc(), 9, kLabelColour, info.label,
                 CRect(at.left + 36, at.top + 1, at.left + 36 + 97, at.top + 1 + 9), CDrawContext::kCenterText);
        drawText(context, defaultFontDesc(), 9, EditorPalette::kAccent, value,
                 CRect(at.left + 33, at.top + 13, at.left + 33 + 59, at.top + 13 + 10), CDrawContext::kCenterText);
    } else {
        // The slim layout shows the row's zero-based number in place of the label, so the first
        // row reads 0.
        const std::string index = std::to_string(row);
        drawText(context, defaultFontDesc(), 10, kLabelColour, index.c_str(),
                 CRect(at.left + 25, at.top + 3, at.left + 25 + 20, at.top + 3 + 9), CDrawContext::kCenterText);
        drawText(context, defaultFontDesc(), 7, EditorPalette::kAccent, value,
                 CRect(at.left + 25, at.top + 14, at.left + 25 + 20, at.top + 14 + 9), CDrawContext::kLeftText);
    }
    if (m_editMode) {
        if (CBitmap* icon = getSharedBitmap(kDeleteBitmap)) {
            const double left = at.left + (m_slim ? -1 : 4);
            const double top = at.top + std::floor((kRowHeight - icon->getHeight()) / 2);
            icon->draw(context, CRect(left, top, left + icon->getWidth(), top + icon->getHeight()), CPoint(0, 0));
        }
    }
    if (m_dragActive && row == m_dragRow) {
        const int32_t target = rowAtPoint(m_dragPoint);
        if (target >= 0 && target < getRowCount()) {
            // The frame around the drop target is placed relative to the dragged row's own,
            // unshifted cell: with row 1 dragged over row 3 it lies two row heights below. A
            // target outside the list gets no frame.
            const double top = cell.top + (target - row) * kRowHeight;
            context->setLineWidth(2.0);
            context->setFrameColor(kColorRed);
            context->drawRect(CRect(cell.left + 1, top + 1, cell.right - 1, top + kRowHeight - 1),
                              CDrawContext::kDrawStroked);
        }
    }
    if (canvas != nullptr)
        canvas->setMasterAlpha(1.0);
}

// In edit mode a double click opens the name for editing, the top left square deletes the row, and
// any other press arms a drag. Otherwise a double click opens the value and a press in the knob
// area starts a knob gesture. Only results that need later move and release events ask for
// tracking.
int CPadCustomsDB::onCellMouseDown(const CPoint& where, const int& buttons, int32_t row, int32_t,
                                   CDataBrowser* browser) {
    if (row < 0 || row >= getRowCount())
        return kMouseEventNotHandled;
    CRowInfo& info = *m_rows[std::size_t(row)];
    const bool doubleLeft = (buttons & kDoubleClick) != 0 && (buttons & kLButton) != 0;
    if (m_editMode) {
        if (doubleLeft) {
            const char* text = info.nameListener ? info.nameListener->getModifier()->getName() : info.label;
            if (browser != nullptr)
                browser->startCellEdit(row, 0, text);
            return kMouseEventHandledNoTracking;
        }
        const double top = row * kRowHeight;
        if (where.x >= 0 && where.x < kDeleteSquare && where.y >= top && where.y < top + kDeleteSquare) {
            {
                Core::CScopedLock guard(&m_lock);
                // This destroys the row that info refers to, so nothing after it may use info.
                removeRow(row);
            }
            noteStateEdited();
            if (browser != nullptr) {
                browser->recalculateLayout(true);
                refresh(browser);
            }
            return kMouseEventHandledNoTracking;
        }
        // A press only arms the drag; it becomes active in onCellMouseMoved once the mouse has
        // travelled far enough, so a plain click leaves the order alone.
        m_dragArmed = true;
        m_dragActive = false;
        m_dragRow = row;
        m_pressPoint = where;
        m_dragPoint = where;
        return kMouseEventHandled;
    }
    if (doubleLeft) {
        char value[int(kValueBytes)] = {};
        Nubra::formatParameterValue(info.property, value, int32_t(sizeof value), true, false, false);
        if (browser != nullptr)
            browser->startCellEdit(row, 0, value);
        return kMouseEventHandledNoTracking;
    }
    const bool inKnob = info.knob != nullptr && knobArea(row).pointInside(where);
    // A right press outside the knob is passed on as not handled; other buttons are consumed
    // without tracking.
    if (!inKnob)
        return (buttons & kRButton) != 0 ? kMouseEventNotHandled : kMouseEventHandledNoTracking;
    // The knob's edit gestures reach the host through the frame while the mouse holds it.
    if (browser != nullptr)
        info.knob->setFrame(browser->getFrame());
    CPoint point = where;
    m_capturedKnob = info.knob;
    const int result = info.knob->onMouseDown(point, buttons);
    // The knob did not start a gesture, so no release will arrive to tidy up: capture, focus and
    // frame are undone here, as onCellMouseUp does after a real gesture.
    if (result != kMouseEventHandled) {
        m_capturedKnob = nullptr;
        if (CFrame* frame = info.knob->getFrame(); frame != nullptr && frame->getFocusView() == info.knob)
            frame->setFocusView(nullptr);
        info.knob->setFrame(nullptr);
    }
    return result;
}

int CPadCustomsDB::onCellMouseMoved(const CPoint& where, const int& buttons, int32_t, int32_t, CDataBrowser* browser) {
    // A captured knob gets every move, even over other rows, and neither hover nor row drag is
    // touched meanwhile.
    if (m_capturedKnob != nullptr) {
        CPoint point = where;
        return m_capturedKnob->onMouseMoved(point, buttons);
    }
    const int32_t row = rowAtPoint(where);
    if (row >= 0 && row < getRowCount()) {
        if (Tovik_AnimKnob* knob = m_rows[std::size_t(row)]->knob) {
            CPoint point = where;
            knob->onMouseMoved(point, buttons);
        }
        setHovered(row, browser);
    }
    // The buttons must equal the left button exactly; with any other bit set the row drag does not
    // advance.
    if (!m_editMode || !m_dragArmed || buttons != kLButton)
        return kMouseEventHandled;
    const double width = m_slim ? kSlimColumnWidth : kColumnWidth;
    // A drag starts after enough vertical travel, and only while the mouse is left of the margin
    // at the column's right edge. Once active it no longer depends on either limit.
    if (!m_dragActive && where.x < width - kDragMargin && std::fabs(where.y - m_pressPoint.y) > kDragThreshold)
        m_dragActive = true;
    if (m_dragActive) {
        m_dragPoint = where;
        // The upper part of the row under the mouse, up to kInsertZone, means insert before it;
        // below that the two rows trade places. The choice is kept for the release.
        m_insertBefore = where.y - rowAtPoint(where) * kRowHeight < kInsertZone;
        refresh(browser);
    }
    return kMouseEventHandled;
}

int CPadCustomsDB::onCellMouseUp(const CPoint& where, const int& buttons, int32_t, int32_t, CDataBrowser* browser) {
    if (m_capturedKnob != nullptr) {
        // The capture is cleared before the knob handles the release, so it is gone whatever that
        // call sets off.
        Tovik_AnimKnob* knob = std::exchange(m_capturedKnob, nullptr);
        CPoint point = where;
        const int result = knob->onMouseUp(point, buttons);
        if (CFrame* frame = knob->getFrame(); frame != nullptr && frame->getFocusView() == knob)
            frame->setFocusView(nullptr);
        // The rows outlive the window; a knob keeps no frame between gestures.
        knob->setFrame(nullptr);
        refresh(browser);
        return result;
    }
    if (m_dragArmed && m_dragActive) {
        // The target row comes from the release point, but m_insertBefore still holds the choice
        // made at the last move.
        reorder(m_dragRow, rowAtPoint(where), m_insertBefore);
        refresh(browser);
    }
    endDrag();
    return kMouseEventNotHandled;
}

void CPadCustomsDB::noteStateEdited() {
    if (m_controller != nullptr)
        m_controller->noteStateEdited();
}

// Moves a row in one of three ways and takes the lock itself. An invalid source, or a drop on the
// row itself, changes nothing and does not mark the state as edited.
void CPadCustomsDB::reorder(int32_t from, int32_t to, bool insertBefore) {
    Core::CScopedLock guard(&m_lock);
    const int32_t count = getRowCount();
    if (from < 0 || from >= count || from == to)
        return;
    noteStateEdited();
    if (to < 0 || (to < count && insertBefore)) {
        // The target is remembered by address because erasing the source shifts the indices. With
        // A B C D, moving 0 before 2 remembers C, leaves B C D, and gives B A C D.
        CRowInfo* before = m_rows[std::size_t(std::max(to, 0))].get();
        std::unique_ptr<CRowInfo> moved = std::move(m_rows[std::size_t(from)]);
        m_rows.erase(m_rows.begin() + from);
        const auto at = std::find_if(m_rows.begin(), m_rows.end(),
                                     [before](const std::unique_ptr<CRowInfo>& row) { return row.get() == before; });
        m_rows.insert(at, std::move(moved));
    } else if (to < count) {
        // A drop on the lower part of a row exchanges the two and leaves those between alone: A B
        // C D with 0 dropped on 2 becomes C B A D.
        std::swap(m_rows[std::size_t(from)], m_rows[std::size_t(to)]);
    } else {
        // A drop below the last row moves the source to the end.
        std::unique_ptr<CRowInfo> moved = std::move(m_rows[std::size_t(from)]);
        m_rows.erase(m_rows.begin() + from);
        m_rows.push_back(std::move(moved));
    }
}

void CPadCustomsDB::endDrag() {
    m_dragArmed = false;
    m_dragActive = false;
    m_insertBefore = false;
    m_dragRow = -1;
}

// Redraws only when the hovered row changes, as this runs on every uncaptured mouse move over a
// row.
void CPadCustomsDB::setHovered(int32_t row, CDataBrowser* browser) {
    if (row == m_hoveredRow)
        return;
    m_hoveredRow = row;
    refresh(browser);
}

int CPadCustomsDB::onMouseExited(const CPoint&, const int&, CDataBrowser* browser) {
    if (browser != nullptr && browser->getFrame() != nullptr)
        browser->getFrame()->showHintText("");
    // Forgetting the row makes the next move over it count as a new hover, even if it is the same
    // row.
    m_hoveredRow = -1;
    return kMouseEventHandled;
}

// Takes the text from the cell editor that onCellMouseDown opened, so the mode decides its
// meaning: a value outside edit mode, a name within it. A row tied to a modifier writes to that
// modifier's name property, and its label follows through the name listener; other rows keep the
// text as their own label.
void CPadCustomsDB::cellTextChanged(int32_t row, int32_t, const char* text, CDataBrowser* browser) {
    if (row < 0 || row >= getRowCount() || text == nullptr)
        return;
    CRowInfo& info = *m_rows[std::size_t(row)];
    if (!m_editMode)
        info.property->setValueFromText(text);
    else if (info.nameListener)
        info.nameListener->getModifier()->setValueFromText(text);
    else
        info.setLabel(text);
    noteStateEdited();
    refresh(browser);
}

void CPadCustomsDB::setupTextEdit(int32_t, int32_t, Tovik_TextEdit* field, CDataBrowser*) {
    if (field == nullptr)
        return;
    field->setFont(defaultFontDesc(), 9);
    field->setFontColor(kColorWhite);
    // The browser placed the field over the cell; the value sits in a part of it.
    CRect cell = field->getViewSize();
    CRect r;
    // A name is edited across the whole cell, with 10 units more above and below. The value fields
    // below start at the height where drawCell prints the value, so the editor covers it.
    if (m_editMode)
        r = CRect(cell.left, cell.top - 10, cell.right, cell.bottom + 10);
    else if (m_slim)
        r = CRect(cell.left + 15, cell.top + 14, cell.left + 15 + 40, cell.top + 14 + 9);
    else
        r = CRect(cell.left + 33, cell.top + 13, cell.left + 33 + 59, cell.top + 13 + 10);
    field->setViewSize(r, true);
}

// Any row's property changing redraws the whole list. A view set without a reference is left
// alone, since nothing here keeps it alive.
void CPadCustomsDB::parameterChanged(Nubra::ParameterProperty*) {
    if (m_viewReferenced)
        refresh(m_view);
}

// Marks both the browser and its inner row view for redrawing. Null is accepted, so callers can
// pass on whatever view they were given.
void CPadCustomsDB::refresh(CDataBrowser* browser) {
    if (browser == nullptr)
        return;
    browser->setDirty(true);
    if (CDataBrowserView* rows = browser->getRowView())
        rows->setDirty(true);
}

} // namespace Tovik
