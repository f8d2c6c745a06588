#pragma once

// The skinnable property sheet and its pages. The sheet paints the container background and, once
// the plain sheet has built its controls, takes them over: its tab control becomes a CCoolTabCtrl
// (not for wizards) and each standard button a CCoolButton with the same text, place, type,
// enabled state, font and id (a missing one is skipped); then it passes its colour set on. A page
// in a skinnable sheet paints the part of the sheet's background that lies under it, so sheet and
// pages read as one surface; it takes the sheet's colours and light point when first shown.
//
// Threads: the GUI thread.

#include "cpl/cool/coolcontainer.h"
#include "cpl/cool/propertysheet.h"

namespace cool {

class CCoolTabCtrl;

class CCoolPropertyPage : public PropertyPage, public CCoolContainer {
public:
    const char* ClassName() const override { return "CCoolPropertyPage"; }
    explicit CCoolPropertyPage(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    QImage paintBackground() override;
    // The first show: colours from the sheet, its light point in page coordinates, passed on.
    virtual void OnInitDialog();

private:
    bool m_initialised = false;
};

class CCoolPropertySheet : public PropertySheet, public CCoolContainer {
public:
    const char* ClassName() const override { return "CCoolPropertySheet"; }
    explicit CCoolPropertySheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);

    CCoolTabCtrl* coolTabControl() const;
    // Pages get the colours, the light point in their coordinates and the render mode, and pass
    // them on; the other children as any container's.
    void ApplyColorsToChildren() override;

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void takeOverTabControl();
    void replaceButton(int id);
};

} // namespace cool
