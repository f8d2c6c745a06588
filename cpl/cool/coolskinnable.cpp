/*
 * Ties a widget to its colour scheme, its hover state and its cached faces. A change in the scheme
 * calls OnColorsChanged through the handler, which empties the cache and schedules a repaint; the
 * event watcher does the same kind of work for mouse, geometry, focus and enabled state. Painting
 * code then fetches faces from the cache and, where needed, the background of an ancestor.
 */
#include "cpl/cool/coolskinnable.h"

#include "cpl/cool/coolhint.h"
#include "cpl/cool/coolid.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace cool {

// Holds one face per key, so a request for another size or depth replaces the old one. The
// returned reference is good until that key is repainted or the cache is cleared.
const QImage& CoolFaceCache::face(int key, QSize size, int depth, const Painter& paint) {
    auto it = m_faces.find(key);
    if (it == m_faces.end() || it->second.image.size() != size || it->second.depth != depth) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        paint(image);
        it = m_faces.insert_or_assign(key, Entry{std::move(image), depth}).first;
    }
    return it->second.image;
}

// Hover and geometry of the watched widget, without each widget class overriding its handlers.
class CoolEventWatcher : public QObject {
public:
    CoolEventWatcher(CCoolSkinnable* owner, QWidget* widget) : QObject(widget), m_owner(owner) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Enter:
            m_owner->setHot(true);
            break;
        case QEvent::Leave:
            m_owner->setHot(false);
            break;
        case QEvent::Resize:
        case QEvent::Move:
            m_owner->m_faces.clear();
            break;
        case QEvent::EnabledChange:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            m_owner->m_self->update();
            break;
        default:
            break;
        }
        // Returning false passes the event on to the widget; true would swallow it.
        return false;
    }

private:
    CCoolSkinnable* m_owner;
};

CCoolSkinnable::CCoolSkinnable(QWidget* self) : m_self(self), m_watcher(new CoolEventWatcher(this, self)) {
    m_scheme.setChangedHandler([this] { OnColorsChanged(); });
}

// Deleting the watcher here also takes it off the widget's list of children, so Qt does not delete
// it a second time.
CCoolSkinnable::~CCoolSkinnable() {
    // The widget outlives this part of it for a moment: its last events must not reach us.
    delete m_watcher;
    m_scheme.setChangedHandler(nullptr);
}

bool CCoolSkinnable::CoolGetColor(int index, ColorRef* value) const {
    if (!isColorIndex(index) || !value)
        return false;
    *value = m_scheme.GetColor(index);
    return true;
}

bool CCoolSkinnable::CoolGetRenderMode(std::uint32_t* mode) const {
    if (!mode)
        return false;
    *mode = m_scheme.GetRenderMode();
    return true;
}

void CCoolSkinnable::CoolSysColors() {
    m_scheme.TakeSystemColors();
}

bool CCoolSkinnable::CoolGetBkBitmap(QImage*) {
    return false;
}

bool CCoolSkinnable::CoolGetBkOrigin(const QWidget*, QPoint*) const {
    return false;
}

bool CCoolSkinnable::CoolGetLayout(CoolLayout* layout) const {
    if (!layout)
        return false;
    *layout = m_layout;
    return true;
}

void CCoolSkinnable::OnColorsChanged() {
    m_faces.clear();
    m_self->update();
}

void CCoolSkinnable::OnHotChanged() {
    m_self->update();
}

// Acts on a change of state alone. Leaving sends id 0 with an empty text; entering sends the hint
// with id 0, or the control's id when there is no hint. The flag is set before OnHotChanged
// because overrides read isHot().
void CCoolSkinnable::setHot(bool hot) {
    if (hot == m_hot)
        return;
    m_hot = hot;
    if (!hot)
        sendMessageString(0, {});
    else if (AnnouncesHot())
        sendMessageString(m_hint.isEmpty() ? controlId(m_self) : 0, m_hint);
    OnHotChanged();
}

// Records once, as soon as there is a parent. A widget at (10, 20) of 50 by 30 in a parent of 200
// by 100 gets a right margin of 140 and a bottom margin of 50.
void CCoolSkinnable::recordLayout() {
    if (!(m_layout.flags & kNotRecorded) || !m_self->parentWidget())
        return;
    QRect r = m_self->geometry();
    QSize outer = m_self->parentWidget()->size();
    m_layout.left = r.x();
    m_layout.top = r.y();
    m_layout.width = r.width();
    m_layout.height = r.height();
    m_layout.rightMargin = outer.width() - (r.x() + r.width());
    m_layout.bottomMargin = outer.height() - (r.y() + r.height());
    m_layout.flags &= ~kNotRecorded;
}

QImage CCoolSkinnable::parentBackground() {
    QImage under(m_self->size(), QImage::Format_RGB32);
    for (QWidget* parent = m_self->parentWidget(); parent; parent = parent->parentWidget()) {
        CCoolSkinnable* container = skinnable(parent);
        QImage bitmap;
        QPoint origin;
        // An ancestor that is not skinnable or answers false to either question is passed over,
        // and the search goes on upwards.
        if (!container || !container->CoolGetBkBitmap(&bitmap) ||
            !container->CoolGetBkOrigin(m_self, &origin))
            continue;
        under.fill(Qt::black);
        QPainter(&under).drawImage(origin, bitmap);
        return under;
    }
    return {};
}

CCoolSkinnable* skinnable(QWidget* widget) {
    return dynamic_cast<CCoolSkinnable*>(widget);
}

} // namespace cool
