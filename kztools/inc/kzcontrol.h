#pragma once

// KzControl: a windowless control, one node of the tree rooted at a KzModalDialog. Only the dialog
// has a system window; every control draws into it and gets its input from it. All controls of a
// dialog share the dialog's client coordinates.
//
// Ownership: a parent owns its children through its KzList (insertion order); clearing it deletes
// the children nobody else references. The dialog additionally holds a reference on the control
// holding the mouse capture. parent() is a plain back pointer.
//
// Threads: everything runs on the thread of the dialog's modal loop. Nothing is locked.
//
// The virtual functions continue KzObject's slots 0..6 in their fixed order (7..40); keep it.

#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzlist.h"
#include "kztools/inc/kzobject.h"
#include "kztools/inc/kzpoint.h"
#include "kztools/inc/kzrect.h"
#include "kztools/inc/kzstring.h"

#include <cstdint>

struct KzDispatchEvent;
class KzModalDialog;
class KzPainter;
class KzResourceStore;

// Control type codes (typeCode).
enum KzControlType : int32_t {
    KzTypeButton = 1,
    KzTypeCheckBox = 2,
    KzTypeRadioButton = 3,
    KzTypeTabCtrl = 4,
    KzTypeTabPane = 5,
    KzTypeGroupBox = 6,
    KzTypeListBox = 7,
    KzTypePopupList = 8,
    KzTypePopup = 9,
    KzTypeArrowButton = 10,
    KzTypeStaticText = 11,
    KzTypeModalDialog = 12,
    KzTypeSlider = 13,
    KzTypePicture = 14,
    KzTypeScrollBar = 16,
};

// Key codes of onKeyDown.
enum KzKey : int32_t {
    KzKeyLeft = 0,
    KzKeyRight = 1,
    KzKeyUp = 2,
    KzKeyDown = 3,
    KzKeyPageUp = 4,
    KzKeyPageDown = 5,
    KzKeyHome = 6,
    KzKeyEnd = 7,
    KzKeyDelete = 8,
    KzKeyBackspace = 9,
};

// Notification codes of onNotify.
enum KzNotifyCode : int32_t {
    KzNotifyPressed = 1,
    KzNotifyReleased = 2,
    KzNotifyClicked = 3,
    KzNotifyScrolled = 4, // a = the new position
};

// The name record carried through streams. names[0] is the control's name.
struct KzNameRecord {
    uint8_t flag = 0;
    KzString names[4];
};

// The four mouse entry points of the dispatch.
enum class KzMouseEvent { Move, Down, Up, DoubleClick };

class KzControl : public KzObject {
public:
    // Stored records nest at most this many levels, the outermost record being the first; the
    // children of a record at the last level are not read.
    static constexpr int32_t kMaxRecordDepth = 32;

    // A control built in code: the next id of the process-wide counter, named "Control<id>".
    explicit KzControl(int32_t textId = 0, const KzRect& rect = {});
    ~KzControl() override;
    KzControl(const KzControl&) = delete;
    KzControl& operator=(const KzControl&) = delete;

    // --- Virtual slots 7..40. Notifications forward to the parent by default. ---
    virtual bool setCapture(KzControl* control);                                  // 7
    virtual void releaseCapture(KzControl* control);                              // 8
    virtual void onValueChanged(KzControl* sender);                               // 9
    virtual void onSelectionChanged(KzControl* sender);                           // 10
    virtual void onCheckBoxClicked(KzControl* sender);                            // 11
    virtual void onRadioClicked(KzControl* sender);                               // 12
    virtual void onPaneSelected(KzControl* pane);                                 // 13
    virtual void onPaneDeselected(KzControl* pane);                               // 14
    virtual void onSpareNotification(KzControl* sender);                          // 15: sent by no control
    virtual void onNotify(int32_t code, KzControl* sender, int32_t a, int32_t b); // 16
    virtual void onPosted(intptr_t value);                                        // 17
    virtual void onSetFocus();                                                    // 18
    virtual void onKillFocus();                                                   // 19
    virtual void onShow(bool visible);                                            // 20
    virtual void onPopupClosed(KzControl* popup);                                 // 21
    virtual bool storesChildren() const;                                          // 22: true
    virtual void onRectChanged();                                                 // 23
    // The base record (type code .. children); subclasses call it, then append their fields.
    virtual void writeRecord(KzByteBuffer& buffer) const;                                         // 24
    virtual bool canFocus() const;                                                                // 25: false
    virtual KzControl* getCapture() const;                                                        // 26
    virtual void setText(const char* text);                                                       // 27
    virtual void setEnabled(bool enabled);                                                        // 28
    virtual void setVisible(bool visible);                                                        // 29
    virtual KzControl* getRoot() const;                                                           // 30
    virtual void paint(KzPainter& painter);                                                       // 31
    virtual bool onChar(int32_t character, bool shift, bool ctrl, bool alt);                      // 32
    virtual bool onKeyUp(int32_t virtualKey, bool shift, bool ctrl, bool alt);                    // 33
    virtual bool onKeyDown(int32_t key, bool shift, bool ctrl, bool alt);                         // 34
    virtual bool onMouseMove(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl); // 35
    virtual bool onMouseDown(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl); // 36
    virtual bool onMouseUp(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl);   // 37
    virtual bool onDoubleClick(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl); // 38
    virtual int32_t typeCode() const = 0;                                                           // 39
    virtual void onCancelMode();                                                                    // 40

    // --- The tree ---
    // The child's id; 0 (nothing changed) for null, the control itself or a control that already
    // has a parent.
    int32_t addChild(KzControl* child);
    // Removes the control from this node's children and from every descendant's.
    void removeFromTree(KzControl* control);
    // Invalidates, leaves the parent and deletes itself unless someone else still holds it. The
    // root forgets the control and everything below it first (focus, capture, open popups).
    void destroy();
    // True for the control itself and every control below it.
    bool isWithin(const KzControl* ancestor) const;
    // Depth first among the descendants; the node itself is not tested.
    KzControl* findById(int32_t id) const;
    // Depth first including the node itself: the first control with a tab stop and that index.
    KzControl* findByTabIndex(int32_t index) const;
    // Numbers the tab stops of this node's subtree from 0 in pre-order; others get 0.
    void renumberTabOrder();
    // The highest tab index in this node's subtree.
    int32_t highestTabIndex() const;
    // The first control in tab order that is effectively visible, enabled and can take the focus.
    KzControl* firstFocusable() const;

    KzControl* parent() const { return m_parent; }
    int32_t childCount() const { return m_children.count(); }
    KzControl* child(int32_t index) const;

    // --- Dispatch over this node's subtree and painting (the dialog calls them) ---
    // Children first, in order, those effectively visible and enabled (for mouse events only those
    // whose rect holds the point); the first that handles the event ends it. Then the node itself.
    bool dispatchKeyDown(int32_t key, bool shift, bool ctrl, bool alt);
    bool dispatchKeyUp(int32_t virtualKey, bool shift, bool ctrl, bool alt);
    bool dispatchChar(int32_t character, bool shift, bool ctrl, bool alt);
    bool dispatchMouse(KzMouseEvent event, int32_t x, int32_t y, bool left, bool right, bool shift,
                       bool ctrl);
    // Resolves the text, paints itself, then its visible children that meet paintRect, in order.
    void paintTree(KzPainter& painter, const KzRect& paintRect);

    // --- State ---
    int32_t id() const { return m_id; }
    int32_t tabIndex() const { return m_tabIndex; }
    bool tabStop() const { return m_tabStop != 0; }
    void setTabStop(bool tabStop);
    int32_t textId() const { return m_textId; }
    void setTextId(int32_t textId);
    // The text, looked up in the store's string table first when pending.
    const KzString& text();
    const KzRect& rect() const { return m_rect; }
    void setRect(const KzRect& rect);
    void moveBy(int32_t dx, int32_t dy);
    void moveTo(const KzPoint& point);
    bool isEnabled() const { return m_enabled != 0; }
    bool isVisible() const { return m_visible != 0; }
    // Own flag and every ancestor's.
    bool isEffectivelyEnabled() const;
    bool isEffectivelyVisible() const;
    const KzString& name() const { return m_nameRecord.names[0]; }
    const KzNameRecord& nameRecord() const { return m_nameRecord; }

    // --- The root dialog ---
    KzModalDialog* rootDialog() const;
    KzResourceStore* store() const;
    void invalidate(bool erase);
    // The root's focused control while the root's window is active; null otherwise.
    KzControl* focusedControlIfActive() const;
    void focusSelf();
    void postToRoot(intptr_t value);
    const char* typeName() const;
    static const char* typeName(int32_t typeCode);

protected:
    // A control read from its stream record: the base fields up to and including the children,
    // which are built with the store's control factory (store and owner go to them). The caller
    // reads its class fields next. The type code is read and ignored.
    KzControl(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow);

    // The text as stored, without resolving it.
    const KzString& storedText() const { return m_text; }
    void resolveText();
    void setTabIndex(int32_t index) { m_tabIndex = index; }
    // Stores the rect without invalidating or notifying.
    void storeRect(const KzRect& rect) { m_rect = rect; }
    // The topmost ancestor (the node itself without parent): where tab order is numbered.
    KzControl* topmost();

private:
    bool dispatchInto(const KzDispatchEvent& event);
    bool handle(const KzDispatchEvent& event);
    int32_t numberTabStops(int32_t next);
    void renumberRootTabOrder();
    void shiftTree(int32_t dx, int32_t dy);
    void readChildren(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow);

    int32_t m_id = 0;
    int32_t m_tabIndex = 0;
    KzByteBuffer m_extension;
    uint8_t m_tabStop = 0;
    KzControl* m_parent = nullptr;
    uint8_t m_textPending = 0;
    int32_t m_textId = 0;
    KzString m_text;
    KzRect m_rect;
    KzList m_children;
    uint8_t m_enabled = 1;
    uint8_t m_visible = 1;
    KzNameRecord m_nameRecord;
};
