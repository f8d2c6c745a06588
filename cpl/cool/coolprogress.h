#pragma once

// The skinnable progress bar: one cached image of twice the control's length, an empty half (a
// mirrored gradient from colour 3 to colour 4) and a full half (colour 3 to colour 5, with an inner
// band from colour 4 to colour 6 two pixels in). The filled share of the bar, from the left or
// from the bottom, comes from the full half, the rest from the empty half; the edge is a frame of
// colour 1 and colour 2.
//
// Threads: the GUI thread.

#include "cpl/cool/coolskinnable.h"

#include <QProgressBar>

namespace cool {

class CCoolProgressCtrl : public QProgressBar, public CCoolSkinnable {
public:
    const char* ClassName() const override { return "CCoolProgressCtrl"; }
    explicit CCoolProgressCtrl(QWidget* parent = nullptr);

    // Pixels of the bar's length that come from the full half.
    int filledLength() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cool
