/*
 * Keeps ids as a dynamic property, so a widget of whatever class can carry one.
 */
#include "cpl/cool/coolid.h"

#include <QVariant>
#include <QWidget>

namespace cool {

namespace {
constexpr const char* kProperty = "controlId";
}

void setControlId(QWidget* widget, int id) {
    widget->setProperty(kProperty, id);
}

int controlId(const QWidget* widget) {
    // A widget without the property yields an invalid variant, which converts to 0.
    return widget ? widget->property(kProperty).toInt() : 0;
}

QWidget* controlById(const QWidget* parent, int id) {
    // With duplicate ids the first child found wins, and asking for 0 finds the first child
    // without an id.
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (controlId(child) == id)
            return child;
    return nullptr;
}

} // namespace cool
