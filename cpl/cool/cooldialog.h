#pragma once

// A skinnable dialog: the container background, its children kept in place by their layout
// records when it is resized (ArrangeChildren), and, when first shown, the colours of a skinnable
// parent (keeping its own light point) passed on to its controls. The window icon is the one it
// holds.
//
// Threads: the GUI thread.

#include "cpl/cool/coolcontainer.h"

#include <QDialog>
#include <QIcon>

namespace cool {

class CCoolDialog : public QDialog, public CCoolContainer {
public:
    const char* ClassName() const override { return "CCoolDialog"; }
    explicit CCoolDialog(QWidget* parent = nullptr);

    void SetIcon(const QIcon& icon);
    // Moves each child that has a recorded layout for the dialog's present size.
    void ArrangeChildren();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The first show: colours from a skinnable parent, then passed on to the controls.
    virtual void OnInitDialog();

private:
    QIcon m_icon;
    bool m_initialised = false;
};

// Takes colours 0, 8, 4, 10 and 11 and the render mode from `parent`, each only when it answers.
void TakeParentColors(CCoolColorScheme& scheme, QWidget* parent);

} // namespace cool
