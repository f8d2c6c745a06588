#pragma once

// Where a control goes when its dialog is resized, from its layout record: along one axis, the new
// extent (start, end) for a parent extent `outer`, from the recorded start (left or top), far
// margin (right or bottom margin) and size, and which edges are kept and whether the size is fixed.
// Integer arithmetic, divisions last; a degenerate record (zero denominators) keeps the start.

#include <utility>

namespace cool {

struct AxisRecord {
    int start;
    int margin;
    int size;
    bool keepStart;
    bool keepEnd;
    bool fixedSize;
};

std::pair<int, int> arrangeExtent(const AxisRecord& record, int outer);

} // namespace cool
