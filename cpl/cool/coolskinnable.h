#pragma once

// What every skinnable widget is besides its Qt class: the holder of a colour set that answers the
// colour messages (set and get a colour, the light point, the render mode, take the system's
// colours, and for containers their background bitmap and its origin), its layout record, its
// hint text, whether the mouse makes it hot, and its cached faces. A colour change is complete
// when the call returns: the faces are discarded and a repaint is scheduled.
//
// A widget class derives from its Qt class and from this, passing itself. The mixin watches the
// widget's events (enter, leave, move, resize) through a filter; the widget calls recordLayout()
// at the start of each paint.
//
// Threads: the GUI thread. The mixin lives as long as its widget.

#include "cpl/cool/coolcolorscheme.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace cool {

// Faces painted once and reused until colours, size, state or the display's depth change.
class CoolFaceCache {
public:
    using Painter = std::function<void(QImage&)>;
    // The face under `key`, painted now when missing or made for another size or depth.
    const QImage& face(int key, QSize size, int depth, const Painter& paint);
    void clear() { m_faces.clear(); }
    bool empty() const { return m_faces.empty(); }

private:
    struct Entry {
        QImage image;
        int depth;
    };
    std::map<int, Entry> m_faces;
};

class CCoolSkinnable {
public:
    explicit CCoolSkinnable(QWidget* self);
    virtual ~CCoolSkinnable();
    CCoolSkinnable(const CCoolSkinnable&) = delete;
    CCoolSkinnable& operator=(const CCoolSkinnable&) = delete;

    // The control set's class name, for listings.
    virtual const char* ClassName() const = 0;
    CCoolColorScheme& scheme() { return m_scheme; }
    const CCoolColorScheme& scheme() const { return m_scheme; }
    QWidget* widget() const { return m_self; }

    // The colour messages.
    void CoolSetColor(int index, ColorRef value) { m_scheme.SetColor(index, value); }
    // False for a colour number outside 0..11.
    bool CoolGetColor(int index, ColorRef* value) const;
    void CoolSetLightPoint(QPoint point) { m_scheme.SetLightPoint(point); }
    virtual void CoolSetRenderMode(std::uint32_t mode) { m_scheme.SetRenderMode(mode); }
    bool CoolGetRenderMode(std::uint32_t* mode) const;
    // Takes the system's colours; containers then pass their colour set on.
    virtual void CoolSysColors();
    // Containers: the bitmap they paint as their background, and where it lies relative to `child`
    // (the child draws it at that point). False from anything else.
    virtual bool CoolGetBkBitmap(QImage* bitmap);
    virtual bool CoolGetBkOrigin(const QWidget* child, QPoint* origin) const;
    bool CoolGetLayout(CoolLayout* layout) const;

    void SetHint(QString hint) { m_hint = std::move(hint); }
    const QString& hint() const { return m_hint; }
    bool isHot() const { return m_hot; }

protected:
    // After every change of the colour set: discard the faces and repaint.
    virtual void OnColorsChanged();
    // Whether becoming hot tells the main window (buttons, combo boxes, statics and edits);
    // leaving always does.
    virtual bool AnnouncesHot() const { return true; }
    // The mouse entered or left; the default repaints.
    virtual void OnHotChanged();
    // At the first paint: where the widget stands in its parent.
    void recordLayout();
    // The bitmap the nearest skinnable container paints, placed under this widget; null image
    // when there is none.
    QImage parentBackground();

    CoolFaceCache m_faces;

private:
    friend class CoolEventWatcher;
    void setHot(bool hot);

    QWidget* m_self;
    CCoolColorScheme m_scheme;
    CoolLayout m_layout = kNewLayout;
    QString m_hint;
    bool m_hot = false;
    QObject* m_watcher;
};

// The widget's skinnable side, or null for a plain widget.
CCoolSkinnable* skinnable(QWidget* widget);

} // namespace cool
