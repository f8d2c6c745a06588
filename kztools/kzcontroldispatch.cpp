// KzControl: event dispatch over a subtree and painting of a subtree.

#include "kztools/inc/kzcontrol.h"

#include "kztools/inc/kzpainter.h"

// One event on its way down the tree.
struct KzDispatchEvent {
    enum Kind { KeyDown, KeyUp, Char, Mouse };
    Kind kind;
    // Read only when kind is Mouse; key and character events leave it value-initialised.
    KzMouseEvent mouse = KzMouseEvent::Move;
    int32_t key = 0; // key code, virtual key or character
    int32_t x = 0, y = 0;
    bool left = false, right = false;
    bool shift = false, ctrl = false, alt = false;
};

bool KzControl::dispatchKeyDown(int32_t key, bool shift, bool ctrl, bool alt) {
    // The values follow the member order of KzDispatchEvent, so reordering its members means
    // changing these lists too.
    return dispatchInto({KzDispatchEvent::KeyDown, {}, key, 0, 0, false, false, shift, ctrl, alt});
}

bool KzControl::dispatchKeyUp(int32_t virtualKey, bool shift, bool ctrl, bool alt) {
    return dispatchInto({KzDispatchEvent::KeyUp, {}, virtualKey, 0, 0, false, false, shift, ctrl, alt});
}

bool KzControl::dispatchChar(int32_t character, bool shift, bool ctrl, bool alt) {
    return dispatchInto({KzDispatchEvent::Char, {}, character, 0, 0, false, false, shift, ctrl, alt});
}

bool KzControl::dispatchMouse(KzMouseEvent event, int32_t x, int32_t y, bool left, bool right, bool shift,
                              bool ctrl) {
    // Mouse events bring no Alt state, so alt is set to false.
    return dispatchInto({KzDispatchEvent::Mouse, event, 0, x, y, left, right, shift, ctrl, false});
}

// Offers the event to the children in list order, depth first, and to this control last. The first
// handler returning true ends the walk, so a parent sees only what its children declined.
bool KzControl::dispatchInto(const KzDispatchEvent& event) {
    for (int32_t i = 0; i < m_children.count(); ++i) {
        KzControl* node = child(i);
        // Skipping a node skips its whole subtree. The control on which dispatch was started is
        // not tested itself.
        if (!node->isEffectivelyVisible() || !node->isEffectivelyEnabled())
            continue;
        // Event and rectangles share one coordinate system. A child reaching beyond its parent
        // gets no mouse events there, because the parent has already been passed over.
        if (event.kind == KzDispatchEvent::Mouse && !node->m_rect.contains(event.x, event.y))
            continue;
        if (node->dispatchInto(event))
            return true;
    }
    return handle(event);
}

bool KzControl::handle(const KzDispatchEvent& event) {
    switch (event.kind) {
    case KzDispatchEvent::KeyDown:
        return onKeyDown(event.key, event.shift, event.ctrl, event.alt);
    case KzDispatchEvent::KeyUp:
        return onKeyUp(event.key, event.shift, event.ctrl, event.alt);
    case KzDispatchEvent::Char:
        return onChar(event.key, event.shift, event.ctrl, event.alt);
    case KzDispatchEvent::Mouse:
        // Leaves the first switch only; the second then picks the mouse handler.
        break;
    }
    switch (event.mouse) {
    case KzMouseEvent::Move:
        return onMouseMove(event.x, event.y, event.left, event.right, event.shift, event.ctrl);
    case KzMouseEvent::Down:
        return onMouseDown(event.x, event.y, event.left, event.right, event.shift, event.ctrl);
    case KzMouseEvent::Up:
        return onMouseUp(event.x, event.y, event.left, event.right, event.shift, event.ctrl);
    case KzMouseEvent::DoubleClick:
        return onDoubleClick(event.x, event.y, event.left, event.right, event.shift, event.ctrl);
    }
    return false;
}

void KzControl::paintTree(KzPainter& painter, const KzRect& paintRect) {
    // Done before paint() so that the text is loaded even if a paint() reads the member directly.
    resolveText();
    paint(painter);
    // Children are painted after their parent, and later siblings after earlier ones, so they end
    // up on top. Subtrees outside the paint area are left out.
    for (int32_t i = 0; i < m_children.count(); ++i) {
        KzControl* node = child(i);
        if (node->isEffectivelyVisible() && node->m_rect.intersects(paintRect))
            node->paintTree(painter, paintRect);
    }
}
