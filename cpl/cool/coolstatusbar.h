#pragma once

// The skinnable status bar: parts of given right edges, each with a text and an edge style, on a
// gradient from colour 2 to colour 0 at the light point; texts in colour 8 (colour 9 disabled),
// edges sunken (colour 2 / colour 1), raised (colour 1 / colour 2) or none.
//
// Threads: the GUI thread.

#include "cpl/cool/coolskinnable.h"

#include <QStatusBar>

#include <vector>

namespace cool {

class CCoolStatusBarCtrl : public QStatusBar, public CCoolSkinnable {
public:
    const char* ClassName() const override { return "CCoolStatusBarCtrl"; }
    enum Edge { kSunken = 0, kNoBorders = 0x100, kRaised = 0x200 };

    explicit CCoolStatusBarCtrl(QWidget* parent = nullptr);

    // The right edge of each part; -1 reaches the bar's right end.
    void SetParts(std::vector<int> rightEdges);
    void SetText(int part, const QString& text, Edge edge = kSunken);
    QString partText(int part) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Part {
        int right;
        QString text;
        Edge edge;
    };
    std::vector<Part> m_parts;
};

} // namespace cool
